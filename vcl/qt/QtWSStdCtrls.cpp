// The handles of buttons, the check box, the list box, the drop-down list
// and the label on Qt.
#include <QStringList>

#include <memory>

#include "vcl/StdCtrls.h"
#include "vcl/qt/QtWSControls.h"
#include "vcl/qt/QtWidgets.h"

namespace {

// A push button or a check box: a widget with a caption.
template <class Interface, class Widget>
class TQtWSButtonControl : public TQtWSControl<Interface, Widget> {
public:
    TQtWSButtonControl(TButtonControl& owner, QWidget& parent)
        : TQtWSControl<Interface, Widget>(new Widget(owner, &parent))
    {
    }
    void SetText(const std::string& text) override
    {
        if (this->widget_)
            this->widget_->setText(ToQt(text));
    }
};

using TQtWSButton = TQtWSButtonControl<TWSButton, QtButtonWidget>;

class TQtWSCheckBox : public TQtWSButtonControl<TWSCheckBox, QtCheckBoxWidget> {
public:
    using TQtWSButtonControl::TQtWSButtonControl;
    bool GetChecked() const override { return widget_ && widget_->isChecked(); }
    // Set from code: it does not run the handler.
    void SetChecked(bool checked) override
    {
        if (widget_)
            widget_->SetCheckedQuietly(checked);
    }
};

class TQtWSListBox : public TQtWSControl<TWSListBox, QtListBoxWidget> {
public:
    TQtWSListBox(TListBox& listBox, QWidget& parent) : TQtWSControl(new QtListBoxWidget(listBox, &parent)) {}
    void SetItemHeight(int height) override
    {
        if (widget_)
            widget_->SetItemHeight(height);
    }
    void SetAccessibleName(const std::string& name) override
    {
        if (widget_)
            widget_->setAccessibleName(ToQt(name));
    }
    void ShowLines(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten) override
    {
        if (widget_)
            widget_->ShowLines(lines, count, rewritten);
    }
    int GetItemIndex() const override { return widget_ ? widget_->SelectedRow() : -1; }
};

class TQtWSComboBox : public TQtWSControl<TWSComboBox, QtComboBoxWidget> {
public:
    TQtWSComboBox(TComboBox& comboBox, QWidget& parent)
        : TQtWSControl(new QtComboBoxWidget(comboBox, &parent))
    {
    }
    void SetAccessibleName(const std::string& name) override
    {
        if (widget_)
            widget_->setAccessibleName(ToQt(name));
    }
    void SetItems(const std::vector<std::string>& items, int itemIndex) override
    {
        if (!widget_)
            return;
        QStringList lines;
        for (const std::string& item : items)
            lines << ToQt(item);
        widget_->SetItems(lines, itemIndex);
    }
    int GetItemIndex() const override { return widget_ ? widget_->currentIndex() : -1; }
};

class TQtWSLabel : public TQtWSControl<TWSLabel, QtLabelWidget> {
public:
    TQtWSLabel(TLabel& label, QWidget& parent) : TQtWSControl(new QtLabelWidget(label, &parent)) {}
    // Its size is the form's, fixed: then a new text asks nothing of the
    // form's layout, where a label that may grow posts it a request.
    void SetBounds(const TBounds& bounds) override
    {
        TQtWSControl::SetBounds(bounds);
        if (widget_)
            widget_->setFixedSize(bounds.Width, bounds.Height);
    }
    void SetText(const std::string& text) override
    {
        if (widget_)
            widget_->setText(ToQt(text));
    }
    // Qt tells screen readers that the buddy is labelled by the label.
    void SetFocusControl(TWSControl* control) override
    {
        if (widget_)
            widget_->setBuddy(control ? QtWidgetOfHandle(control) : nullptr);
    }
};

}  // namespace

std::unique_ptr<TWSButton> CreateWSButton(TButton& button, TWSWinControl& parent)
{
    return std::make_unique<TQtWSButton>(button, QtParentWidget(parent));
}

std::unique_ptr<TWSCheckBox> CreateWSCheckBox(TCheckBox& checkBox, TWSWinControl& parent)
{
    return std::make_unique<TQtWSCheckBox>(checkBox, QtParentWidget(parent));
}

std::unique_ptr<TWSListBox> CreateWSListBox(TListBox& listBox, TWSWinControl& parent)
{
    return std::make_unique<TQtWSListBox>(listBox, QtParentWidget(parent));
}

std::unique_ptr<TWSComboBox> CreateWSComboBox(TComboBox& comboBox, TWSWinControl& parent)
{
    return std::make_unique<TQtWSComboBox>(comboBox, QtParentWidget(parent));
}

std::unique_ptr<TWSLabel> CreateWSLabel(TLabel& label, TWSWinControl& parent)
{
    return std::make_unique<TQtWSLabel>(label, QtParentWidget(parent));
}
