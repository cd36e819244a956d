// The popup menu, the drop-down list, the paint box and the Cancel button
// over the fake widget set: what reaches the native objects and which
// handlers run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/Clipbrd.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

// A form with a list that has a three-line menu: "Copy" (Ctrl+C, enabled
// only with a row selected), a separator and "Open".
struct MenuForm {
    // Clears what earlier tests left on the screen object, which all tests of the process share.
    // The handlers capture this, so a MenuForm has to stay where it was built.
    MenuForm()
    {
        Screen().menus.clear();
        Screen().chooseMenuEntry = nullptr;
        list->Parent = &form;
        list->PopupMenu = menu;
        copy->Caption = "Copy";
        copy->ShortCut = ShortCut('C', scCtrl);
        copy->OnClick = [this] { ran.push_back("Copy"); };
        separator->Caption = "-";
        open->Caption = "Open";
        open->OnClick = [this] { ran.push_back("Open"); };
        // The order of adding gives the indexes the tests choose by: Copy is 0, the separator 1
        // and Open 2.
        for (TMenuItem* item : {copy, separator, open})
            menu->Add(*item);
        // Decides at the moment of the request, so a row selected after construction still counts.
        menu->OnPopup = [this] { copy->Enabled = list->ItemIndex >= 0; };
        list->Items.Add("first");
        list->Items.Add("second");
    }

    // Declared first because the initializers below take its address; the menu comes before its
    // items for the same reason.
    TForm form;
    TListBox* list = new TListBox(&form);
    TPopupMenu* menu = new TPopupMenu(&form);
    TMenuItem* copy = new TMenuItem(menu);
    TMenuItem* separator = new TMenuItem(menu);
    TMenuItem* open = new TMenuItem(menu);
    std::vector<std::string> ran;
};

TEST(PopupMenuTest, TheMenuShowsItsItemsAsTheyAreWhenItOpensAndRunsTheOneChosen)
{
    // chosen is the index of the entry the user picks, or -1 for none. Picking 0 with no row
    // selected runs nothing, since Copy is greyed by then. The separator counts as a valid pick
    // but has no handler, so ran stays empty.
    const struct {
        const char* name;
        int selectedRow;
        int chosen;
        bool copyEnabled;
        std::vector<std::string> ran;
    } cases[] = {
        {"Copy with a row selected", 1, 0, true, {"Copy"}},
        {"Copy with no row: greyed, not run", -1, 0, false, {}},
        {"Open", -1, 2, false, {"Open"}},
        {"the separator", 0, 1, true, {}},
        {"closed without a choice", 0, -1, true, {}},
    };
    for (const auto& c : cases) {
        MenuForm menuForm;
        // Has to come before the menu opens, because OnPopup reads the selection then.
        SelectNativeRow(*menuForm.list, c.selectedRow);
        Screen().chooseMenuEntry = [&](const std::vector<TMenuEntry>&) { return c.chosen; };

        // True means that a menu was shown, not that something was chosen: it is expected for the
        // closed menu too.
        EXPECT_TRUE(menuForm.list->ContextPopup({40, 50})) << c.name;

        ASSERT_EQ(Screen().menus.size(), 1u) << c.name;
        const auto& shown = Screen().menus[0];
        EXPECT_EQ(shown.where, (TPoint{40, 50})) << c.name;
        ASSERT_EQ(shown.entries.size(), 3u) << c.name;
        EXPECT_EQ(shown.entries[0].caption, "Copy") << c.name;
        EXPECT_EQ(shown.entries[0].shortCut, "Ctrl+C") << c.name;
        EXPECT_EQ(shown.entries[0].enabled, c.copyEnabled) << c.name;
        EXPECT_EQ(shown.entries[1].caption, "-") << c.name;
        EXPECT_EQ(menuForm.menu->PopupComponent(), menuForm.list) << c.name;
        EXPECT_EQ(menuForm.ran, c.ran) << c.name;
    }
}

