#include "vcl/win32/Win32DialogKeys.h"

#include <algorithm>

#include "vcl/ShortCut.h"

namespace {

void CollectTabStops(HWND parent, std::vector<HWND>& stops)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        if (style & WS_TABSTOP)
            stops.push_back(child);
        if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabStops(child, stops);
    }
}

// Ctrl+Tab and the like, which the dialog manager leaves to the control
// holding the focus or one around it.
bool ControlKey(const MSG& message, HWND form)
{
    if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0)
        return false;
    if (message.wParam != VK_TAB && message.wParam != VK_NEXT && message.wParam != VK_PRIOR)
        return false;
    for (HWND window = message.hwnd; window && window != form; window = GetParent(window)) {
        Win32Window* control = Win32Window::FromHandle(window);
        if (control && control->DialogKey(message))
            return true;
    }
    return false;
}

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

// A key with Ctrl or Alt goes first to the control with the focus, for the
// short cuts of its menu.
bool ShortCutKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    const auto key = static_cast<unsigned short>(message.wParam);
    if (key == VK_CONTROL || key == VK_MENU || key == VK_SHIFT || key > 0xFF)
        return false;
    if (!Held(VK_CONTROL) && !Held(VK_MENU))
        return false;
    Win32Window* control = Win32Window::FromHandle(message.hwnd);
    if (!control)
        return false;
    const TShortCut modifiers =
        (Held(VK_SHIFT) ? scShift : 0) | (Held(VK_CONTROL) ? scCtrl : 0) | (Held(VK_MENU) ? scAlt : 0);
    return control->ShortCut(ShortCut(key, modifiers));
}

// Escape that the control with the focus does not ask for (an open
// drop-down list closes on it) goes to the form.
bool EscapeKey(MSG& message, Win32Container& form)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE || Held(VK_CONTROL) || Held(VK_MENU))
        return false;
    if (message.hwnd &&
        (SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message)) &
         (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)))
        return false;
    return form.EscapePressed();
}

// Tab and Shift+Tab move the focus round the tab stops; a control that
// asks for Tab itself keeps it.
bool TabKey(MSG& message, HWND form)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_MENU) < 0)
        return false;
    if (message.hwnd &&
        (SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message)) &
         (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return false;
    const std::vector<HWND> stops = Win32TabStops(form);
    if (stops.empty())
        return false;
    const bool back = GetKeyState(VK_SHIFT) < 0;
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    size_t next = back ? stops.size() - 1 : 0;
    if (at != stops.end()) {
        const size_t now = static_cast<size_t>(at - stops.begin());
        next = (now + (back ? stops.size() - 1 : 1)) % stops.size();
    }
    SetFocus(stops[next]);
    return true;
}

}  // namespace

std::vector<HWND> Win32TabStops(HWND parent)
{
    std::vector<HWND> stops;
    CollectTabStops(parent, stops);
    return stops;
}

bool Win32DialogKey(MSG& message)
{
    Win32Container* form = Win32FormOf(message.hwnd);
    if (!form)
        return false;
    HWND root = form->Hwnd();
    return ControlKey(message, root) || ShortCutKey(message) || TabKey(message, root) ||
           EscapeKey(message, *form) || IsDialogMessageW(root, &message);
}
