// The Qt widget set's glue: a TQtWS<Class> for each control, the handle
// the class library holds, which carries out the contract of
// vcl/WidgetSet.h on the control's widget (vcl/qt/QtWidgets.h).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "vcl/WidgetSet.h"

// What every handle of this widget set has: its widget.
class TQtWSHandle {
public:
    virtual ~TQtWSHandle() = default;
    // Null once Qt has deleted the widget with its parent.
    virtual QWidget* NativeWidget() const = 0;
};

// The widget behind a handle of this widget set, or null.
QWidget* QtWidgetOfHandle(const TWSControl* handle);

// Text of the class library (8-bit, the system's code page) for Qt.
inline QString ToQt(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The common part of every handle. Deleting the handle deletes its widget,
// unless Qt already did with the widget's parent.
template <class Interface, class Native>
class TQtWSControl : public Interface, public TQtWSHandle {
public:
    explicit TQtWSControl(Native* widget) : widget_(widget) {}
    ~TQtWSControl() override
    {
        if (widget_) {
            widget_->Detach();
            delete widget_.data();
        }
    }
    TQtWSControl(const TQtWSControl&) = delete;
    TQtWSControl& operator=(const TQtWSControl&) = delete;

    QWidget* NativeWidget() const override { return widget_.data(); }

    void SetBounds(const TBounds& bounds) override
    {
        if (widget_)
            widget_->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    TBounds GetBounds() const override
    {
        if (!widget_)
            return {};
        const QRect rect = widget_->geometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }
    void SetVisible(bool visible) override
    {
        if (widget_)
            widget_->setVisible(visible);
    }
    void SetText(const std::string&) override {}

protected:
    QPointer<Native> widget_;
};

// The common part of the handles of controls that hold others.
template <class Interface, class Native>
class TQtWSWinControl : public TQtWSControl<Interface, Native> {
public:
    using TQtWSControl<Interface, Native>::TQtWSControl;

    TClientSize GetClientSize() const override
    {
        if (!this->widget_)
            return {};
        return {this->widget_->width(), this->widget_->height()};
    }

    void SetTabOrder(const std::vector<TWSControl*>& children) override
    {
        QWidget* previous = nullptr;
        for (const TWSControl* child : children) {
            QWidget* widget = QtWidgetOfHandle(child);
            if (!widget)
                continue;
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
};

// The parent widget that children of a container handle are made in.
QWidget& QtParentWidget(TWSWinControl& parent);
