// The Qt widgets that stand for the class library's controls, one
// Qt<Class>Widget each. A widget reports what the user and Qt did to it to
// its control until the control's handle (vcl/qt/QtWSControls.h) lets go
// of it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "vcl/qt/QtListBoxView.h"

class QCloseEvent;
class QContextMenuEvent;
class QKeyEvent;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class TButtonControl;
class TComboBox;
class TForm;
class TLabel;
class TListBox;
class TPageControl;
class TPaintBox;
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

// A user's click reaches the control.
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

// Every change of the box's state that the program did not make itself
// reaches the control once, as a click: the mouse, Space, and an assistive
// technology's "Toggle" action (AT-SPI, a switch or voice control), which
// Qt carries out by toggling the box without a click.
class QtCheckBoxWidget : public QtOwnedWidget<QCheckBox, TButtonControl> {
public:
    QtCheckBoxWidget(TButtonControl& owner, QWidget* parent);
    // The program's own change (TCheckBox::Checked): no handler runs.
    void SetCheckedQuietly(bool checked);

private:
    bool settingQuietly_ = false;
};

// A control's popup menu (TListBox::PopupMenu) opens on a right-click, the
// Menu key and Shift+F10, and a key with Ctrl or Alt is first offered to
// its short cuts.
template <class Base, class Owner>
class QtPopupWidget : public QtOwnedWidget<Base, Owner> {
public:
    using QtOwnedWidget<Base, Owner>::QtOwnedWidget;

protected:
    // Where the menu opens from the keyboard, on the screen; by default the
    // widget's top left.
    virtual QPoint KeyboardPopupPoint() const;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HasPopupMenu() const;
};

class QtListBoxWidget : public QtPopupWidget<QtListBoxView, TListBox> {
public:
    using QtPopupWidget::QtPopupWidget;
    // The row selected, or -1.
    int SelectedRow() const;

protected:
    // Under the selected row, or else the current one, where it is in view.
    QPoint KeyboardPopupPoint() const override;
};

// A list to pick from: the user's choice reaches the control, a line the
// program selects does not.
class QtComboBoxWidget : public QtOwnedWidget<QComboBox, TComboBox> {
public:
    QtComboBoxWidget(TComboBox& owner, QWidget* parent);
    void SetItems(const QStringList& items, int index);

private:
    // Screen readers read the line shown as the selected line of the
    // closed list, which Qt selects only while it is open.
    void SelectInList(int index);
};

class QtLabelWidget : public QtOwnedWidget<QLabel, TLabel> {
public:
    QtLabelWidget(TLabel& owner, QWidget* parent);
};

// Painted by its control, on a canvas over Qt's painter.
class QtPaintBoxWidget : public QtOwnedWidget<QWidget, TPaintBox> {
public:
    QtPaintBoxWidget(TPaintBox& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QtPageControlWidget : public QtOwnedWidget<QTabWidget, TPageControl> {
public:
    QtPageControlWidget(TPageControl& owner, QWidget* parent);

    QTabBar* TabRow() const { return tabBar(); }
    // The tab of the page shown stays in view as tabs come and go.
    void KeepCurrentTabInView();
    // Takes out the page's tab, which a screen reader hears of as it goes.
    void RemovePage(int index);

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
    // Escape that no control took goes to the form.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab go round the same stops, one way and the other.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void KeepInWorkArea();
};
