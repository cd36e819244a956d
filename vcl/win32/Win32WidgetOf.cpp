/*
 * Resolves a control's current handle to its native window, caching nothing between calls.
 */
#include "vcl/win32/Win32WidgetOf.h"

#include "vcl/win32/Win32WSControls.h"

HWND Win32WidgetOf(const TControl& control)
{
    return Win32WindowOfHandle(control.Handle());
}
