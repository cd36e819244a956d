#include "vcl/StdCtrls.h"

#include <QDynamicPropertyChangeEvent>
#include <QStyledItemDelegate>

#include "vcl/Forms.h"
#include "vcl/ListBoxLines.h"

namespace {

constexpr char kItemHeightProperty[] = "ItemHeight";
constexpr int kDefaultItemHeight = 13;

}  // namespace

// Gives every row the list box's item height.
class TListBoxItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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
