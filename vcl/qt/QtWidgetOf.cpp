/*
 * Goes from control to handle to widget, keeping no state.
 */
#include "vcl/qt/QtWidgetOf.h"

#include "vcl/qt/QtWSControls.h"

QWidget* QtWidgetOf(const TControl& control)
{
    return QtWidgetOfHandle(control.Handle());
}
