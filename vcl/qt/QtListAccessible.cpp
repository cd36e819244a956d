/*
 * Presents the rows of a list view to screen readers as list items, and the list itself also as a
 * table of one column. The factory picks the views concerned; the list interface then makes an
 * item for a row when one is asked for and keeps its id in a vector indexed by row. An item holds
 * just the view and its row and looks up the line at each call, so it needs no update when the
 * text changes. Model changes drop the items of rows that are gone. Focus is reported on the
 * current line instead of the list, for which QtListFocusCurrentLine sends the event.
 */
#include "vcl/qt/QtListAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "vcl/qt/QtListBoxView.h"
#include "vcl/qt/QtWidgets.h"

namespace {

// The drop-down list whose popup shows the view, or null.
QComboBox* ComboOf(const QAbstractItemView* view)
{
    // The popup's container stands between the view and the drop-down list.
    const QWidget* container = view ? view->parentWidget() : nullptr;
    // Null as well for a view that stands in some other parent, such as a plain list box.
    return container ? dynamic_cast<QtComboBoxWidget*>(container->parentWidget()) : nullptr;
}

// The one range check for rows: a null view, a missing model or a row outside the list, such as -1
// for no current line, gives an invalid index.
QModelIndex LineAt(const QAbstractItemView* view, int row)
{
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    return model && row >= 0 && row < model->rowCount(view->rootIndex())
               ? model->index(row, 0, view->rootIndex())
               : QModelIndex();
}

// One line of a list: a list item named by its text. It stands for the
// list's line at its row, whichever text that holds now.
class QtListItemAccessible : public QAccessibleInterface {
public:
    QtListItemAccessible(QAbstractItemView& view, int row) : view_(&view), row_(row) {}

