#include <stdexcept>

#include "vcl/qt/QtWidgetOf.h"
#include "vcl/qt/QtWSControls.h"

QWidget* WidgetOf(const TWSControl* handle)
{
    const auto* qt = dynamic_cast<const QtHandle*>(handle);
    return qt ? qt->NativeWidget() : nullptr;
}

QWidget& ParentWidget(TWSWinControl& parent)
{
    QWidget* widget = WidgetOf(&parent);
    if (!widget)
        throw std::logic_error("a control's parent has no Qt widget");
    return *widget;
}

QWidget* QtWidgetOf(const TControl& control)
{
    return WidgetOf(control.Handle());
}
