#include "vcl/win32/Win32DialogKeys.h"

#include <algorithm>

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
    const Win32Container* form = Win32FormOf(message.hwnd);
    if (!form)
        return false;
    HWND root = form->Hwnd();
    return ControlKey(message, root) || TabKey(message, root) || IsDialogMessageW(root, &message);
}
