// The drop-down list as a person uses it: the arrow keys and a click in
// the dropped list choose a line and report it once; the program's own
// choice reports nothing; Tab reaches it; dropped, it shows all its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "RealInput.h"
#include "WindowTestSupport.h"
#include "WindowText.h"
#include "vcl/StdCtrls.h"

namespace {

// A shown form with a button and a drop-down list of four lines, the second one selected, so that
// both Up and Down have a line to go to. The tests compare what the native control answers with
// ItemIndex and the recorded changes.
struct FormWithComboBox {
    FormWithComboBox()
    {
        form.ClientWidth = 300;
        form.ClientHeight = 200;
        button = new TButton(&form);
        button->Parent = &form;
        button->SetBounds(8, 8, 75, 25);
        combo = new TComboBox(&form);
        combo->Parent = &form;
        combo->SetBounds(8, 40, 200, 21);
        // Set before SetItems, so that a report caused by the program's own choice would be
        // recorded too. The handler keeps this, so the struct must stay where it was built.
        combo->OnChange = [this] { changes.push_back(combo->ItemIndex); };
        combo->SetItems({"eth0", "eth1", "lo", "wlan0"}, 1);
        ShowAndSettle(form);
    }

    // The member hides the helper of the same name, hence the leading colons.
    HWND Native() const { return ::Native(*combo); }

    std::vector<std::string> NativeLines() const
    {
        std::vector<std::string> lines;
        const auto count = static_cast<int>(SendMessageW(Native(), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is told no buffer size: a line must fit in 63 characters and its
            // terminator.
            wchar_t text[64] = {};
            SendMessageW(Native(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            lines.push_back(Utf8(text));
        }
        return lines;
    }

    bool Dropped() const { return SendMessageW(Native(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

    // F4 on the focused box, as a person drops its list: the list's window,
    // or null when it did not drop.
    HWND DropWithF4()
    {
        FocusOn(form, Native());
        Press({VK_F4, {}});
        COMBOBOXINFO info{};
        // GetComboBoxInfo fails unless the size is filled in first.
        info.cbSize = sizeof info;
        if (!Dropped() || !GetComboBoxInfo(Native(), &info))
            return nullptr;
        // The dropped list is a window of its own, which answers the LB_ messages and has its own
        // client coordinates.
        return info.hwndList;
    }

    TForm form;
    TButton* button = nullptr;
    TComboBox* combo = nullptr;
    std::vector<int> changes;  // ItemIndex at each OnChange
};

TEST(ComboBoxTest, SetItemsShowsTheLinesAndSelectsWithoutOnChange)
{
    FormWithComboBox window;
    EXPECT_EQ(window.NativeLines(), (std::vector<std::string>{"eth0", "eth1", "lo", "wlan0"}));
    EXPECT_EQ(window.combo->ItemIndex, 1);
    EXPECT_EQ(TextOf(window.Native()), "eth1");
    // The last line, none and the first: 3 must show "d", -1 an empty field, 0 "a".
    for (int index : {3, -1, 0}) {
        window.combo->SetItems({"a", "b", "c", "d"}, index);
        Settle();
        EXPECT_EQ(window.combo->ItemIndex, index);
        EXPECT_EQ(TextOf(window.Native()), index < 0 ? "" : std::string(1, static_cast<char>('a' + index)));
    }
    EXPECT_EQ(window.changes, std::vector<int>{}) << "the program's choice ran OnChange";
}

TEST(ComboBoxTest, TheUsersChoiceRunsOnChangeOnceEach)
{
    struct Case {
        const char* name;
        std::vector<Keys> keys;
        std::vector<int> changes;
    };
    const std::vector<Case> cases{
        {"Down", {{VK_DOWN, {}}}, {2}},
        {"Up", {{VK_UP, {}}}, {0}},
        {"Down at the last line", {{VK_DOWN, {}}, {VK_DOWN, {}}, {VK_DOWN, {}}}, {2, 3}},
        {"dropped by F4, Down, Enter", {{VK_F4, {}}, {VK_DOWN, {}}, {VK_RETURN, {}}}, {2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FormWithComboBox window;
        FocusOn(window.form, window.Native());
        for (const Keys& keys : test.keys)
            Press(keys);
        EXPECT_FALSE(window.Dropped());
        EXPECT_EQ(window.changes, test.changes);
        // Reading back() needs at least one expected change in each case.
        EXPECT_EQ(window.combo->ItemIndex, test.changes.back()) << "the line chosen last";
    }
}

TEST(ComboBoxTest, AClickOnALineOfTheDroppedListChoosesIt)
{
    FormWithComboBox window;
    const HWND dropped = window.DropWithF4();
    ASSERT_NE(dropped, nullptr);
    RECT row{};
    // The rectangle of "wlan0" is in the list's client coordinates, so its middle is turned into a
    // screen point before the click.
    SendMessageW(dropped, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
    POINT middle{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(dropped, &middle);
    ClickAt(middle, false);
    EXPECT_FALSE(window.Dropped());
    EXPECT_EQ(window.combo->ItemIndex, 3);
    EXPECT_EQ(window.changes, std::vector<int>{3});
}

// Eight lines, as many interfaces as a read shows, though the form gives
// the box the height of its closed field only.
TEST(ComboBoxTest, DroppedItShowsEveryLine)
{
    FormWithComboBox window;
    window.combo->SetItems({"1", "2", "3", "4", "5", "6", "7", "8"}, 0);
    const HWND dropped = window.DropWithF4();
    ASSERT_NE(dropped, nullptr);
    RECT list{};
    GetClientRect(dropped, &list);
    const auto rowHeight = static_cast<int>(SendMessageW(dropped, LB_GETITEMHEIGHT, 0, 0));
    // A client rectangle starts at 0, so its bottom is the height: rows of 16 pixels would need at
    // least 128.
    EXPECT_GE(list.bottom, 8 * rowHeight)
        << "the dropped list shows " << list.bottom << " pixels, rows of " << rowHeight;
    Press({VK_ESCAPE, {}});
    EXPECT_FALSE(window.Dropped());
}

TEST(ComboBoxTest, TabReachesIt)
{
    FormWithComboBox window;
    // The button is created before the box, so a single Tab from it must land on the box.
    FocusOn(window.form, ::Native(*window.button));
    Press({VK_TAB, {}});
    EXPECT_EQ(GetFocus(), window.Native());
}

}  // namespace
