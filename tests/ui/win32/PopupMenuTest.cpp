// A list's popup menu as a person opens and uses it: a right-click on the
// list, the Menu key and Shift+F10 open it where Windows users expect it,
// showing its items with their short cuts and the greyed ones greyed;
// Escape closes it, a click on an item runs that item, and Ctrl+C in the
// list runs the item with that short cut. A click on a row selects it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "PopupMenuWatch.h"
#include "RealInput.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace {

// A form with a list whose menu copies, as the window's lists do, and a
// button without a menu.
struct ListWithMenu {
    ListWithMenu()
    {
        form.ClientWidth = 320;
        form.ClientHeight = 220;
        list = new TListBox(&form);
        list->Parent = &form;
        list->SetBounds(8, 8, 200, 160);
        button = new TButton(&form);
        button->Parent = &form;
        button->SetBounds(220, 8, 90, 25);
        menu = new TPopupMenu(&form);
        Add("Copy", ShortCut('C', scCtrl));
        Add("Copy All", 0);
        Add("-", 0);
        Add("Graph...", 0);
        // "Copy" needs a selected line.
        menu->OnPopup = [this] { menu->Items(0)->Enabled = list->ItemIndex >= 0; };
        list->PopupMenu = menu;
        Refill(*list, {"one", "two", "three", "four"});
        ShowAndSettle(form);
    }

    void Add(const std::string& caption, TShortCut shortCut)
    {
        auto* item = new TMenuItem(menu);
        item->Caption = caption;
        item->ShortCut = shortCut;
        item->OnClick = [this, caption] { ran.push_back(caption); };
        menu->Add(*item);
    }

    // The middle of `row` on the screen, and its bottom left.
    POINT RowMiddle(int row) const { return RowPoint(row, true); }
    POINT RowBottomLeft(int row) const { return RowPoint(row, false); }

    POINT RowPoint(int row, bool middle) const
    {
        RECT rect{};
        SendMessageW(Native(*list), LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rect));
        POINT point = middle ? POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}
                             : POINT{rect.left, rect.bottom};
        ClientToScreen(Native(*list), &point);
        return point;
    }

    POINT ListTopLeft() const
    {
        POINT point{0, 0};
        ClientToScreen(Native(*list), &point);
        return point;
    }

    TForm form;
    TListBox* list = nullptr;
    TButton* button = nullptr;
    TPopupMenu* menu = nullptr;
    std::vector<std::string> ran;
};

// Asks for the menu, a click with the pointer over row 1; returns where
// the menu's top left belongs.
POINT Open(ListWithMenu& window, Opening way)
{
    AskForMenu(window.form, Native(*window.list), way, window.RowMiddle(1));
    if (way == Opening::RightClick)
        return window.RowMiddle(1);
    const int selected = window.list->ItemIndex;
    return selected >= 0 ? window.RowBottomLeft(selected) : window.ListTopLeft();
}

std::string Where(const POINT& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

TEST(PopupMenuTest, EachWayOpensTheMenuOfTheListWhereExpectedAndEscapeClosesIt)
{
    for (const OpeningCase& opening : kOpenings) {
        for (int selected : {-1, 2}) {
            SCOPED_TRACE(std::string(opening.name) +
                         (selected < 0 ? ", no line selected" : ", line 2 selected"));
            ListWithMenu window;
            if (selected >= 0)
                ClickAt(window.RowMiddle(selected), false);
            ASSERT_EQ(window.list->ItemIndex, selected);
            const PopupMenuWatch watch(CloseWithEscape());
            const POINT expected = Open(window, opening.way);
            ASSERT_EQ(watch.seen().size(), 1u) << "the menu did not open once";
            const std::vector<std::string> entries{selected < 0 ? "Copy\tCtrl+C (greyed)" : "Copy\tCtrl+C",
                                                   "Copy All", "-", "Graph..."};
            EXPECT_EQ(watch.seen()[0].entries, entries);
            const RECT& frame = watch.seen()[0].frame;
            EXPECT_EQ(Where({frame.left, frame.top}), Where(expected)) << "the menu's top left";
            EXPECT_TRUE(window.ran.empty()) << "Escape ran " << window.ran.front();
            EXPECT_EQ(GetFocus(), Native(*window.list)) << "the focus did not come back to the list";
        }
    }
}

TEST(PopupMenuTest, AClickOnAnItemRunsThatItem)
{
    const std::vector<std::pair<int, std::string>> items{{0, "Copy"}, {1, "Copy All"}, {3, "Graph..."}};
    for (const OpeningCase& opening : kOpenings) {
        for (const auto& [index, caption] : items) {
            SCOPED_TRACE(std::string(opening.name) + ", " + caption);
            ListWithMenu window;
            ClickAt(window.RowMiddle(0), false);
            const PopupMenuWatch watch(ClickItem(index));
            Open(window, opening.way);
            ASSERT_EQ(watch.seen().size(), 1u) << "the menu did not open once";
            EXPECT_EQ(window.ran, std::vector<std::string>{caption});
        }
    }
}

TEST(PopupMenuTest, CtrlCInTheListRunsTheItemWithThatShortCutWhenItIsEnabled)
{
    struct Case {
        const char* name;
        int selected;    // -1: none
        bool onTheList;  // else on the button, which has no menu
        Keys keys;
        std::vector<std::string> ran;
    };
    const std::vector<Case> cases{
        {"Ctrl+C on a selected line", 1, true, {'C', {VK_CONTROL}}, {"Copy"}},
        {"Ctrl+C with no line selected", -1, true, {'C', {VK_CONTROL}}, {}},
        {"C without Ctrl", 1, true, {'C', {}}, {}},
        {"Ctrl+Shift+C", 1, true, {'C', {VK_CONTROL, VK_SHIFT}}, {}},
        {"Ctrl+C on the button", 1, false, {'C', {VK_CONTROL}}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ListWithMenu window;
        if (test.selected >= 0)
            ClickAt(window.RowMiddle(test.selected), false);
        FocusOn(window.form, Native(test.onTheList ? static_cast<TControl&>(*window.list) : *window.button));
        Press(test.keys);
        EXPECT_EQ(window.ran, test.ran);
    }
}

TEST(PopupMenuTest, AClickOnARowSelectsItAndItemIndexSaysWhich)
{
    ListWithMenu window;
    EXPECT_EQ(window.list->ItemIndex, -1);
    for (int row : {2, 0, 3}) {
        ClickAt(window.RowMiddle(row), false);
        EXPECT_EQ(window.list->ItemIndex, row);
    }
}

}  // namespace
