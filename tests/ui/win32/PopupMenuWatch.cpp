#include "PopupMenuWatch.h"

#include <algorithm>
#include <stdexcept>

#include "RealInput.h"
#include "WindowText.h"

struct PopupMenuWatch::State {
    Action act;
    std::vector<ShownMenu> seen;
    std::vector<HWND> handled;
    HWND window = nullptr;

    void Look()
    {
        handled.erase(
            std::remove_if(handled.begin(), handled.end(), [](HWND menu) { return !IsWindow(menu); }),
            handled.end());
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM data) -> BOOL {
                auto* self = reinterpret_cast<State*>(data);
                if (ClassOf(window) == "#32768" && IsWindowVisible(window) &&
                    !std::count(self->handled.begin(), self->handled.end(), window))
                    self->Handle(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
    }

    void Handle(HWND menuWindow)
    {
        handled.push_back(menuWindow);
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        ShownMenu shown;
        GetWindowRect(menuWindow, &shown.frame);
        const int count = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; ++i) {
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR) {
                shown.entries.push_back("-");
                continue;
            }
            char text[128] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            shown.entries.push_back(std::string(text) + ((state & MF_GRAYED) ? " (greyed)" : ""));
        }
        seen.push_back(shown);
        if (act)
            act(menuWindow, menu);
    }
};

namespace {

const UINT_PTR kLookTimer = 1;

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<PopupMenuWatch::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state && message == WM_TIMER && wParam == kLookTimer) {
        state->Look();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* WatchClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WatchProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VantrelTestMenuWatch";
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("cannot register the menu watch's window class");
    return L"VantrelTestMenuWatch";
}

void SendInputs(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

PopupMenuWatch::PopupMenuWatch(Action act) : state_(std::make_unique<State>())
{
    state_->act = std::move(act);
    state_->window = CreateWindowExW(0, WatchClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (!state_->window)
        throw std::runtime_error("cannot make the menu watch's window");
    SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    SetTimer(state_->window, kLookTimer, 5, nullptr);
}

PopupMenuWatch::~PopupMenuWatch()
{
    SetWindowLongPtrW(state_->window, GWLP_USERDATA, 0);
    DestroyWindow(state_->window);
}

const std::vector<ShownMenu>& PopupMenuWatch::seen() const
{
    return state_->seen;
}

PopupMenuWatch::Action CloseWithEscape()
{
    return [](HWND, HMENU) {
        std::vector<INPUT> inputs(2);
        for (size_t i = 0; i < inputs.size(); ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = VK_ESCAPE;
            inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC));
            inputs[i].ki.dwFlags = i == 0 ? 0 : KEYEVENTF_KEYUP;
        }
        SendInputs(inputs);
    };
}

PopupMenuWatch::Action ClickItem(int index)
{
    return [index](HWND menuWindow, HMENU menu) {
        RECT item{};
        if (!GetMenuItemRect(menuWindow, menu, static_cast<UINT>(index), &item))
            return;
        SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        std::vector<INPUT> inputs(2);
        for (INPUT& input : inputs)
            input.type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInputs(inputs);
    };
}

const OpeningCase kOpenings[3] = {
    {Opening::RightClick, "a right-click"},
    {Opening::MenuKey, "the Menu key"},
    {Opening::ShiftF10, "Shift+F10"},
};

void AskForMenu(const TForm& form, HWND control, Opening way, POINT clickAt)
{
    FocusOn(form, control);
    switch (way) {
    case Opening::RightClick:
        return ClickAt(clickAt, true);
    case Opening::MenuKey:
        return Press({VK_APPS, {}});
    case Opening::ShiftF10:
        return Press({VK_F10, {VK_SHIFT}});
    }
}
