#include "vcl/qt/QtWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtShortCut.h"
#include "vcl/qt/QtTabRowAccessible.h"
#include "vcl/qt/QtWSGraphics.h"

namespace {

// Tells a control that holds others its new size, if it still listens.
void ReportResized(TWinControl* owner)
{
    if (owner)
        RunHandler([owner] { owner->Resized(); });
}

// A stop of Tab: a widget that takes the focus by Tab itself. A widget
// that passes its focus on to another (a list's viewport to the list) is
// none; the other is a stop in its own place.
bool IsTabStop(const QWidget& widget, const QWidget& window)
{
    return &widget != &window && !widget.focusProxy() && (widget.focusPolicy() & Qt::TabFocus) &&
           widget.isVisibleTo(&window) && widget.isEnabled();
}

TBounds BoundsOf(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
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

// On `toggled`, not `clicked`: a click toggles first and then says
// `clicked`, but QAccessibleButton's "Toggle" calls toggle(), which says
// only `toggled`.
QtCheckBoxWidget::QtCheckBoxWidget(TButtonControl& owner, QWidget* parent)
    : QtOwnedWidget<QCheckBox, TButtonControl>(owner, parent)
{
    QObject::connect(this, &QAbstractButton::toggled, this, [this] {
        if (owner_ && !settingQuietly_)
            RunHandler([this] { owner_->Clicked(); });
    });
}

void QtCheckBoxWidget::SetCheckedQuietly(bool checked)
{
    const bool wasQuiet = settingQuietly_;
    settingQuietly_ = true;
    setChecked(checked);
    settingQuietly_ = wasQuiet;
}

void QtButtonWidget::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

template <class Base, class Owner>
bool QtPopupWidget<Base, Owner>::HasPopupMenu() const
{
    return this->owner_ && this->owner_->PopupMenu;
}

template <class Base, class Owner>
QPoint QtPopupWidget<Base, Owner>::KeyboardPopupPoint() const
{
    return this->mapToGlobal(QPoint(0, 0));
}

template <class Base, class Owner>
void QtPopupWidget<Base, Owner>::contextMenuEvent(QContextMenuEvent* event)
{
    if (!HasPopupMenu()) {
        Base::contextMenuEvent(event);
        return;
    }
    // X11 turns the Menu key into a context menu event at the mouse
    // pointer; the menu opens at the control instead.
    const QPoint where =
        event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : KeyboardPopupPoint();
    event->accept();
    RunHandler([this, where] { this->owner_->ContextPopup({where.x(), where.y()}); });
}

template <class Base, class Owner>
void QtPopupWidget<Base, Owner>::keyPressEvent(QKeyEvent* event)
{
    if (HasPopupMenu()) {
        if (QtAsksForContextMenu(*event)) {
            event->accept();
            const QPoint where = KeyboardPopupPoint();
            RunHandler([this, where] { this->owner_->ContextPopup({where.x(), where.y()}); });
            return;
        }
        if (const TShortCut shortCut = QtShortCutOf(*event)) {
            bool taken = false;
            RunHandler([this, shortCut, &taken] { taken = this->owner_->PopupShortCut(shortCut); });
            if (taken) {
                event->accept();
                return;
            }
        }
        // What the control's menu copies is all it copies: a list's own
        // copy of its current row would copy while "Copy" is disabled.
        if (event->matches(QKeySequence::Copy)) {
            event->ignore();
            return;
        }
    }
    Base::keyPressEvent(event);
}

template class QtPopupWidget<QtListBoxView, TListBox>;

int QtListBoxWidget::SelectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.front().row();
}

QPoint QtListBoxWidget::KeyboardPopupPoint() const
{
    const int selected = SelectedRow();
    const QModelIndex row = selected >= 0 ? model()->index(selected, 0) : currentIndex();
    const QRect shown = visualRect(row).intersected(viewport()->rect());
    if (!row.isValid() || shown.isEmpty())
        return QtPopupWidget::KeyboardPopupPoint();
    return viewport()->mapToGlobal(QPoint(shown.left(), shown.top() + shown.height()));
}

QtComboBoxWidget::QtComboBoxWidget(TComboBox& owner, QWidget* parent) : QtOwnedWidget(owner, parent)
{
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        SelectInList(index);
        if (owner_)
            RunHandler([this] { owner_->Changed(); });
    });
}

