// The fake handles of StdCtrls.h's controls, and what tests read of them.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/StdCtrls.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

class TFakeWSButton : public TWSButton {
public:
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override { text_ = text; }
    // Logs the text the button had last, so a test can tell which button went and when.
    ~TFakeWSButton() override { Screen().destroyed.push_back(text_); }
    TBounds bounds_;
    std::string text_;
};
class TFakeWSCheckBox : public TWSCheckBox {
public:
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    bool GetChecked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    TBounds bounds_;
    bool checked_ = false;
};
class TFakeWSListBox : public TWSListBox {
public:
    explicit TFakeWSListBox(TListBox& list) : list_(list) {}
    // Logged by the control's name, as SetText keeps nothing here. The TListBox must still be
    // intact at this point.
    ~TFakeWSListBox() override { Screen().destroyed.push_back(list_.Name); }
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    void SetItemHeight(int) override {}
    // Appended rather than replaced, so a name given twice appears twice.
    void SetAccessibleName(const std::string& name) override { names_.push_back(name); }
    // Applies the change as a native list would: only the rewritten rows it
    // holds take new text, so rows the layer failed to name keep the old.
    void ShowLines(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten) override
    {
        if (failNext_) {
            // As a native list out of room: left empty, the hand-over fails.
            failNext_ = false;
            // The flag is already cleared, so only one hand-over fails. The throw leaves
            // rewritten_ and handOvers_ as the last successful hand-over set them. With no rows
            // held, the next success takes every row from lines, whatever runs it names.
            shown_.clear();
            throw std::runtime_error("the list box cannot hold " + std::to_string(count) + " lines");
        }
        const size_t held = std::min(shown_.size(), count);
        // Each run covers first up to but not including last, and is cut off at held: with 2 rows
        // held, a run of 1 to 4 rewrites row 1 only. The rows beyond arrive through the insert
        // below.
        for (const auto& [first, last] : rewritten)
            for (size_t i = first; i < std::min(last, held); ++i)
                shown_[i] = lines[i];
        // Cuts surplus rows before new ones are added. The insert needs lines to have at least
        // count entries, and adds nothing when the list shrinks or keeps its length.
        shown_.resize(held);
        shown_.insert(shown_.end(), lines.begin() + static_cast<std::ptrdiff_t>(held),
                      lines.begin() + static_cast<std::ptrdiff_t>(count));
        // Kept as it was passed, not cut to the held rows, so tests see exactly what the caller
        // named.
        rewritten_ = rewritten;
        ++handOvers_;
    }
    int GetItemIndex() const override
    {
        // A selection beyond the last row reads as none: with row 4 selected and 3 rows shown this
        // gives -1. The stored index stays, so it counts again if the list grows back past it.
        return itemIndex_ < static_cast<int>(shown_.size()) ? itemIndex_ : -1;
    }
    TListBox& list_;
    TBounds bounds_;
    int itemIndex_ = -1;
    std::vector<std::string> shown_;
    TLineRuns rewritten_;
    std::vector<std::string> names_;
    int handOvers_ = 0;
    // Armed by FailNextHandOver and used up by the next ShowLines.
    bool failNext_ = false;
};
class TFakeWSComboBox : public TWSComboBox {
public:
    explicit TFakeWSComboBox(TComboBox& combo) : combo_(combo) {}
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    void SetAccessibleName(const std::string& name) override { name_ = name; }
    void SetItems(const std::vector<std::string>& items, int itemIndex) override
    {
        // Items and index are replaced together, and the index is not checked against the number
        // of items.
        items_ = items;
        index_ = itemIndex;
    }
    int GetItemIndex() const override { return index_; }
    TComboBox& combo_;
    TBounds bounds_;
    std::string name_;
    std::vector<std::string> items_;
    int index_ = -1;
};
class TFakeWSLabel : public TWSLabel {
public:
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override { text_ = text; }
    void SetFocusControl(TWSControl* control) override { focusControl_ = control; }
    TBounds bounds_;
    std::string text_;
    // Borrowed, and only handed back for comparison; null until a control is set.
    TWSControl* focusControl_ = nullptr;
};

}  // namespace

std::unique_ptr<TWSButton> CreateWSButton(TButton&, TWSWinControl&)
{
    return std::make_unique<TFakeWSButton>();
}
std::unique_ptr<TWSCheckBox> CreateWSCheckBox(TCheckBox&, TWSWinControl&)
{
    return std::make_unique<TFakeWSCheckBox>();
}
std::unique_ptr<TWSComboBox> CreateWSComboBox(TComboBox& comboBox, TWSWinControl&)
{
    return std::make_unique<TFakeWSComboBox>(comboBox);
}
std::unique_ptr<TWSLabel> CreateWSLabel(TLabel&, TWSWinControl&)
{
    return std::make_unique<TFakeWSLabel>();
}
std::unique_ptr<TWSListBox> CreateWSListBox(TListBox& listBox, TWSWinControl&)
{
    return std::make_unique<TFakeWSListBox>(listBox);
}
std::vector<std::string> NativeLines(const TListBox& list)
{
    // Returns a copy, so later hand-overs do not change what a test already holds. Like the
    // readers below, it needs a list that already has its fake handle.
    return static_cast<const TFakeWSListBox*>(list.Handle())->shown_;
}
std::vector<std::string> NativeAccessibleNames(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->names_;
}
int NativeHandOvers(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->handOvers_;
}
TLineRuns NativeRewrittenRuns(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->rewritten_;
}
void FailNextHandOver(TListBox& list)
{
    // The flag belongs to the handle, not to the TListBox, so it is lost if the handle is
    // destroyed first.
    static_cast<TFakeWSListBox*>(list.Handle())->failNext_ = true;
}
void SelectNativeRow(TListBox& list, int row)
{
    // Sets the index silently: the TListBox is not told and sees the row when GetItemIndex is next
    // asked. The row may lie outside the list, which then reads as no selection.
    static_cast<TFakeWSListBox*>(list.Handle())->itemIndex_ = row;
}
std::vector<std::string> NativeItems(const TComboBox& combo)
{
    return static_cast<const TFakeWSComboBox*>(combo.Handle())->items_;
}
std::string NativeAccessibleName(const TComboBox& combo)
{
    return static_cast<const TFakeWSComboBox*>(combo.Handle())->name_;
}
void PickNativeItem(TComboBox& combo, int index)
{
    // Set before Changed, so a handler that asks for the item index gets the new choice. SetItems,
    // by contrast, stores an index without calling Changed.
    static_cast<TFakeWSComboBox*>(combo.Handle())->index_ = index;
    combo.Changed();
}
std::string NativeText(const TLabel& label)
{
    return static_cast<const TFakeWSLabel*>(label.Handle())->text_;
}
const TWSControl* NativeFocusControl(const TLabel& label)
{
    // Gives the handle the label was last linked to, or null if there is none.
    return static_cast<const TFakeWSLabel*>(label.Handle())->focusControl_;
}
