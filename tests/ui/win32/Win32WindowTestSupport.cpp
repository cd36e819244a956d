// The window tests' support on Win32: message boxes are found among the
// thread's windows by a timer that also ticks inside their modal loops and
// answered with their OK button; "on screen" is visible with nothing left
// to paint.
#include "WindowTestSupport.h"

#include <algorithm>
#include <stdexcept>

#include "LookingWindow.h"
#include "WindowText.h"
#include "vcl/Forms.h"
#include "vcl/win32/Win32WidgetOf.h"

namespace {

const UINT kAnswer = WM_APP + 1;  // wParam: the box to answer

template <class Visit>
void ForEachThreadWindow(Visit visit)
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            (*reinterpret_cast<Visit*>(data))(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visit));
}

// The message text of a message box: its text control, not its icon.
std::string MessageOf(HWND box)
{
    std::string message;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            if (ClassOf(child) != "Static" || (GetWindowLongW(child, GWL_STYLE) & SS_ICON))
                return TRUE;
            std::string text = TextOf(child);
            if (text.empty())
                return TRUE;
            *reinterpret_cast<std::string*>(data) = std::move(text);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&message));
    return message;
}

bool AFormIsShown()
{
    bool shown = false;
    ForEachThreadWindow(
        [&shown](HWND window) { shown |= ClassOf(window) == "VantrelForm" && IsWindowVisible(window); });
    return shown;
}

LRESULT CALLBACK AnswererProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct Win32ModalWatch : ModalAnswerer::Watch {
    Win32ModalWatch() { window = MakeLookingWindow(L"VantrelTestAnswerer", AnswererProc, this); }
    ~Win32ModalWatch() override { EndLookingWindow(window); }

    // A message box of this thread that nobody answered yet.
    void Look()
    {
        answered.erase(
            std::remove_if(answered.begin(), answered.end(), [](HWND box) { return !IsWindow(box); }),
            answered.end());
        ForEachThreadWindow([this](HWND window) {
            if (ClassOf(window) != "#32770" || !IsWindowVisible(window) ||
                std::count(answered.begin(), answered.end(), window))
                return;
            answered.push_back(window);
            seen.push_back({TextOf(window), MessageOf(window), AFormIsShown()});
            // Answered from the box's own loop, so that a box opened
            // meanwhile is seen and answered too.
            PostMessageW(this->window, kAnswer, reinterpret_cast<WPARAM>(window), 0);
        });
    }

    void Answer(HWND box)
    {
        if (whileOpen)
            whileOpen();
        if (!IsWindow(box))
            return;
        if (HWND ok = GetDlgItem(box, IDOK))
            SendMessageW(ok, BM_CLICK, 0, 0);
        else
            SendMessageW(box, WM_COMMAND, IDOK, 0);
    }

    std::vector<HWND> answered;
    HWND window = nullptr;
};

LRESULT CALLBACK AnswererProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = LookingState<Win32ModalWatch>(window);
    if (state && message == WM_TIMER && wParam == kLookTimer) {
        state->Look();
        return 0;
    }
    if (state && message == kAnswer) {
        state->Answer(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Whether the window or a window inside it still has something to paint.
bool PaintPending(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    bool pending = false;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
                *reinterpret_cast<bool*>(data) = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&pending));
    return pending;
}

}  // namespace

std::unique_ptr<ModalAnswerer::Watch> WatchModalBoxes()
{
    return std::make_unique<Win32ModalWatch>();
}

void DeliverPending()
{
    Application->ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Application->ProcessMessages();
}

void ShowAndSettle(TForm& form)
{
    form.Show();
    HWND window = Win32WidgetOf(form);
    if (!WaitUntil([window] { return IsWindowVisible(window) && !PaintPending(window); }, 5000))
        throw std::runtime_error("the form was never shown and painted");
    Settle();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
    for (;;) {
        Application->ProcessMessages();
        if (done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)),
                                  QS_ALLINPUT);
    }
}
