#include "vcl/win32/Win32WSControls.h"

void Win32StackWindows(const std::vector<TWSControl*>& children)
{
    // The dialog manager moves the focus through the children top to
    // bottom in z-order.
    HWND above = HWND_TOP;
    for (const TWSControl* child : children) {
        HWND window = Win32WindowOfHandle(child);
        if (!window)
            continue;
        SetWindowPos(window, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = window;
    }
}

HWND Win32WindowOfHandle(const TWSControl* handle)
{
    const auto* window = dynamic_cast<const Win32Window*>(handle);
    return window ? window->Hwnd() : nullptr;
}
