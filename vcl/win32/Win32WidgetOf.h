// The native window behind a control, for what only the system can tell:
// styles, z-order, messages, keyboard focus. Tests and tools of the Win32
// build only; the window itself never needs it.
#pragma once

#include "vcl/Controls.h"
#include "vcl/win32/Win32Windows.h"

// Null while the control has no native window.
HWND Win32WidgetOf(const TControl& control);
