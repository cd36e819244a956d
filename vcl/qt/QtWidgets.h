// The Qt widgets that stand for the class library's controls, one
// Qt<Class>Widget each. A widget reports what the user and Qt did to it to
// its control until the control's handle (vcl/qt/QtWSControls.h) lets go
// of it.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "vcl/qt/QtListBoxView.h"

class QCloseEvent;
class QKeyEvent;
class QResizeEvent;
class QShowEvent;
class TButtonControl;
class TForm;
class TListBox;
class TPageControl;
class TTabSheet;
class TWSTabSheet;

// A widget that calls back into its control until the handle lets go of it.
template <class Base, class Owner>
class QtOwnedWidget : public Base {
public:
    QtOwnedWidget(Owner& owner, QWidget* parent) : Base(parent), owner_(&owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    Owner* owner_;
};

// A user's click reaches the control, after Qt has toggled a check box.
template <class Base>
class QtClickWidget : public QtOwnedWidget<Base, TButtonControl> {
public:
    QtClickWidget(TButtonControl& owner, QWidget* parent);
};

// Return and keypad Enter press a push button that has the focus, as Space
// does. Qt presses only a dialog's buttons so (their autoDefault), which
// would also draw the focused button as the default one.
class QtButtonWidget : public QtClickWidget<QPushButton> {
public:
    using QtClickWidget::QtClickWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

using QtCheckBoxWidget = QtClickWidget<QCheckBox>;

class QtListBoxWidget : public QtOwnedWidget<QtListBoxView, TListBox> {
public:
    using QtOwnedWidget::QtOwnedWidget;
};

class QtPageControlWidget : public QtOwnedWidget<QTabWidget, TPageControl> {
public:
    QtPageControlWidget(TPageControl& owner, QWidget* parent);

    QTabBar* TabRow() const { return tabBar(); }
    // The tab of the page shown stays in view as tabs come and go.
    void KeepCurrentTabInView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
};

// A page. Hidden pages get their size and resize events only when they are
// shown; the class library arranges their children from the page area's
// size meanwhile.
class QtTabSheetWidget : public QtOwnedWidget<QWidget, TTabSheet> {
public:
    QtTabSheetWidget(TTabSheet& owner, TWSTabSheet& handle);
    void Detach();
    TWSTabSheet* Handle() const { return handle_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TWSTabSheet* handle_;
};

// A form: a top-level window.
class QtFormWidget : public QtOwnedWidget<QWidget, TForm> {
public:
    explicit QtFormWidget(TForm& owner) : QtOwnedWidget(owner, nullptr) {}

    // Set while this form's closing is to end Run.
    bool endsRun = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab go round the same stops, one way and the other.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void KeepInWorkArea();
};
