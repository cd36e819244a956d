// The handles of buttons, the check box and the list box on Qt.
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
    // Qt's setChecked is no click: it does not run the handler.
    void SetChecked(bool checked) override
    {
        if (widget_)
            widget_->setChecked(checked);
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
