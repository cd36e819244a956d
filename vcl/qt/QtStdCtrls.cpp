#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/ListBoxLines.h"

namespace {

constexpr char kItemHeightProperty[] = "ItemHeight";
constexpr int kDefaultItemHeight = 13;

}  // namespace

// Gives every row the list box's item height, and draws a row with the
// style's item panel and the line's text as laid out when it last changed:
// laying the text out again on every paint was most of a refresh's cost.
class TListBoxItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const auto* lines = qobject_cast<const TListBoxLines*>(index.model());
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
        painter->drawStaticText(option.rect.left() + margin, top, lines->StaticText(index.row()));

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

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { RunHandler([this] { emit OnClick(); }); });
}

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { RunHandler([this] { emit OnClick(); }); });
}

bool TCheckBox::GetChecked() const
{
    return isChecked();
}

void TCheckBox::SetChecked(bool checked)
{
    setChecked(checked);
}

TStrings::TStrings(TListBox& owner) : owner_(owner) {}

void TStrings::BeginUpdate()
{
    ++updateDepth_;
}

void TStrings::EndUpdate()
{
    if (updateDepth_ == 0)
        return;  // unmatched: nothing is being held back
    --updateDepth_;
    ShowIfNotUpdating();
}

void TStrings::Add(const std::string& line)
{
    if (count_ < lines_.size())
        lines_[count_].assign(line);
    else
        lines_.push_back(line);
    ++count_;
    ShowIfNotUpdating();
}

void TStrings::Clear()
{
    count_ = 0;
    ShowIfNotUpdating();
}

void TStrings::CloseAbandonedUpdate()
{
    if (updateDepth_ == 0)
        return;
    updateDepth_ = 0;
    ShowIfNotUpdating();
}

void TStrings::ShowIfNotUpdating()
{
    if (updateDepth_ == 0)
        owner_.ShowLines(lines_, count_);
}

TListBox::TListBox(QWidget* parent)
    : QListView(parent),
      Items(*this),
      lines_(new TListBoxLines(this)),
      delegate_(new TListBoxItemDelegate(this))
{
    setModel(lines_);
    setItemDelegate(delegate_);
    // All rows share one height, so the view lays them out without asking each.
    setUniformItemSizes(true);
    // Long lines are cut at the edge rather than scrolled or elided.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    if (Application)
        connect(Application, &TApplication::HandlerAborted, this,
                [this] { Items.CloseAbandonedUpdate(); });
}

void TListBox::Clear()
{
    Items.Clear();
}

TAlign TListBox::GetAlign() const
{
    return AlignOf(*this);
}

void TListBox::SetAlign(TAlign align)
{
    ::SetAlign(*this, align);
}

void TListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles)
{
    // A new text keeps its row's size, so no new layout is needed; QListView
    // would schedule one and repaint the whole list. Repainting the rows
    // that changed is enough.
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex changed = model()->index(row, 0);
        QAbstractItemView::dataChanged(changed, changed, roles);
    }
}

void TListBox::paintEvent(QPaintEvent* event)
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

void TListBox::ShowLines(const std::vector<std::string>& lines, size_t count)
{
    lines_->Show(lines, count);
}

bool TListBox::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kItemHeightProperty) {
        bool valid = false;
        const int height = property(kItemHeightProperty).toInt(&valid);
        if (valid && height > 0) {
            delegate_->itemHeight = height;
            scheduleDelayedItemsLayout();
        } else {
            qWarning("%s: item height must be a positive number", qPrintable(objectName()));
        }
    }
    return QListView::event(event);
}
