/*
 * Keeps the settings of these controls in the class library and carries them to the native
 * objects. Setters store a value and pass it on if Handle() gives a native object; CreateHandle or
 * HandleCreated gives a new one what was set earlier. What the user can change, such as a tick or
 * the selected row, is read from the native object while there is one. The lines of a list box
 * take a longer way: TStrings gathers them, works out which rows differ and has its TListBox hand
 * those over.
 */
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "vcl/FormProperty.h"
#include "vcl/Menus.h"

void TButtonControl::Clicked()
{
    if (OnClick)
        RunHandler(OnClick);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {}

void TButton::Click()
{
    Clicked();
}

bool TButton::ReadProperty(const TFormProperty& property)
{
    // The comma expression stores the value and then returns true, which tells the caller that the
    // property was taken.
    if (property.Name() == "OnClick")
        return OnClick = property.Method(), true;
    if (property.Name() == "Cancel")
        return Cancel = property.Bool(), true;
    return TButtonControl::ReadProperty(property);
}

std::unique_ptr<TWSControl> TButton::CreateHandle(TWinControl& parent)
{
    return CreateWSButton(*this, *parent.WinHandle());
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {}

void TCheckBox::Click()
{
    // Reads the present state through GetChecked and writes the opposite through SetChecked.
    // Setting the box runs no handler, so Clicked has to follow, and OnClick then sees the new
    // state.
    Checked = !Checked;
    Clicked();
}

bool TCheckBox::ReadProperty(const TFormProperty& property)
{
    if (property.Name() == "OnClick")
        return OnClick = property.Method(), true;
    if (property.Name() == "Checked")
        return Checked = property.Bool(), true;
    return TButtonControl::ReadProperty(property);
}

std::unique_ptr<TWSControl> TCheckBox::CreateHandle(TWinControl& parent)
{
    auto handle = CreateWSCheckBox(*this, *parent.WinHandle());
    // Handle() cannot give this box yet, as it is still held by the local pointer, so the stored
    // state is passed directly.
    handle->SetChecked(checked_);
    return handle;
}

bool TCheckBox::GetChecked() const
{
    // A user's click changes the native box but not checked_, which holds only what SetChecked
    // last stored.
    const auto* handle = static_cast<const TWSCheckBox*>(Handle());
    return handle ? handle->GetChecked() : checked_;
}

void TCheckBox::SetChecked(bool checked)
{
    checked_ = checked;
    if (auto* handle = static_cast<TWSCheckBox*>(Handle()))
        handle->SetChecked(checked);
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
    // After Clear, lines_ still holds the old strings past count_, so a refill compares each new
    // line with the one formerly in its row. With A, B, C shown, an update that clears and adds A,
    // X, C marks only row 1.
    if (count_ < lines_.size()) {
        std::string& slot = lines_[count_];
        if (slot != line) {
            slot.assign(line);
            // rewritten_ has one flag for each shown row; a slot from shownCount_ on has none and
            // reaches the native list as an added row.
            if (count_ < shownCount_)
                rewritten_[count_] = true;
        }
    } else
        lines_.push_back(line);
    ++count_;
    ShowIfNotUpdating();
}

void TStrings::Clear()
{
    count_ = 0;
    ShowIfNotUpdating();
}

std::string TStrings::Get(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= count_)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return lines_[static_cast<size_t>(index)];
}

void TStrings::CloseAbandonedUpdate()
{
    if (updateDepth_ == 0)
        return;
    // Drops all open levels at once, since the EndUpdate calls that were skipped will not come.
    updateDepth_ = 0;
    ShowIfNotUpdating();
}

void TStrings::ShowIfNotUpdating()
{
    if (updateDepth_ == 0)
        ShowIfChanged();
}

void TStrings::ShowIfChanged()
{
    TLineRuns runs;
    // A full resend is the single run [0, count_). An empty list gives no run but is still handed
    // over, so that the native list is emptied.
    if (resendAll_) {
        if (count_ > 0)
            runs.emplace_back(0, count_);
    } else {
        // Only rows present both before and now can be rewritten; the new count alone tells of
        // rows added or removed at the end. Flags false, true, true, false become the one run [1,
        // 3).
        const size_t held = std::min(count_, shownCount_);
        for (size_t i = 0; i < held;) {
            if (!rewritten_[i]) {
                ++i;
                continue;
            }
            const size_t first = i;
            while (i < held && rewritten_[i])
                ++i;
            runs.emplace_back(first, i);
        }
        if (runs.empty() && count_ == shownCount_)
            return;
    }
    // If the native list fails to take them, it may hold anything.
    ShowAllAgain();
    owner_.ShowLines(runs);
    // Reached only if the hand-over did not throw; otherwise resendAll_ stays set for the next
    // attempt. Without a native list the lines count as shown too, which HandleCreated makes good.
    shownCount_ = count_;
    rewritten_.assign(shownCount_, false);
    resendAll_ = false;
}

TListBox::TListBox(TComponent* owner) : TControl(owner), Items(*this) {}

std::unique_ptr<TWSControl> TListBox::CreateHandle(TWinControl& parent)
{
    return CreateWSListBox(*this, *parent.WinHandle());
}

void TListBox::HandleCreated()
{
    auto* handle = static_cast<TWSListBox*>(Handle());
    handle->SetItemHeight(itemHeight_);
    if (!accessibleName_.empty())
        handle->SetAccessibleName(accessibleName_);
    // Without this, lines added before the native list existed would pass for shown and be held
    // back. The direct call to ShowIfChanged fills the new list even while an update is open.
    Items.ShowAllAgain();
    Items.ShowIfChanged();
}

void TListBox::CloseAbandonedUpdates()
{
    Items.CloseAbandonedUpdate();
    TControl::CloseAbandonedUpdates();
}

bool TListBox::ContextPopup(TPoint where)
{
    if (!PopupMenu)
        return false;
    PopupMenu->Popup(*this, where);
    return true;
}

bool TListBox::PopupShortCut(TShortCut shortCut)
{
    return PopupMenu && PopupMenu->ShortCutPressed(*this, shortCut);
}

bool TListBox::ReadProperty(const TFormProperty& property)
{
    if (property.Name() == "ItemHeight") {
        const int height = property.Int();
        // Checked before the assignment, so that a bad height is reported through the property and
        // not first by the exception of SetItemHeight.
        if (height <= 0)
            property.Fail("ItemHeight must be positive");
        return ItemHeight = height, true;
    }
    return TControl::ReadProperty(property);
}

void TListBox::SetItemHeight(int height)
{
    if (height <= 0)
        throw std::invalid_argument("a list box's item height must be positive");
    itemHeight_ = height;
    if (auto* handle = static_cast<TWSListBox*>(Handle()))
        handle->SetItemHeight(height);
}

void TListBox::SetAccessibleName(std::string name)
{
    accessibleName_ = std::move(name);
    if (auto* handle = static_cast<TWSListBox*>(Handle()))
        handle->SetAccessibleName(accessibleName_);
}

void TListBox::ShowLines(const TLineRuns& rewritten)
{
    // count_ goes along because lines_ may hold leftover strings beyond it that must not be shown.
    if (auto* handle = static_cast<TWSListBox*>(Handle()))
        handle->ShowLines(Items.lines_, Items.count_, rewritten);
}

int TListBox::GetItemIndex() const
{
    const auto* handle = static_cast<const TWSListBox*>(Handle());
    return handle ? handle->GetItemIndex() : -1;
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner) {}

void TComboBox::Changed()
{
    if (OnChange)
        RunHandler(OnChange);
}

void TComboBox::SetItems(std::vector<std::string> items, int itemIndex)
{
    items_ = std::move(items);
    // The sign is tested before the cast, which would turn -1 into a huge index. With three items,
    // 2 is kept, while 3 and -1 both mean no selection.
    itemIndex_ = itemIndex >= 0 && static_cast<size_t>(itemIndex) < items_.size() ? itemIndex : -1;
    if (auto* handle = ComboHandle())
        handle->SetItems(items_, itemIndex_);
}

int TComboBox::GetItemIndex() const
{
    const auto* handle = ComboHandle();
    // The user's choice is not copied to itemIndex_, so that field serves only until the native
    // list exists.
    return handle ? handle->GetItemIndex() : itemIndex_;
}

void TComboBox::SetAccessibleName(std::string name)
{
    accessibleName_ = std::move(name);
    if (auto* handle = ComboHandle())
        handle->SetAccessibleName(accessibleName_);
}

bool TComboBox::ReadProperty(const TFormProperty& property)
{
    if (property.Name() == "OnChange")
        return OnChange = property.Method(), true;
    // The one style there is: a list to pick from, no text to type.
    if (property.Name() == "Style")
        return property.Only("csDropDownList"), true;
    return TControl::ReadProperty(property);
}

std::unique_ptr<TWSControl> TComboBox::CreateHandle(TWinControl& parent)
{
    return CreateWSComboBox(*this, *parent.WinHandle());
}

void TComboBox::HandleCreated()
{
    ComboHandle()->SetAccessibleName(accessibleName_);
    ComboHandle()->SetItems(items_, itemIndex_);
}

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

std::unique_ptr<TWSControl> TLabel::CreateHandle(TWinControl& parent)
{
    return CreateWSLabel(*this, *parent.WinHandle());
}

void TLabel::HandleCreated()
{
    if (focusControl_ && focusControl_->Handle())
        static_cast<TWSLabel*>(Handle())->SetFocusControl(focusControl_->Handle());
}

void TLabel::SetFocusControl(TControl* control)
{
    focusControl_ = control;
    // A null control is passed on to clear the link, whereas a control that has no native object
    // yet is only remembered in focusControl_.
    if (Handle() && (!control || control->Handle()))
        static_cast<TWSLabel*>(Handle())->SetFocusControl(control ? control->Handle() : nullptr);
}

bool TLabel::ReadProperty(const TFormProperty& property)
{
    if (property.Name() != "FocusControl")
        return TControl::ReadProperty(property);
    // The control may come later in the description.
    const std::string name = property.Identifier();
    // The lambda runs after this method has returned, so it holds its own copies of property and
    // name; the label itself is held by pointer and must still exist then.
    property.AfterRead([this, property, name] {
        // dynamic_cast gives null for a null pointer as well as for a component that is no
        // TControl, so both end in Fail.
        auto* control = dynamic_cast<TControl*>(Owner()->FindComponent(name));
        if (!control)
            property.Fail(name + " is no control of the form");
        FocusControl = control;
    });
    return true;
}
