/*
 * Turns the class library's handles into their Qt widgets.
 */
#include "vcl/qt/QtWSControls.h"

#include <stdexcept>

QWidget* QtWidgetOfHandle(const TWSControl* handle)
{
    // Casts across to a handle's other base; null stays null.
    const auto* qt = dynamic_cast<const TQtWSHandle*>(handle);
    return qt ? qt->NativeWidget() : nullptr;
}

QWidget& QtParentWidget(TWSWinControl& parent)
{
    QWidget* widget = QtWidgetOfHandle(&parent);
    // Also true once Qt has deleted the parent's widget.
    if (!widget)
        throw std::logic_error("a control's parent has no Qt widget");
    return *widget;
}
