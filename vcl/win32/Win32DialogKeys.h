// The keyboard inside our forms, as in a dialog: Tab and Shift+Tab go round
// the tab stops, Ctrl+Tab and the like to the control that takes them, and
// the other navigation keys to the dialog manager.
#pragma once

#include <vector>

#include "vcl/win32/Win32Windows.h"

// The windows Tab visits inside `parent`, in z-order (the tab order): each
// shown and enabled window with WS_TABSTOP and, inside one with
// WS_EX_CONTROLPARENT, those it holds. Unlike the dialog manager's walk, a
// window that holds controls and takes the focus itself is visited too,
// before what it holds: the page control's tab row, then its page's list.
std::vector<HWND> Win32TabStops(HWND parent);

// Carries out `message` when it is a navigation key pressed in one of our
// forms, a short cut of the focused control's menu, or Escape for the
// form; false leaves it to the usual dispatch. Enter goes to the dialog
// manager, which asks the form for its default button.
bool Win32DialogKey(MSG& message);