    int Row() const { return row_; }
    bool isValid() const override { return LineAt(view_, row_).isValid(); }
    // An item has no QObject of its own, so it is known to Qt by its registered id alone.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        // The view pointer becomes null when the view is destroyed. LineAt accepts that, so an
        // item that outlives its list answers with empty text.
        const QModelIndex line = LineAt(view_, row_);
        return kind == QAccessible::Name && line.isValid() ? line.data(Qt::DisplayRole).toString()
                                                           : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const QModelIndex line = LineAt(view_, row_);
        if (!line.isValid())
            return {};
        // The view gives the rectangle in viewport coordinates, while accessibility asks for
        // screen coordinates.
        const QRect shown = view_->visualRect(line);
        return {view_->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QModelIndex line = LineAt(view_, row_);
        if (!line.isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect shown = view_->visualRect(line);
        // A line scrolled out of the viewport counts as invisible even while the list is shown.
        state.invisible = !view_->isVisible() || !view_->viewport()->rect().intersects(shown);
        state.selectable = state.focusable = (line.flags() & Qt::ItemIsSelectable) != 0;
        const QItemSelectionModel* selection = view_->selectionModel();
        state.selected = selection && selection->isSelected(line);
        // The current line is the focused object only while its list has
        // the keyboard focus, which only the active window's focus widget
        // has.
        state.focused = view_->hasFocus() && view_->currentIndex() == line;
        return state;
    }

private:
    QPointer<QAbstractItemView> view_;
    int row_;
};

// A list whose children are its lines, a table of one column.
class QtListAccessibleWidget : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit QtListAccessibleWidget(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // The items are registered with Qt by id and not owned through a QObject, so they have to be
    // deleted here.
    ~QtListAccessibleWidget() override { Forget(0); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the table part may lie at another address than
        // this, and a void pointer cannot be adjusted afterwards.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* parent() const override
    {
        // A drop-down list's lines belong to it, not to the popup around them.
        if (QComboBox* combo = ComboOf(View()))
            return QAccessible::queryAccessibleInterface(combo);
        return QAccessibleWidget::parent();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // With a current line, that line is the focused object.
        if (LineAt(View(), View()->currentIndex().row()).isValid())
            state.focused = false;
        return state;
    }

    // Children and table rows are the same items, so a child's index is its row.
    int childCount() const override { return rowCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (!LineAt(View(), index).isValid())
            return nullptr;
        // One interface per row, made when first asked for and kept while
        // the row is there, so a screen reader gets the same object each time.
        if (static_cast<size_t>(index) >= lines_.size())
            lines_.resize(static_cast<size_t>(index) + 1, 0);
        // An id of 0 marks a row nobody has asked for. Asking for row 4 first makes five entries,
        // the first four of them 0.
        QAccessible::Id& id = lines_[static_cast<size_t>(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new QtListItemAccessible(*View(), index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Items are compared by id, and a null child gets 0, which ends the search before it
        // starts. The cast is needed because uniqueId takes a non-const pointer.
        const QAccessible::Id id =
            child ? QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) : 0;
        for (size_t i = 0; id && i < lines_.size(); ++i) {
            // An item whose line no longer exists is still found by its id, but has no index to
            // report.
            if (lines_[i] == id)
                return child->isValid() ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex line = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return line.isValid() ? child(line.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        // Without a current line the row is -1, for which child returns null.
        return View()->hasFocus() ? child(View()->currentIndex().row()) : nullptr;
    }

    // The table of one column.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        return column == 0 ? child(row) : nullptr;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return 1; }
    int rowCount() const override
    {
        const QAbstractItemModel* model = View()->model();
        return model ? model->rowCount(View()->rootIndex()) : 0;
    }
    // With one column, selected cells and selected rows are the same count.
    int selectedCellCount() const override { return static_cast<int>(selectedRows().size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows())
            cells.append(child(row));
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (const QItemSelectionModel* selection = View()->selectionModel()) {
            for (const QModelIndex& line : selection->selectedRows())
                rows.append(line.row());
        }
        // The selection model promises no order, so the rows are sorted to come out from top to
        // bottom.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        const QItemSelectionModel* selection = View()->selectionModel();
        const QModelIndex line = LineAt(View(), row);
        return selection && line.isValid() && selection->isSelected(line);
    }
    bool selectRow(int row) override
    {
        // Changes the selection only; the current line, and with it the focus, stays where it is.
        QItemSelectionModel* selection = View()->selectionModel();
        const QModelIndex line = LineAt(View(), row);
        if (!selection || !line.isValid() || View()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        // A list with single selection must drop the old line first, as the selection model itself
        // does not enforce the view's mode. In the other modes the row joins those already
        // selected.
        const bool single = View()->selectionMode() == QAbstractItemView::SingleSelection;
        selection->select(line, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                    QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        QItemSelectionModel* selection = View()->selectionModel();
        const QModelIndex line = LineAt(View(), row);
        if (!selection || !line.isValid())
            return false;
        selection->select(line, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }

    // When a list of five lines shrinks to three, Forget(3) deletes the items of rows 3 and 4.
    // Rows 0 to 2 keep theirs even if their text has moved, since an item stands for a row.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // Lines keep their rows; the rows past the end go, and all of them
        // when the list is made anew.
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
            Forget(0);
        else
            Forget(static_cast<size_t>(rowCount()));
    }

private:
    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }

    // Deletes the items from the given row on. Ids of 0 have no interface behind them.
    void Forget(size_t from) const
    {
        for (size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i])
                QAccessible::deleteAccessibleInterface(lines_[i]);
        }
        // Without this check, resize would lengthen the vector when fewer rows had been asked for
        // than the list holds.
        if (from < lines_.size())
            lines_.resize(from);
    }

    // Item ids by row, filled in by the const method child, hence mutable. It may be shorter than
    // the list.
    mutable std::vector<QAccessible::Id> lines_;
};

}  // namespace

QAccessibleInterface* QtListAccessible(const QString&, QObject* object)
{
    // Other item views get null here, which leaves them to Qt's own interfaces.
    auto* view = qobject_cast<QAbstractItemView*>(object);
    const bool ours = view && (dynamic_cast<QtListBoxView*>(view) || ComboOf(view));
    return ours ? new QtListAccessibleWidget(view) : nullptr;
}

void QtListFocusCurrentLine(QAbstractItemView& view)
{
    // With no screen reader or similar client active, the event would have no listener.
    if (!QAccessible::isActive())
        return;
    // Qt sends the list's focus event after the list has taken the focus:
    // the line's follows it.
    QTimer::singleShot(0, &view, [list = QPointer<QAbstractItemView>(&view)] {
        // By the time the timer fires, the focus may have moved on or the current line may be
        // gone. The view as context object also cancels the call if the view is destroyed first.
        if (!list || !list->hasFocus() || !list->currentIndex().isValid())
            return;
        QAccessibleEvent focus(list.data(), QAccessible::Focus);
        // The child index is the row, so the event names the line and not the list.
        focus.setChild(list->currentIndex().row());
        QAccessible::updateAccessibility(&focus);
    });
}