TEST(PopupMenuTest, AShortCutRunsItsEnabledItemOnly)
{
    // No menu is opened here, and an item is enabled unless told otherwise, so "Ctrl+C with none"
    // passes only if PopupShortCut itself runs OnPopup before it looks at Copy. The modifiers must
    // match exactly: an extra Shift or a missing Ctrl finds no item.
    const struct {
        const char* name;
        int selectedRow;
        TShortCut key;
        bool taken;
        std::vector<std::string> ran;
    } cases[] = {
        {"Ctrl+C with a row", 0, ShortCut('C', scCtrl), true, {"Copy"}},
        {"Ctrl+C with none", -1, ShortCut('C', scCtrl), false, {}},
        {"Ctrl+Shift+C", 0, ShortCut('C', scCtrl | scShift), false, {}},
        {"C alone", 0, 'C', false, {}},
    };
    for (const auto& c : cases) {
        MenuForm menuForm;
        SelectNativeRow(*menuForm.list, c.selectedRow);
        EXPECT_EQ(menuForm.list->PopupShortCut(c.key), c.taken) << c.name;
        EXPECT_EQ(menuForm.ran, c.ran) << c.name;
        // A shortcut runs its item without showing the menu.
        EXPECT_TRUE(Screen().menus.empty()) << c.name;
    }
}

TEST(PopupMenuTest, AControlWithoutAMenuLeavesTheRequestToTheToolkit)
{
    TForm form;
    auto* list = new TListBox(&form);
    list->Parent = &form;
    Screen().menus.clear();
    // False tells the caller that nothing here handled the request.
    EXPECT_FALSE(list->ContextPopup({1, 1}));
    EXPECT_FALSE(list->PopupShortCut(ShortCut('C', scCtrl)));
    EXPECT_TRUE(Screen().menus.empty());
}

TEST(PopupMenuTest, AnItemFreedBeforeItsMenuLeavesIt)
{
    MenuForm menuForm;
    // Deleting the item takes it out of the menu, so the count falls from 3 to 2 and Open moves
    // from index 2 to 1, the entry chosen below.
    delete menuForm.separator;
    ASSERT_EQ(menuForm.menu->Count(), 2);
    Screen().chooseMenuEntry = [](const std::vector<TMenuEntry>&) { return 1; };
    menuForm.list->ContextPopup({0, 0});
    EXPECT_EQ(menuForm.ran, (std::vector<std::string>{"Open"}));
}

TEST(ShortCutTest, TextsAreTheOnesMenusShow)
{
    EXPECT_EQ(ShortCutToText(ShortCut('C', scCtrl)), "Ctrl+C");
    // Ctrl is written before Shift, whatever the order of the flags.
    EXPECT_EQ(ShortCutToText(ShortCut('9', scCtrl | scShift)), "Ctrl+Shift+9");
    EXPECT_EQ(ShortCutToText(0), "");
}

TEST(ComboBoxTest, OnlyTheUsersChoiceRunsOnChange)
{
    TForm form;
    auto* combo = new TComboBox(&form);
    int changes = 0;
    combo->OnChange = [&] { ++changes; };
    combo->AccessibleName = "Interface";
    // Lines given before the native list exists go with it.
    combo->SetItems({"eth0", "wlan0"}, 1);
    combo->Parent = &form;
    EXPECT_EQ(NativeItems(*combo), (std::vector<std::string>{"eth0", "wlan0"}));
    EXPECT_EQ(NativeAccessibleName(*combo), "Interface");
    EXPECT_EQ(combo->ItemIndex, 1);

    combo->SetItems({"lo", "eth0", "wlan0"}, 2);
    combo->SetItems({"lo"}, 5);  // out of range: none selected
    EXPECT_EQ(combo->ItemIndex, -1);
    // Three calls of SetItems have changed the lines and the selection by now, and none of them
    // counts as the user's choice.
    EXPECT_EQ(changes, 0);

    PickNativeItem(*combo, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->ItemIndex, 0);
}

