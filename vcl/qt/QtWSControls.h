// The Qt widget set's handles: each holds the widget of one control and
// reports what the user and Qt did to the control it stands for.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/WidgetSet.h"

// What every handle of this widget set has: its widget.
class QtHandle {
public:
    virtual ~QtHandle() = default;
    // Null once Qt has deleted the widget with its parent.
    virtual QWidget* NativeWidget() const = 0;
};

// The widget behind a handle of this widget set, or null.
QWidget* WidgetOf(const TWSControl* handle);

// Text of the class library (8-bit, the system's code page) for Qt.
inline QString ToQt(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// A widget that calls back into its control until the handle lets go of it.
template <class Base, class Owner>
class QtOwnedWidget : public Base {
public:
    QtOwnedWidget(Owner& owner, QWidget* parent) : Base(parent), owner_(&owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    Owner* owner_;
};

// The common part of every handle. Deleting the handle deletes its widget,
// unless Qt already did with the widget's parent.
template <class Interface, class Native>
class QtControlHandle : public Interface, public QtHandle {
public:
    explicit QtControlHandle(Native* widget) : widget_(widget) {}
    ~QtControlHandle() override
    {
        if (widget_) {
            widget_->Detach();
            delete widget_.data();
        }
    }
    QtControlHandle(const QtControlHandle&) = delete;
    QtControlHandle& operator=(const QtControlHandle&) = delete;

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

template <class Interface, class Native>
class QtWinControlHandle : public QtControlHandle<Interface, Native> {
public:
    using QtControlHandle<Interface, Native>::QtControlHandle;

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
            QWidget* widget = WidgetOf(child);
            if (!widget)
                continue;
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
};

// The widget a form's handle is made on: a top-level window.
class QtFormWindow : public QtOwnedWidget<QWidget, TForm> {
public:
    explicit QtFormWindow(TForm& owner) : QtOwnedWidget(owner, nullptr) {}

    // Set while this form's closing is to end Run.
    bool endsRun = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The parent widget that children of a container handle are made in.
QWidget& ParentWidget(TWSWinControl& parent);
