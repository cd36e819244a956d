// The window driven as a person drives it: keys and the mouse wheel go in
// through SendInput, the system's input path, to whatever has the focus,
// and the message loop of the class library takes them from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "RealInput.h"
#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "vcl/win32/Win32Windows.h"

namespace {

class RealInputTest : public ShownFormTest {};

std::string NameOf(HWND window, const TForm1& form)
{
    const std::vector<std::pair<const TControl*, std::string>> names{
        {form.Button1, "Update"},          {form.PageControl1, "the tab row"}, {form.Button2, "Close"},
        {form.CheckBox1, "Sort By Index"}, {form.Button3, "Reset MAX"},
    };
    for (const auto& [control, name] : names) {
        if (Native(*control) == window)
            return name;
    }
    for (int page = 1; page <= 9; ++page) {
        if (Native(PageList(form, page)) == window)
            return "the list of " + std::string(Sheet(form, page).Caption);
    }
    return window ? "another window" : "nothing";
}

// The push buttons drawn with the default button's frame, the one Enter
// presses.
std::vector<std::string> FramedButtons(const TForm1& form)
{
    std::vector<std::string> framed;
    for (const TControl* button : {form.Button1, form.Button2, form.Button3}) {
        if ((GetWindowLongW(Native(*button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            framed.push_back(NameOf(Native(*button), form));
    }
    return framed;
}

// Only a focused push button has the frame: Enter presses nothing else.
std::vector<std::string> FrameWanted(const TForm1& form)
{
    HWND focus = GetFocus();
    for (const TControl* button : {form.Button1, form.Button2, form.Button3}) {
        if (Native(*button) == focus)
            return {NameOf(focus, form)};
    }
    return {};
}

TEST_F(RealInputTest, TabAndShiftTabGoRoundInTheFormsOrderAndTheFrameGoesAlong)
{
    tables.Queue(Table({{2, "eth0", 1, 1}, {3, "eth1", 1, 1}}));
    const auto form = MakeShownForm();
    const std::vector<std::string> order{"Update", "the tab row",   "the list of All",
                                         "Close",  "Sort By Index", "Reset MAX"};
    FocusOn(*form, Native(*form->Button1));
    std::vector<std::string> forward{NameOf(GetFocus(), *form)};
    for (size_t i = 0; i < order.size(); ++i) {
        Press({VK_TAB, {}});
        forward.push_back(NameOf(GetFocus(), *form));
        EXPECT_EQ(FramedButtons(*form), FrameWanted(*form)) << "on " << forward.back();
    }
    std::vector<std::string> expected = order;
    expected.push_back(order.front());
    EXPECT_EQ(forward, expected);

    std::vector<std::string> backward{NameOf(GetFocus(), *form)};
    for (size_t i = 0; i < order.size(); ++i) {
        Press({VK_TAB, {VK_SHIFT}});
        backward.push_back(NameOf(GetFocus(), *form));
        EXPECT_EQ(FramedButtons(*form), FrameWanted(*form)) << "on " << backward.back();
    }
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(backward, expected);
}

// Waits until `window` is the foreground window and active.
bool Activated(HWND window)
{
    return WaitUntil([window] { return GetForegroundWindow() == window && GetActiveWindow() == window; },
                     3000);
}

// What takes the form out of use for a while and gives it back, as a
// person does it: the window menu's Minimize and Restore, and another
// program's window in front and then the form again.
struct Interruption {
    const char* name;
    void (*apply)(HWND form);
};

void MinimiseAndRestore(HWND form)
{
    // What the window menu (Alt+Space N, Alt+Space R) sends.
    SendMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Settle();
    EXPECT_TRUE(IsIconic(form));
    SendMessageW(form, WM_SYSCOMMAND, SC_RESTORE, 0);
    Settle();
    EXPECT_FALSE(IsIconic(form));
}

void AnotherWindowAndBack(HWND form)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    EXPECT_TRUE(Activated(other)) << "the other window never came in front";
    Settle();
    SetForegroundWindow(form);
    EXPECT_TRUE(Activated(form)) << "the form never came in front again";
    Settle();
    DestroyWindow(other);
    Settle();
}

const Interruption kInterruptions[] = {
    {"minimised and restored", MinimiseAndRestore},
    {"behind another window and in front again", AnotherWindowAndBack},
};

TEST_F(RealInputTest, TheFocusComesBackWhereItWasWhenTheWindowIsActiveAgain)
{
    tables.Queue(Table({{2, "eth0", 1, 1}, {3, "eth1", 1, 1}}));
    const auto form = MakeShownForm();
    HWND window = Native(*form);
    const std::vector<HWND> targets{Native(*form->Button2), Native(*form->ListBox), Native(*form->CheckBox1),
                                    Native(*form->Button3)};
    for (HWND target : targets) {
        for (const Interruption& interruption : kInterruptions) {
            const std::string name = NameOf(target, *form);
            SCOPED_TRACE(name + ", " + interruption.name);
            FocusOn(*form, target);
            EXPECT_EQ(FramedButtons(*form), FrameWanted(*form)) << "before";
            interruption.apply(window);
            EXPECT_EQ(NameOf(GetFocus(), *form), name);
            EXPECT_EQ(FramedButtons(*form), FrameWanted(*form)) << "after";
        }
    }
}

// The peak on page 1 after the next refresh: 4000 while the peak of the
// second read stands, 100 once Reset MAX dropped it.
std::string PeakAfterNextRefresh(TForm1& form)
{
    form.Button1->Click();
    const Lines lines = PageLines(form, 1);
    const auto peak = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("MaxInOctetsPerSec = ", 0) == 0;
    });
    return peak == lines.end() ? "(none)" : *peak;
}

TEST_F(RealInputTest, EnterAndKeypadEnterOnAFocusedButtonDoWhatAClickDoes)
{
    const Keys enter{VK_RETURN, {}};
    const Keys keypadEnter{VK_RETURN, {}, true};
    const Keys space{VK_SPACE, {}};
    for (const Keys& keys : {enter, keypadEnter, space}) {
        const std::string key = keys.key == VK_SPACE ? "Space" : keys.extended ? "keypad Enter" : "Enter";
        SCOPED_TRACE(key);
        // Reads of 1000, 5000 and then 5100 octets: peaks of 4000, then 100.
        ScriptedTables script{Table({{2, "eth0", 1000, 1}}), Table({{2, "eth0", 5000, 1}}),
                              Table({{2, "eth0", 5100, 1}})};
        {
            const auto form = FormWithoutTimer(script.Fetcher());
            ShowAndSettle(*form);
            const size_t reads = script.Reads();
            FocusOn(*form, Native(*form->Button1));
            Press(keys);
            EXPECT_EQ(script.Reads(), reads + 1) << key << " on Update did not refresh";

            FocusOn(*form, Native(*form->Button3));
            Press(keys);
            EXPECT_EQ(PeakAfterNextRefresh(*form), "MaxInOctetsPerSec = 100") << key << " on Reset MAX";

            FocusOn(*form, Native(*form->Button2));
            Press(keys);
            EXPECT_FALSE(form->Showing()) << key << " on Close";
        }
    }
}

TEST_F(RealInputTest, SpaceTogglesTheCheckBox)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    FocusOn(*form, Native(*form->CheckBox1));
    const size_t reads = tables.Reads();
    Press({VK_SPACE, {}});
    EXPECT_TRUE(form->CheckBox1->Checked);
    EXPECT_EQ(tables.Reads(), reads + 1);
    EXPECT_TRUE(tables.SortFlags().back());
    Press({VK_SPACE, {}});
    EXPECT_FALSE(form->CheckBox1->Checked);
    EXPECT_FALSE(tables.SortFlags().back());
}

// The keys and the wheel that change pages, each from "All" and from page
// 1, with 1, 3 and 8 interfaces: every page they land on has a tab, is the
// one selected in the tab row and the only page on screen. Left and Right
// go to the neighbouring tab and stop at the ends, Ctrl+Tab and
// Ctrl+Shift+Tab go round; the wheel over the tab row changes no page here.
enum class PageInput { Left, Right, CtrlTab, CtrlShiftTab, WheelUp, WheelDown };

struct PageInputCase {
    PageInput input;
    const char* name;
};

const PageInputCase kPageInputs[] = {
    {PageInput::Left, "Left"},        {PageInput::Right, "Right"},
    {PageInput::CtrlTab, "Ctrl+Tab"}, {PageInput::CtrlShiftTab, "Ctrl+Shift+Tab"},
    {PageInput::WheelUp, "wheel up"}, {PageInput::WheelDown, "wheel down"},
};

// The page after `input` from `page`, among the pages with a tab.
int PageAfter(PageInput input, int page, const std::vector<int>& tabs)
{
    const int count = static_cast<int>(tabs.size());
    const int at = static_cast<int>(std::find(tabs.begin(), tabs.end(), page) - tabs.begin());
    switch (input) {
    case PageInput::Left:
        return tabs[static_cast<size_t>(std::max(at - 1, 0))];
    case PageInput::Right:
        return tabs[static_cast<size_t>(std::min(at + 1, count - 1))];
    case PageInput::CtrlTab:
        return tabs[static_cast<size_t>((at + 1) % count)];
    case PageInput::CtrlShiftTab:
        return tabs[static_cast<size_t>((at + count - 1) % count)];
    default:
        return page;
    }
}

std::string CaptionOf(int page)
{
    return page == 9 ? "All" : "Vantrel " + std::to_string(page);
}

// What is wrong with the page shown: empty when it has a tab, its tab is
// the one selected and no other page is on screen.
std::string PageShownWrongly(const TForm1& form)
{
    int active = 0;
    for (int page = 1; page <= 9; ++page) {
        if (form.PageControl1->ActivePage == &Sheet(form, page))
            active = page;
    }
    if (active == 0)
        return "no page is active";
    std::string wrong;
    if (!TabShown(form, active))
        wrong += CaptionOf(active) + " is shown without a tab; ";
    HWND tabs = Native(*form.PageControl1);
    const LRESULT selected = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    wchar_t text[32] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
    std::string selectedText;
    for (const wchar_t* c = text; *c; ++c)
        selectedText += static_cast<char>(*c);
    if (selectedText != CaptionOf(active))
        wrong += "the tab row selects \"" + selectedText + "\" for " + CaptionOf(active) + "; ";
    for (int page = 1; page <= 9; ++page) {
        if (page != active && IsWindowVisible(Native(Sheet(form, page))))
            wrong += CaptionOf(page) + " is on screen too; ";
    }
    return wrong;
}

int ActivePageNumber(const TForm1& form)
{
    for (int page = 1; page <= 9; ++page) {
        if (form.PageControl1->ActivePage == &Sheet(form, page))
            return page;
    }
    return 0;
}

void Give(PageInput input, const TForm1& form)
{
    HWND tabs = Native(*form.PageControl1);
    switch (input) {
    case PageInput::Left:
        return Press({VK_LEFT, {}});
    case PageInput::Right:
        return Press({VK_RIGHT, {}});
    case PageInput::CtrlTab:
        return Press({VK_TAB, {VK_CONTROL}});
    case PageInput::CtrlShiftTab:
        return Press({VK_TAB, {VK_CONTROL, VK_SHIFT}});
    case PageInput::WheelUp:
        return Wheel(tabs, true);
    case PageInput::WheelDown:
        return Wheel(tabs, false);
    }
}

TEST_F(RealInputTest, KeysAndTheWheelLandOnlyOnPagesWithATab)
{
    for (int interfaces : {1, 3, 8}) {
        ScriptedTables script{TableOf(interfaces)};
        const auto form = FormWithoutTimer(script.Fetcher());
        ShowAndSettle(*form);
        std::vector<int> tabs = ShownInterfaceTabs(*form);
        tabs.push_back(9);
        ASSERT_EQ(tabs.size(), static_cast<size_t>(interfaces) + 1);
        for (const PageInputCase& input : kPageInputs) {
            for (int from : {9, 1}) {
                const std::string trace = std::string(input.name) + " from " + CaptionOf(from) + " with " +
                                          std::to_string(interfaces) + " interfaces";
                SCOPED_TRACE(trace);
                form->PageControl1->ActivePage = &Sheet(*form, from);
                const bool onTabs =
                    input.input != PageInput::CtrlTab && input.input != PageInput::CtrlShiftTab;
                FocusOn(*form, onTabs ? Native(*form->PageControl1) : Native(PageList(*form, from)));
                int expected = from;
                std::vector<std::string> landed;
                std::vector<std::string> wanted;
                // Round all the tabs and one more.
                for (size_t press = 0; press <= tabs.size(); ++press) {
                    Give(input.input, *form);
                    expected = PageAfter(input.input, expected, tabs);
                    landed.push_back(CaptionOf(ActivePageNumber(*form)));
                    wanted.push_back(CaptionOf(expected));
                    const std::string wrong = PageShownWrongly(*form);
                    EXPECT_EQ(wrong, "") << "after press " << press + 1;
                    if (!wrong.empty())
                        break;
                }
                EXPECT_EQ(landed, wanted);
            }
        }
    }
}

}  // namespace
