// The Qt widget behind a control, for what only Qt can tell: paints,
// pixels, the list's model, keyboard focus. Tests and tools of the Qt
// build only; the window itself never needs it.
#pragma once

#include <QWidget>

#include "vcl/Controls.h"

// Null while the control has no native control.
QWidget* QtWidgetOf(const TControl& control);

// The widget as the Qt class it is (QListView for a list box, QTabWidget
// for a page control, QAbstractButton for buttons and the check box), or
// null.
template <class Widget>
Widget* QtWidgetAs(const TControl& control)
{
    return qobject_cast<Widget*>(QtWidgetOf(control));
}