void QtComboBoxWidget::SetItems(const QStringList& items, int index)
{
    {
        const QSignalBlocker notByTheUser(this);
        clear();
        addItems(items);
        setCurrentIndex(index);
    }
    SelectInList(currentIndex());
}

void QtComboBoxWidget::SelectInList(int index)
{
    if (QItemSelectionModel* selection = view()->selectionModel())
        selection->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()),
                                   QItemSelectionModel::ClearAndSelect);
}

QtLabelWidget::QtLabelWidget(TLabel& owner, QWidget* parent) : QtOwnedWidget(owner, parent)
{
    setTextFormat(Qt::PlainText);
}

QtPaintBoxWidget::QtPaintBoxWidget(TPaintBox& owner, QWidget* parent) : QtOwnedWidget(owner, parent)
{
    // It paints its background itself, so Qt need not paint the form's
    // under it first, and it can move its pixels (scroll) in place.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtPaintBoxWidget::paintEvent(QPaintEvent* event)
{
    if (!owner_)
        return;
    QPainter painter(this);
    // What the program leaves undrawn shows the form's colour.
    painter.fillRect(event->rect(), palette().window());
    TQtWSCanvas canvas(painter, palette(), event->rect());
    RunHandler([this, &canvas] { owner_->Paint(canvas); });
}

QtPageControlWidget::QtPageControlWidget(TPageControl& owner, QWidget* parent) : QtOwnedWidget(owner, parent)
{
    // One row of tabs with arrows when they do not fit, as a page control
    // that is not multi-line shows them. The arrows are no tab stops: the
    // arrow keys scroll the row.
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    for (QToolButton* arrow : tabBar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        arrow->setFocusPolicy(Qt::NoFocus);
}

void QtPageControlWidget::KeepCurrentTabInView()
{
    // Qt scrolls the current tab into view when it lays the row out for a
    // new size, not when tabs come or go: a layout for the same size does.
    QResizeEvent sameSize(tabBar()->size(), tabBar()->size());
    QCoreApplication::sendEvent(tabBar(), &sameSize);
}

void QtPageControlWidget::RemovePage(int index)
{
    QtTabRowTabGoing(*tabBar(), index);
    removeTab(index);
}

void QtPageControlWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    QtTabRowTabCame(*tabBar(), index);
    KeepCurrentTabInView();
}

void QtPageControlWidget::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    KeepCurrentTabInView();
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

bool QtFormWidget::focusNextPrevChild(bool next)
{
    // Qt's own walk back takes a widget that passes its focus on for a stop
    // where that widget lies apart from the one it passes to in the focus
    // chain, as a list's viewport may; Shift+Tab would skip stops.
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != this)
        from = this;
    auto step = [next](QWidget* w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
    for (QWidget* w = step(from); w && w != from; w = step(w)) {
        if (IsTabStop(*w, *this)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void QtFormWidget::showEvent(QShowEvent* event)
{
    // Before the window is mapped, so that it opens where it stays.
    if (!event->spontaneous())
        KeepInWorkArea();
    QWidget::showEvent(event);
}

void QtFormWidget::KeepInWorkArea()
{
    // The form's place and size are scaled to the screen's density, and on a
    // small screen may reach past it. The outer frame is moved into the work
    // area of its screen, and made smaller only where it still does not fit,
    // down to the form's minimum.
    const QRect frame = frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // At a fractional scale the work area's scaled size is rounded, and a
    // frame that ends at its edge may end a screen pixel past it.
    const qreal scale = screen->devicePixelRatio();
    if (scale != std::floor(scale))
        area.setSize(area.size() - QSize(1, 1));
    const QSize border = frame.size() - size();
    const QSize least = minimumSize() + border;
    const TBounds fit = FitFrameInto(BoundsOf(frame), BoundsOf(area), {least.width(), least.height()});
    const QSize client = QSize(fit.Width, fit.Height) - border;
    if (client != size())
        resize(client);
    if (QPoint(fit.Left, fit.Top) != frame.topLeft())
        move(fit.Left, fit.Top);
}

void QtFormWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!endsRun || !event->isAccepted())
        return;
    // The other forms close with the main one.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && dynamic_cast<QtFormWidget*>(window))
            window->close();
    }
    QCoreApplication::exit(0);
}

void QtFormWidget::keyPressEvent(QKeyEvent* event)
{
    const bool escape =
        event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    bool taken = false;
    if (escape && owner_)
        RunHandler([this, &taken] { taken = owner_->EscapePressed(); });
    if (taken) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
