#include "vcl/qt/QtWSControls.h"

#include <stdexcept>

QWidget* WidgetOf(const TWSControl* handle)
{
    const auto* qt = dynamic_cast<const TQtWSHandle*>(handle);
    return qt ? qt->NativeWidget() : nullptr;
}

QWidget& ParentWidget(TWSWinControl& parent)
{
    QWidget* widget = WidgetOf(&parent);
    if (!widget)
        throw std::logic_error("a control's parent has no Qt widget");
    return *widget;
}
