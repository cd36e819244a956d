/*
 * Links menu items to a popup menu and runs their handlers, chosen either from the open menu or by
 * shortcut. Menu and item point at each other without the link owning anything, so each destructor
 * undoes it on the other side. Both ways of choosing go through PrepareFor first, so OnPopup can
 * update the items before they are read.
 */
#include "vcl/Menus.h"

#include <algorithm>
#include <stdexcept>

#include "vcl/Controls.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    if (menu_)
        menu_->Remove(*this);
}

void TMenuItem::Click()
{
    if (OnClick)
        RunHandler(OnClick);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), handle_(CreateWSPopupMenu(*this)) {}

TPopupMenu::~TPopupMenu()
{
    // Must come before DestroyComponents: an item destroyed there or later would otherwise call
    // Remove on this menu.
    for (TMenuItem* item : items_)
        item->menu_ = nullptr;
    DestroyComponents();
}

void TPopupMenu::Add(TMenuItem& item)
{
    if (item.menu_)
        throw std::invalid_argument(item.Name + " is in a menu already");
    items_.push_back(&item);
    item.menu_ = this;
}

void TPopupMenu::Remove(TMenuItem& item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), &item), items_.end());
}

void TPopupMenu::PrepareFor(TControl& control)
{
    popupComponent_ = &control;
    if (OnPopup)
        RunHandler(OnPopup);
}

void TPopupMenu::Popup(TControl& control, TPoint where)
{
    if (!control.Handle())
        return;
    PrepareFor(control);
    std::vector<TMenuEntry> entries;
    for (const TMenuItem* item : items_)
        entries.push_back({item->Caption, ShortCutToText(item->ShortCut), item->Enabled});
    // Entries match items_ by position, so the result indexes items_. It is checked again because
    // the items may have changed meanwhile.
    const int chosen = handle_->Popup(entries, *control.Handle(), where);
    // The chosen item's handler may free the menu: nothing here after it.
    if (chosen >= 0 && chosen < Count() && items_[static_cast<size_t>(chosen)]->Enabled)
        items_[static_cast<size_t>(chosen)]->Click();
}

bool TPopupMenu::ShortCutPressed(TControl& control, TShortCut shortCut)
{
    // 0 marks an item without a shortcut and would match the first such item.
    if (shortCut == 0)
        return false;
    PrepareFor(control);
    for (TMenuItem* item : items_) {
        if (item->ShortCut == shortCut && item->Enabled && item->Caption != "-") {
            item->Click();
            return true;
        }
    }
    return false;
}
