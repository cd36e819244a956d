/*
 * Looks at the thread's windows whenever a timer message arrives, notes each newly shown menu with
 * its frame and entries, then hands it to the action. The timer message is dispatched by the
 * menu's own loop too, so a look can happen while the code that opened the menu is still held up.
 * The actions only queue input and return; the menu takes it when its loop runs again. The watch
 * must therefore exist before the menu is asked for, on the same thread.
 */
#include "PopupMenuWatch.h"

#include <algorithm>
#include <stdexcept>

#include "LookingWindow.h"
#include "RealInput.h"
#include "WindowText.h"

struct PopupMenuWatch::State {
    Action act;
    std::vector<ShownMenu> seen;
    std::vector<HWND> handled;
    HWND window = nullptr;

    void Look()
    {
        // Windows may reuse the handle of a destroyed window, so a stale entry could make a later
        // menu look already handled.
        handled.erase(
            std::remove_if(handled.begin(), handled.end(), [](HWND menu) { return !IsWindow(menu); }),
            handled.end());
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM data) -> BOOL {
                auto* self = reinterpret_cast<State*>(data);
                // "#32768" is the system's window class for menus. One not yet visible is left
                // unmarked, so a later look takes it.
                if (ClassOf(window) == "#32768" && IsWindowVisible(window) &&
                    !std::count(self->handled.begin(), self->handled.end(), window))
                    self->Handle(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
    }

    void Handle(HWND menuWindow)
    {
        // Marked before the action runs, since the menu stays open after it and the next look
        // would act on it again.
        handled.push_back(menuWindow);
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        ShownMenu shown;
        GetWindowRect(menuWindow, &shown.frame);
        const int count = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; ++i) {
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            // A separator keeps its place, so an index into the entries is also the item's
            // position: in "Copy", "Copy All", "-", "Graph..." the last is 3.
            if (state & MF_SEPARATOR) {
                shown.entries.push_back("-");
                continue;
            }
            char text[128] = {};
            // Text beyond 127 characters is cut off.
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            shown.entries.push_back(std::string(text) + ((state & MF_GRAYED) ? " (greyed)" : ""));
        }
        seen.push_back(shown);
        if (act)
            act(menuWindow, menu);
    }
};

namespace {

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = LookingState<PopupMenuWatch::State>(window);
    if (state && message == WM_TIMER && wParam == kLookTimer) {
        state->Look();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SendInputs(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

PopupMenuWatch::PopupMenuWatch(Action act) : state_(std::make_unique<State>())
{
    state_->act = std::move(act);
    state_->window = MakeLookingWindow(L"VantrelTestMenuWatch", WatchProc, state_.get());
}

PopupMenuWatch::~PopupMenuWatch()
{
    // The window's procedure uses the state through a raw pointer, so the window ends before the
    // state is freed.
    EndLookingWindow(state_->window);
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
        // The rectangle is in screen coordinates, as SetCursorPos needs: edges 100 and 220 give x
        // 160. If it cannot be had, no click is sent and the menu stays open.
        if (!GetMenuItemRect(menuWindow, menu, static_cast<UINT>(index), &item))
            return;
        SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        std::vector<INPUT> inputs(2);
        for (INPUT& input : inputs)
            input.type = INPUT_MOUSE;
        // The button events carry no position and land where the cursor was just put.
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
    // Keys go to the window with the focus, so this comes first; `clickAt` matters only to the
    // right-click.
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
