// The context menu of the window's lists: copying their lines and opening
// the traffic graph.
#pragma once

#include <functional>
#include <string>

#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

class TListMenu : public TPopupMenu {
public:
    // `openGraph` opens the traffic graph for the list the menu was opened
    // on.
    TListMenu(TComponent* owner, std::function<void(TListBox& list)> openGraph);

    // Opens on the list and takes its short cuts.
    void AttachTo(TListBox& list);

    TMenuItem* Copy1 = nullptr;
    TMenuItem* CopyAll1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* TrafficGraph1 = nullptr;

private:
    void ListMenuPopup();
    // The selected line.
    void Copy1Click();
    // Every line of the list, in order.
    void CopyAll1Click();
    void TrafficGraph1Click();

    TListBox& List() const;
    TMenuItem* AddItem(const std::string& name, const std::string& caption, TNotifyEvent onClick);

    std::function<void(TListBox& list)> openGraph_;
};
