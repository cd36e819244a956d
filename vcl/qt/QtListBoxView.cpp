#include "vcl/qt/QtListBoxView.h"

#include <QAccessible>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vcl/qt/QtListAccessible.h"
#include "vcl/qt/QtListBoxLines.h"

namespace {

constexpr int kDefaultItemHeight = 13;

}  // namespace

// Gives every row the list box's item height, and draws a row with the
// style's item panel and the line's text as laid out when it last changed:
// laying the text out again on every paint was most of a refresh's cost.
class QtListBoxItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* lines = qobject_cast<const QtListBoxLines*>(index.model());
        if (!lines || index.row() >= lines->rowCount()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        painter->save();
        painter->setClipRect(option.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        const QPalette::ColorRole role =
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->setPen(option.palette.color(group, role));
        painter->setFont(option.font);
        // The style's text margin, and the font's line centred on the row as
        // QStyle::alignedRect does (rounding down), the same in every state:
        // in a row a pixel lower than the line, the glyphs still fit.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int top = option.rect.top() + option.rect.height() / 2 - option.fontMetrics.height() / 2;
        lines->DrawLine(*painter, QPointF(option.rect.left() + margin, top), index.row());

        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = option.palette.color(
                group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), itemHeight);
    }

    int itemHeight = kDefaultItemHeight;
};

QtListBoxView::QtListBoxView(QWidget* parent)
    : QListView(parent), lines_(new QtListBoxLines(this)), delegate_(new QtListBoxItemDelegate(this))
{
    setModel(lines_);
    setItemDelegate(delegate_);
    // All rows share one height, so the view lays them out without asking each.
    setUniformItemSizes(true);
    // Long lines are cut at the edge rather than scrolled or elided.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

void QtListBoxView::SetItemHeight(int height)
{
    if (height <= 0 || height == delegate_->itemHeight)
        return;
    delegate_->itemHeight = height;
    scheduleDelayedItemsLayout();
}

void QtListBoxView::ShowLines(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten)
{
    // The row with the focus is what a screen reader reads: its new text is
    // announced; the other rows are read when asked for.
    const bool announce = QAccessible::isActive() && hasFocus() && currentIndex().isValid();
    const int focused = announce ? currentIndex().row() : -1;
    const QString before = announce ? currentIndex().data().toString() : QString();
    // A list on a page not shown hears of no changed rows: it is painted
    // whole when its page is shown.
    lines_->Show(lines, count, rewritten, isVisibleTo(window()));
    if (announce)
        AnnounceFocusedRow(focused, before);
}

void QtListBoxView::AnnounceFocusedRow(int row, const QString& before)
{
    const QModelIndex now = currentIndex();
    if (now.row() != row || now.data().toString() == before)
        return;
    // The list's accessible children are its rows, in order.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void QtListBoxView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles)
{
    // A list not on screen asks for no repaint: it is painted whole when
    // shown, and its texts are laid out only then.
    if (!isVisible())
        return;
    // A new text keeps its row's size, so no new layout is needed; QListView
    // would schedule one and repaint the whole list. Repainting the rows
    // that changed is enough.
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (QAccessible::isActive()) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const QModelIndex changed = model()->index(row, 0);
            QAbstractItemView::dataChanged(changed, changed, roles);
        }
        return;
    }
    // Where only a line's number changed, the part before it stays as drawn:
    // repainting from there on draws a few digits instead of the line.
    const int textLeft = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QFont& font = this->font();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        QRect rect = visualRect(model()->index(row, 0));
        const qreal unchanged = lines_->UnchangedWidth(row, font);
        if (unchanged > 0)
            rect.setLeft(
                std::max(rect.left(), rect.left() + textLeft + static_cast<int>(std::floor(unchanged)) - 1));
        viewport()->update(rect);
    }
}

void QtListBoxView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // The line the keys move from is what a screen reader reads.
    QtListFocusCurrentLine(*this);
}

void QtListBoxView::paintEvent(QPaintEvent* event)
{
    // QListView paints every row in the bounding rectangle of the region,
    // so two changed rows far apart would repaint all rows between them.
    // Paint each run of rows the region touches, each row once.
    const QRegion& region = event->region();
    if (region.rectCount() < 2 || !model()) {
        QListView::paintEvent(event);
        return;
    }
    const int last = model()->rowCount() - 1;
    std::vector<std::pair<int, int>> runs;
    for (const QRect& rect : region) {
        const QModelIndex top = indexAt(QPoint(0, rect.top()));
        if (!top.isValid())
            continue;  // below the last row: nothing but background
        const QModelIndex bottom = indexAt(QPoint(0, rect.bottom()));
        runs.emplace_back(top.row(), bottom.isValid() ? bottom.row() : last);
    }
    std::sort(runs.begin(), runs.end());
    const int width = viewport()->width();
    for (size_t i = 0; i < runs.size();) {
        int first = runs[i].first;
        int end = runs[i].second;
        for (++i; i < runs.size() && runs[i].first <= end + 1; ++i)
            end = std::max(end, runs[i].second);
        const QRect top = visualRect(model()->index(first, 0));
        const QRect bottom = visualRect(model()->index(end, 0));
        QPaintEvent part(QRect(0, top.top(), width, bottom.bottom() - top.top() + 1));
        QListView::paintEvent(&part);
    }
}
