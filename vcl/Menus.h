// Popup menus and their items, with the short cuts that choose an item
// without opening the menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/ShortCut.h"
#include "vcl/WidgetSet.h"

class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    // Leaves its menu.
    ~TMenuItem() override;

    std::string Caption;  // "-" makes a separator
    bool Enabled = true;
    TShortCut ShortCut = 0;
    TNotifyEvent OnClick;

    // Runs OnClick, as choosing the item in its menu or pressing its short
    // cut does.
    void Click();

private:
    friend class TPopupMenu;
    TPopupMenu* menu_ = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Adds the item as the last line; an item is in one menu at most.
    void Add(TMenuItem& item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }

    // Runs before the menu opens or a short cut is looked up, to enable
    // the items for the control it is opened on.
    TNotifyEvent OnPopup;
    // The control the menu was last opened on.
    TControl* PopupComponent() const { return popupComponent_; }

    // Opens the menu over `control` at `where` (as the backend gave it) and
    // runs the chosen item.
    void Popup(TControl& control, TPoint where);
    // Runs the enabled item with that short cut; false when there is none.
    bool ShortCutPressed(TControl& control, TShortCut shortCut);

private:
    friend class TMenuItem;
    void Remove(TMenuItem& item);
    void PrepareFor(TControl& control);

    std::vector<TMenuItem*> items_;
    TControl* popupComponent_ = nullptr;
    std::unique_ptr<TWSPopupMenu> handle_;
};