TEST(PaintBoxTest, TheCanvasDrawsWithThePenBrushAndFontOfEachCall)
{
    TForm form;
    auto* box = new TPaintBox(&form);
    box->Parent = &form;
    box->OnPaint = [box] {
        TCanvas& canvas = box->Canvas();
        canvas.Brush.Color = clWindow;
        canvas.FillRect({0, 0, 100, 50});
        canvas.Pen.Color = RGB(255, 0, 0);
        canvas.Pen.Style = psSolid;
        canvas.Pen.Width = 2;
        canvas.MoveTo(1, 2);
        canvas.LineTo(30, 40);
        canvas.Polyline({{5, 5}});  // one point draws nothing
        canvas.Font.Color = clGrayText;
        canvas.TextOut(3, 4, "0 s");
    };
    // Setting a pen, brush or font property records nothing by itself; each appears just before
    // the drawing call that uses it. MoveTo only sets the start, so it and LineTo give one
    // polyline. RGB(255, 0, 0) reads 000000ff because red is the lowest byte.
    EXPECT_EQ(PaintNative(*box), (std::vector<std::string>{
                                     "brush ff000005",
                                     "fill 0,0 100,50",
                                     "pen 000000ff solid 2",
                                     "polyline 1,2 30,40",
                                     "font ff000011",
                                     "text 3,4 0 s",
                                 }));
    // The canvas exists only while OnPaint runs.
    EXPECT_THROW(box->Canvas(), std::logic_error);
}

TEST(PaintBoxTest, TheCanvasIsGoneWhenOnPaintThrows)
{
    TForm form;
    auto* box = new TPaintBox(&form);
    box->Parent = &form;
    box->OnPaint = [] { throw std::runtime_error("no picture"); };
    // No report: the exception leaves Paint, as it would leave a backend.
    const std::function<void()> report = EventExceptionReport();
    // The report is shared by the whole process, so the old one is kept and put back below.
    // EXPECT_THROW does not end the test on failure, so the restoring line is reached either way.
    SetEventExceptionReport(nullptr);
    EXPECT_THROW(PaintNative(*box), std::runtime_error);
    SetEventExceptionReport(report);
    EXPECT_THROW(box->Canvas(), std::logic_error);
}

TEST(PaintBoxTest, AccessibleTextsGoToTheNativeBoxOnlyWhenTheyChange)
{
    TForm form;
    auto* box = new TPaintBox(&form);
    // Set before the box has a parent, so the name must be handed over when the native box is
    // made.
    box->AccessibleName = "Traffic graph";
    box->Parent = &form;
    EXPECT_EQ(NativeAccessibleName(*box), "Traffic graph");
    box->AccessibleDescription = "Received: now 0 B/s";
    EXPECT_EQ(NativeAccessibleDescription(*box), "Received: now 0 B/s");
    box->Invalidate();
    // Exactly one, from the call above: changing the accessible texts asks for no repaint.
    EXPECT_EQ(NativeInvalidations(*box), 1);
}

TEST(EscapeTest, EscapeClicksTheShownCancelButtonOnly)
{
    const struct {
        const char* name;
        bool cancel;
        bool visible;
        bool taken;
    } cases[] = {
        {"a shown Cancel button", true, true, true},
        {"a hidden Cancel button", true, false, false},
        {"no Cancel button", false, true, false},
    };
    for (const auto& c : cases) {
        TForm form;
        auto* button = new TButton(&form);
        button->Parent = &form;
        button->Cancel = c.cancel;
        button->Visible = c.visible;
        int clicks = 0;
        button->OnClick = [&] { ++clicks; };
        // The result says whether Escape was used up, and must agree with the click count: a
        // button that is hidden or not marked Cancel leaves the key alone.
        EXPECT_EQ(form.EscapePressed(), c.taken) << c.name;
        EXPECT_EQ(clicks, c.taken ? 1 : 0) << c.name;
    }
}

TEST(ClipboardTest, TextGoesToTheApplicationsClipboard)
{
    Clipboard().SetAsText("a\nb");
    EXPECT_EQ(Screen().clipboard, "a\nb");
    EXPECT_EQ(Clipboard().AsText(), "a\nb");
}

}  // namespace
