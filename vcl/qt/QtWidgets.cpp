#include "vcl/qt/QtWidgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// Tells a control that holds others its new size, if it still listens.
void ReportResized(TWinControl* owner)
{
    if (owner)
        RunHandler([owner] { owner->Resized(); });
}

}  // namespace

template <class Base>
QtClickWidget<Base>::QtClickWidget(TButtonControl& owner, QWidget* parent)
    : QtOwnedWidget<Base, TButtonControl>(owner, parent)
{
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
        if (this->owner_)
            RunHandler([this] { this->owner_->Clicked(); });
    });
}

template class QtClickWidget<QPushButton>;
template class QtClickWidget<QCheckBox>;

void QtButtonWidget::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QtPageControlWidget::QtPageControlWidget(TPageControl& owner, QWidget* parent) : QtOwnedWidget(owner, parent)
{
    // One row of tabs with arrows when they do not fit, as a page control
    // that is not multi-line shows them.
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
}

void QtPageControlWidget::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    ReportResized(owner_);
}

QtTabSheetWidget::QtTabSheetWidget(TTabSheet& owner, TWSTabSheet& handle)
    : QtOwnedWidget(owner, nullptr), handle_(&handle)
{
}

void QtTabSheetWidget::Detach()
{
    QtOwnedWidget::Detach();
    handle_ = nullptr;
}

void QtTabSheetWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ReportResized(owner_);
}

void QtFormWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ReportResized(owner_);
}

void QtFormWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (endsRun && event->isAccepted())
        QCoreApplication::exit(0);
}
