// Buttons, the check box, the list box, the drop-down list and the label.
#pragma once

#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/ShortCut.h"

class TPopupMenu;

// What buttons and check boxes share: a click that runs OnClick.
class TButtonControl : public TControl {
public:
    using TControl::TControl;

    TNotifyEvent OnClick;
    // Called by the widget set on a user's click, after the control did
    // what a click does to it (a check box is toggled already); for a check
    // box, once for every change of its state that the program did not make
    // through Checked, however it came (a click, a key, an assistive
    // technology's toggle, another program's message).
    void Clicked();
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* owner);

    // Runs OnClick, as a user's click does, so code can press the button
    // (TForm::EscapePressed presses the Cancel one).
    void Click();

    bool ReadProperty(const TFormProperty& property) override;

    // Escape clicks it (TForm::EscapePressed).
    bool Cancel = false;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* owner);

    // Toggles the box and then runs OnClick, in the order a user's click
    // does, so code can click it as the user would.
    void Click();

    bool ReadProperty(const TFormProperty& property) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;

private:
    bool GetChecked() const;
    void SetChecked(bool checked);
    bool checked_ = false;  // until the native box exists

public:
    // Setting it from code does not run OnClick.
    TProperty<TCheckBox, bool, &TCheckBox::GetChecked, &TCheckBox::SetChecked> Checked{this};
};

class TListBox;

// The lines of a list box. BeginUpdate and EndUpdate nest; inside them Clear
// and Add only gather the new lines, and the outermost EndUpdate hands them
// to the native list in one go, so a refill repaints the list at most once
// and not at all when no line changed. Outside them each call shows at once.
// Reading gives the lines as added, inside a bracket too.
class TStrings {
public:
    void BeginUpdate();
    void EndUpdate();
    void Add(const std::string& line);
    void Clear();

    std::string operator[](int index) const { return Get(index); }

private:
    friend class TListBox;
    explicit TStrings(TListBox& owner);
    int GetCount() const { return static_cast<int>(count_); }
    // Throws std::out_of_range for an index outside [0, Count).
    std::string Get(int index) const;
    // An exception left a handler between BeginUpdate and EndUpdate: ends
    // the update and shows the lines gathered, so the list does not stay
    // frozen on what it showed before.
    void CloseAbandonedUpdate();
    void ShowIfNotUpdating();
    // Hands the native list what changed since it was last given the lines,
    // if anything did.
    void ShowIfChanged();
    // The native list may differ anywhere (new, or a hand-over failed): the
    // next hand-over gives it every line.
    void ShowAllAgain() { resendAll_ = true; }

    TListBox& owner_;
    std::vector<std::string> lines_;  // slots are reused by the next refill
    size_t count_ = 0;
    // What the native list was last given: a refill that ends where it
    // started (the same lines again, as most refreshes are) is not handed
    // on, and one that rewrote some of its lines hands on just those.
    size_t shownCount_ = 0;
    std::vector<bool> rewritten_;  // of the slots below shownCount_
    bool resendAll_ = true;
    int updateDepth_ = 0;

public:
    TReadOnlyProperty<TStrings, int, &TStrings::GetCount> Count{this};
    TIndexedProperty<TStrings, std::string, &TStrings::Get> Strings{this};
};

// A list of text lines, 8-bit text in the system's code page.
class TListBox : public TControl {
public:
    explicit TListBox(TComponent* owner);

    TStrings Items;
    void Clear() { Items.Clear(); }

    // The toolkits draw off screen already; kept as the form sets it.
    bool DoubleBuffered = false;

    // The menu a right-click, the Menu key or Shift+F10 opens on the list,
    // whose short cuts work while the list has the focus. Only the list
    // has one: it is the one control whose native object offers its menu.
    TPopupMenu* PopupMenu = nullptr;
    // Called by the widget set when the user asks for the list's menu:
    // opens it at `where` (the screen, in the backend's pixels); false when
    // the list has none.
    bool ContextPopup(TPoint where);
    // Called by the widget set on a key with modifiers while the list has
    // the focus; true when an item of its menu took it.
    bool PopupShortCut(TShortCut shortCut);

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;
    void HandleCreated() override;

public:
    void CloseAbandonedUpdates() override;
    bool ReadProperty(const TFormProperty& property) override;

private:
    friend class TStrings;
    int GetItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    int GetItemIndex() const;
    std::string GetAccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);
    void ShowLines(const TLineRuns& rewritten);

    int itemHeight_ = 13;
    std::string accessibleName_;

public:
    TProperty<TListBox, int, &TListBox::GetItemHeight, &TListBox::SetItemHeight> ItemHeight{this};
    // The row the user selected, -1 for none.
    TReadOnlyProperty<TListBox, int, &TListBox::GetItemIndex> ItemIndex{this};
    // What screen readers call the list (the window names each after its
    // page); set before the list has a parent, it goes with the native list.
    TProperty<TListBox, std::string, &TListBox::GetAccessibleName, &TListBox::SetAccessibleName>
        AccessibleName{this};
};

// A drop-down list of lines the user picks one of.
class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner);
    // Runs when the user picks a line, not when the program sets one.
    TNotifyEvent OnChange;
    // Called by the widget set on the user's choice: runs OnChange.
    void Changed();

    // Replaces the lines and selects `itemIndex` of them (-1: none).
    void SetItems(std::vector<std::string> items, int itemIndex);
    const std::vector<std::string>& Items() const { return items_; }

    bool ReadProperty(const TFormProperty& property) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;
    void HandleCreated() override;

private:
    int GetItemIndex() const;
    std::string GetAccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);
    TWSComboBox* ComboHandle() const { return static_cast<TWSComboBox*>(Handle()); }
    std::vector<std::string> items_;
    int itemIndex_ = -1;  // until the native list exists
    std::string accessibleName_;

public:
    TReadOnlyProperty<TComboBox, int, &TComboBox::GetItemIndex> ItemIndex{this};
    TProperty<TComboBox, std::string, &TComboBox::GetAccessibleName, &TComboBox::SetAccessibleName>
        AccessibleName{this};
};

// A caption; a screen reader reads it where it stands.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    bool ReadProperty(const TFormProperty& property) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;
    void HandleCreated() override;

private:
    TControl* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* control);
    TControl* focusControl_ = nullptr;

public:
    // The control the label names (a drop-down list beside it).
    TProperty<TLabel, TControl*, &TLabel::GetFocusControl, &TLabel::SetFocusControl> FocusControl{this};
};
