/*
 * Builds a popup menu that copies one or all rows of a list box, or opens a graph for it. One menu
 * can serve several lists: AttachTo only points a list at it, and the handlers ask List() which
 * one the menu was opened on. They therefore need a popup component that is a list box.
 */
#include "ui/ListMenu.h"

#include <stdexcept>
#include <utility>

#include "vcl/Clipbrd.h"

TListMenu::TListMenu(TComponent* owner, std::function<void(TListBox& list)> openGraph)
    : TPopupMenu(owner), openGraph_(std::move(openGraph))
{
    Name = "ListMenu";
    Copy1 = AddItem("Copy1", "Copy", [this] { Copy1Click(); });
    Copy1->ShortCut = ShortCut('C', scCtrl);
    CopyAll1 = AddItem("CopyAll1", "Copy All", [this] { CopyAll1Click(); });
    N1 = AddItem("N1", "-", nullptr);
    TrafficGraph1 = AddItem("TrafficGraph1", "Traffic Graph...", [this] { TrafficGraph1Click(); });
    OnPopup = [this] { ListMenuPopup(); };
}

TMenuItem* TListMenu::AddItem(const std::string& name, const std::string& caption, TNotifyEvent onClick)
{
    auto* item = new TMenuItem(this);
    item->Name = name;
    item->Caption = caption;
    item->OnClick = std::move(onClick);
    Add(*item);
    return item;
}

void TListMenu::AttachTo(TListBox& list)
{
    list.PopupMenu = this;
}

TListBox& TListMenu::List() const
{
    auto* list = dynamic_cast<TListBox*>(PopupComponent());
    // The cast also gives null when there is no popup component, so both cases end here.
    if (!list)
        throw std::logic_error("the list menu was opened on no list");
    return *list;
}

void TListMenu::ListMenuPopup()
{
    Copy1->Enabled = List().ItemIndex >= 0;
}

void TListMenu::Copy1Click()
{
    const TListBox& list = List();
    const int row = list.ItemIndex;
    // Without a selected row the clipboard keeps its content.
    if (row < 0 || row >= list.Items.Count)
        return;
    Clipboard().SetAsText(list.Items[row]);
}

void TListMenu::CopyAll1Click()
{
    const TListBox& list = List();
    std::string text;
    for (int row = 0; row < list.Items.Count; ++row) {
        // Line breaks go between rows only: rows a and b give "a\nb", and an empty list gives
        // empty text.
        if (row > 0)
            text += '\n';
        text += list.Items[row];
    }
    Clipboard().SetAsText(text);
}

void TListMenu::TrafficGraph1Click()
{
    if (openGraph_)
        openGraph_(List());
}
