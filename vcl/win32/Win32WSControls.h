// The Win32 widget set's glue: a TWin32WS<Class> for each control, the
// handle the class library holds, which carries out the contract of
// vcl/WidgetSet.h on its native window (vcl/win32/Win32Windows.h).
#pragma once

#include <string>
#include <vector>

#include "vcl/WidgetSet.h"
#include "vcl/win32/Win32Windows.h"

// The native window behind a handle of this widget set, or null.
HWND Win32WindowOfHandle(const TWSControl* handle);

// Stacks the controls in this order, which the keyboard follows.
void Win32StackWindows(const std::vector<TWSControl*>& controls);

// The common part of every handle: the handle is its native window.
template <class Interface, class Window = Win32Window>
class TWin32WSControl : public Interface, public Window {
public:
    void SetBounds(const TBounds& bounds) override { this->Place(bounds); }
    TBounds GetBounds() const override { return this->Placed(); }
    void SetVisible(bool visible) override { ShowWindow(this->hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    void SetText(const std::string& text) override { SetWindowTextA(this->hwnd_, text.c_str()); }
};

// The common part of the handles of controls that hold others.
template <class Interface, class Window = Win32Window>
class TWin32WSWinControl : public TWin32WSControl<Interface, Window> {
public:
    TClientSize GetClientSize() const override { return this->ClientSize(); }
    void SetTabOrder(const std::vector<TWSControl*>& children) override { Win32StackWindows(children); }
};
