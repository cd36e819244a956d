// The lists' menu on the real main window over the fake widget set: which
// lines "Copy" and "Copy All" put on the clipboard, when "Copy" is greyed,
// and which interface "Traffic Graph..." opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"
#include "ui/TrafficGraphForm.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

// Each test builds a fresh TForm1 over a scripted table of three interfaces and acts on its lists
// as a user would. A hook on the fake screen answers each menu with an entry index, so
// ContextPopup opens the menu and gets its choice with no real input. The results are read back
// from what the fake widget set recorded: the menus opened, the clipboard text and the graph
// window. That record is shared by the tests, so SetUp resets the menus and clipboard and TearDown
// takes the hook away.
constexpr int kCopy = 0;
constexpr int kCopyAll = 1;
// The separator "-" counts as an entry and holds index 2.
constexpr int kTrafficGraph = 3;

class ListMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen().menus.clear();
        Screen().clipboard = "untouched";
        tables.Queue(Table({{2, "eth0", 1000, 500}, {3, "eth1", 2000, 700}, {4, "wlan0", 3000, 900}}));
        form = std::make_unique<TForm1>(tables.Fetcher(), tables.Counters([] { return int64_t{0}; }));
    }
    void TearDown() override { Screen().chooseMenuEntry = nullptr; }

    // The user opens the list's menu and chooses `entry`.
    void Choose(TListBox& list, int entry)
    {
        Screen().chooseMenuEntry = [entry](const std::vector<TMenuEntry>&) { return entry; };
        ASSERT_TRUE(list.ContextPopup({10, 10}));
    }

    // Declared before the form, so it is destroyed after the form that was given its fetchers.
    ScriptedTables tables;
    std::unique_ptr<TForm1> form;
};

TEST_F(ListMenuTest, EveryListOpensTheSameFourLines)
{
    for (int page = 1; page <= 9; ++page) {
        Screen().menus.clear();
        // -1 is the index of no entry: only the lines offered matter here.
        Choose(PageList(*form, page), -1);
        ASSERT_EQ(Screen().menus.size(), 1u) << page;
        std::vector<std::string> captions;
        for (const TMenuEntry& entry : Screen().menus[0].entries)
            captions.push_back(entry.caption);
        EXPECT_EQ(captions, (std::vector<std::string>{"Copy", "Copy All", "-", "Traffic Graph..."})) << page;
        EXPECT_EQ(Screen().menus[0].entries[0].shortCut, "Ctrl+C") << page;
    }
}

TEST_F(ListMenuTest, CopyTakesTheSelectedLineAndCopyAllThePage)
{
    const struct {
        const char* name;
        int page;
        // -1 selects no line; anything lower, here -3, means the list's last line, worked out once
        // the list has been read.
        int selected;
        int entry;
        int expectedLine;  // -1: every line; -2: the clipboard untouched
    } cases[] = {
        {"Copy on page 1, line 2", 1, 1, kCopy, 1},       {"Copy on All, its last line", 9, -3, kCopy, -3},
        {"Copy with no line selected", 2, -1, kCopy, -2}, {"Copy All on page 3", 3, -1, kCopyAll, -1},
        {"Copy All on All", 9, 4, kCopyAll, -1},          {"Copy All on an empty page", 5, -1, kCopyAll, -1},
    };
    for (const auto& c : cases) {
        // Without this reset the case with no line selected would find the line copied by the case
        // before it.
        Screen().clipboard = "untouched";
        TListBox& list = PageList(*form, c.page);
        const std::vector<std::string> lines = LinesOf(list);
        const int selected = c.selected < -1 ? static_cast<int>(lines.size()) - 1 : c.selected;
        SelectNativeRow(list, selected);
        Choose(list, c.entry);
        std::string expected = "untouched";
        // Beyond -1 and -2, expectedLine only says that one line is copied; which one comes from
        // `selected`.
        if (c.expectedLine == -1)
            expected = Joined(lines);
        else if (c.expectedLine != -2)
            expected = lines.at(static_cast<size_t>(selected));
        EXPECT_EQ(Screen().clipboard, expected) << c.name;
    }
}

TEST_F(ListMenuTest, CtrlCCopiesTheSelectedLineOnly)
{
    TListBox& list = PageList(*form, 2);
    SelectNativeRow(list, 1);
    EXPECT_TRUE(list.PopupShortCut(ShortCut('C', scCtrl)));
    EXPECT_EQ(Screen().clipboard, "Descr = eth1");
    Screen().clipboard = "untouched";
    SelectNativeRow(list, -1);
    // With no line selected the shortcut is not taken, and the clipboard keeps its text.
    EXPECT_FALSE(list.PopupShortCut(ShortCut('C', scCtrl)));
    EXPECT_EQ(Screen().clipboard, "untouched");
    EXPECT_TRUE(Screen().menus.empty());
}

TEST_F(ListMenuTest, TrafficGraphOpensOneWindowOnThePagesInterface)
{
    // Each case expects another interface than the one before (eth1, eth0, wlan0, eth0), so a
    // choice left over from the last click fails. Page 9, which lists all interfaces, gives the
    // first.
    const struct {
        int page;
        std::string shown;
    } cases[] = {{2, "eth1"}, {9, "eth0"}, {3, "wlan0"}, {1, "eth0"}};
    for (const auto& c : cases) {
        Choose(PageList(*form, c.page), kTrafficGraph);
        ASSERT_NE(form->TrafficGraphForm, nullptr) << c.page;
        EXPECT_TRUE(form->TrafficGraphForm->Showing()) << c.page;
        EXPECT_EQ(std::string(form->TrafficGraphForm->Caption), "Vantrel Traffic Graph");
        EXPECT_EQ(NativeItems(*form->TrafficGraphForm->ComboBox1),
                  (std::vector<std::string>{"eth0", "eth1", "wlan0"}));
        const int shown = form->TrafficGraphForm->ComboBox1->ItemIndex;
        // Stops before a -1, no item chosen, is cast to a huge index below.
        ASSERT_GE(shown, 0) << c.page;
        EXPECT_EQ(NativeItems(*form->TrafficGraphForm->ComboBox1)[static_cast<size_t>(shown)], c.shown)
            << c.page;
    }
    // One window, brought to the front each time.
    EXPECT_EQ(NativeShows(*form->TrafficGraphForm), 4);
}

}  // namespace
