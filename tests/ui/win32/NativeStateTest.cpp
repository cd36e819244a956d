// The native controls hold what the class layer says they hold, and answer
// the user's clicks and keys the way the layer expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NativeTestSupport.h"
#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "WindowText.h"
#include "vcl/win32/Win32Windows.h"

namespace {

// The lines of a native list box as 8-bit text.
Lines NativeLines(HWND list)
{
    Lines lines;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string line(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        line.resize(
            static_cast<size_t>(SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()))));
        lines.push_back(line);
    }
    return lines;
}

std::wstring NativeLineWide(HWND list, int row)
{
    std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
    line.resize(
        static_cast<size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(line.data()))));
    return line;
}

std::vector<std::string> NativeTabs(HWND tabs)
{
    std::vector<std::string> texts;
    const LRESULT count = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// The captions of the pages whose tab the layer shows, in page order.
std::vector<std::string> LayerTabs(const TForm1& form)
{
    std::vector<std::string> texts;
    for (int page = 1; page <= 9; ++page) {
        if (TabShown(form, page))
            texts.push_back(Sheet(form, page).Caption);
    }
    return texts;
}

// The page windows on screen.
std::vector<TTabSheet*> ShownPages(const TForm1& form)
{
    std::vector<TTabSheet*> shown;
    for (int page = 1; page <= 9; ++page) {
        if (IsWindowVisible(Native(Sheet(form, page))))
            shown.push_back(&Sheet(form, page));
    }
    return shown;
}

std::string SelectedTab(HWND tabs)
{
    const LRESULT selected = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
    const std::vector<std::string> texts = NativeTabs(tabs);
    return selected >= 0 && static_cast<size_t>(selected) < texts.size()
               ? texts[static_cast<size_t>(selected)]
               : "(none)";
}

// A user's click in the middle of the tab.
void ClickTab(HWND tabs, int tab)
{
    RECT rect{};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&rect)));
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(tabs, WM_LBUTTONUP, 0, point);
}

TTabSheet* ActivePage(const TForm1& form)
{
    return form.PageControl1->ActivePage;
}

class NativeStateTest : public ShownFormTest {};

TEST_F(NativeStateTest, ListsAndTabsHoldWhatTheLayerHoldsThroughEveryRefresh)
{
    // clang-format off
    const std::vector<IfTableSnapshot> refreshes{
        Table({{2, "eth0", 1000, 500}, {3, "eth1", 2000, 700}, {4, "wlan0", 3000, 900}}),
        Table({{2, "eth0", 1500, 800}, {4, "wlan0", 3100, 950}}),
        Table({{2, "eth0", 1600, 900}, {3, "eth1", 2500, 710}, {4, "wlan0", 3100, 950}}),
        Table({}),
        Table({{1, "lo", 10, 10}, {2, "eth0", 1, 2}, {3, "eth1", 3, 4}, {4, "a", 5, 6},
               {5, "b", 7, 8}, {6, "c", 9, 10}, {7, "d", 11, 12}, {8, "e", 13, 14}}),
    };
    // clang-format on
    for (const IfTableSnapshot& table : refreshes)
        tables.Queue(table);
    const auto form = MakeShownForm();
    for (size_t step = 0; step < refreshes.size(); ++step) {
        if (step > 0)
            form->Button1->Click();
        Settle();
        SCOPED_TRACE("refresh " + std::to_string(step + 1));
        for (int page = 1; page <= 9; ++page)
            EXPECT_EQ(NativeLines(Native(PageList(*form, page))), PageLines(*form, page)) << page;
        EXPECT_EQ(NativeTabs(Native(*form->PageControl1)), LayerTabs(*form));
        EXPECT_EQ(SelectedTab(Native(*form->PageControl1)), "All");
        EXPECT_EQ(ShownPages(*form), std::vector<TTabSheet*>{form->TabSheet9});
    }
}

// Each list box carries its page's caption as its window text, where screen
// readers that name a control by its text read it (and Wine's proxy does:
// AccessibleNameTest asks the accessibility call).
TEST_F(NativeStateTest, EachListIsNamedAfterItsPageInItsWindowText)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    for (int page = 1; page <= 9; ++page) {
        HWND list = Native(PageList(*form, page));
        const std::string caption = Sheet(*form, page).Caption;
        EXPECT_EQ(TextOf(list), caption) << page;
    }
}

TEST_F(NativeStateTest, LinesReachTheListAsTextOfTheSystemCodePage)
{
    // "Ethernet" with an e acute, as an 8-bit description is written in
    // the code page of a Western system.
    tables.Queue(Table({{2, "\xC9thernet", 1, 1}}));
    const auto form = MakeShownForm();

    HWND list = Native(PageList(*form, 1));
    ASSERT_EQ(PageLines(*form, 1).at(1), "Descr = \xC9thernet");
    const std::string line = PageLines(*form, 1).at(1);
    std::wstring expected(line.size(), L'\0');
    expected.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()),
                                                expected.data(), static_cast<int>(expected.size()))));
    EXPECT_EQ(NativeLineWide(list, 1), expected);
}

TEST_F(NativeStateTest, TabVisibleRemovesAndPutsBackTheTabInItsPlace)
{
    tables.Queue(Table({{2, "eth0", 1, 1}, {3, "eth1", 1, 1}, {4, "eth2", 1, 1}}));
    const auto form = MakeShownForm();
    HWND tabs = Native(*form->PageControl1);

    struct Step {
        int page;
        bool visible;
        std::vector<std::string> tabs;
    };
    const std::vector<Step> steps{
        {2, false, {"Vantrel 1", "Vantrel 3", "All"}},
        {2, false, {"Vantrel 1", "Vantrel 3", "All"}},
        {1, false, {"Vantrel 3", "All"}},
        {2, true, {"Vantrel 2", "Vantrel 3", "All"}},
        {8, true, {"Vantrel 2", "Vantrel 3", "Vantrel 8", "All"}},
        {1, true, {"Vantrel 1", "Vantrel 2", "Vantrel 3", "Vantrel 8", "All"}},
    };
    for (const Step& step : steps) {
        Sheet(*form, step.page).TabVisible = step.visible;
        EXPECT_EQ(NativeTabs(tabs), step.tabs)
            << "page " << step.page << (step.visible ? " shown" : " hidden");
        EXPECT_EQ(SelectedTab(tabs), "All");
    }
}

TEST_F(NativeStateTest, AClickedTabShowsItsPageAndLosingItsTabShowsTheNext)
{
    tables.Queue(Table({{2, "eth0", 1, 1}, {3, "eth1", 1, 1}, {4, "eth2", 1, 1}}));
    tables.Queue(Table({{2, "eth0", 2, 2}}));
    const auto form = MakeShownForm();
    HWND tabs = Native(*form->PageControl1);

    ClickTab(tabs, 1);
    Settle();
    EXPECT_EQ(ActivePage(*form), form->TabSheet2);
    EXPECT_EQ(SelectedTab(tabs), "Vantrel 2");
    EXPECT_EQ(ShownPages(*form), std::vector<TTabSheet*>{form->TabSheet2});

    // Pages 2 to 8 lose their tabs; the next page with a tab is "All".
    form->Button1->Click();
    Settle();
    EXPECT_EQ(ActivePage(*form), form->TabSheet9);
    EXPECT_EQ(SelectedTab(tabs), "All");
    EXPECT_EQ(ShownPages(*form), std::vector<TTabSheet*>{form->TabSheet9});

    ClickTab(tabs, 0);
    Settle();
    EXPECT_EQ(ActivePage(*form), form->TabSheet1);
    EXPECT_EQ(ShownPages(*form), std::vector<TTabSheet*>{form->TabSheet1});
}

// Where the selected tab lies in the tab row: "in view", or how it lies
// outside the part the row shows (the arrows, when shown, cover the rest).
std::string SelectedTabView(HWND tabs)
{
    const LRESULT selected = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    RECT tab{};
    if (selected < 0 || !SendMessageW(tabs, TCM_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&tab)))
        return "no tab selected";
    RECT row{};
    GetClientRect(tabs, &row);
    HWND arrows = FindWindowExW(tabs, nullptr, UPDOWN_CLASSW, nullptr);
    if (arrows && IsWindowVisible(arrows)) {
        RECT covered{};
        GetWindowRect(arrows, &covered);
        MapWindowPoints(HWND_DESKTOP, tabs, reinterpret_cast<POINT*>(&covered), 2);
        row.right = covered.left;
    }
    if (tab.left >= row.left && tab.right <= row.right)
        return "in view";
    return "\"" + SelectedTab(tabs) + "\" at " + std::to_string(tab.left) + ".." + std::to_string(tab.right) +
           ", the row shows " + std::to_string(row.left) + ".." + std::to_string(row.right);
}

// Whether the row's tabs, end to end, are wider than the row: a tab lies
// beyond either end. Wine gives no rectangle for a tab scrolled out to the
// left.
bool RowOverflows(HWND tabs)
{
    const LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    RECT row{};
    GetClientRect(tabs, &row);
    for (LRESULT i = 0; i < count; ++i) {
        RECT tab{};
        if (!SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tab)) || tab.left < row.left ||
            tab.right > row.right)
            return true;
    }
    return false;
}

// Tabs come and go while a page is shown: the selected tab stays in view,
// also when the row no longer holds every tab and shows arrows, and when
// the shown page loses its tab and another is selected. The page control is
// made narrow enough for three and a half tabs as the system's font draws
// them, so that the row needs its arrows at every dpi and with any font.
TEST_F(NativeStateTest, TheSelectedTabStaysInViewWhenTabsComeAndGo)
{
    struct Case {
        int shown;  // 1 to 9
        std::vector<int> interfaces;
    };
    const std::vector<Case> cases{
        {9, {3, 8}}, {9, {1, 8}}, {9, {3, 5, 6, 7, 8}}, {9, {8, 3, 8}}, {9, {0, 8, 2, 8}},
        {1, {3, 8}}, {3, {3, 8}}, {3, {8, 3, 8}},       {7, {7, 8}},    {8, {8, 3, 8}},
    };
    int narrow = 0;  // the page control's width, as the class layer has it
    {
        ScriptedTables script;
        script.Queue(TableOf(8));
        const auto form = FormWithoutTimer(script.Fetcher());
        ShowAndSettle(*form);
        // The first tab shown, so that the row is not scrolled.
        form->PageControl1->ActivePage = form->TabSheet1;
        Settle();
        HWND tabs = Native(*form->PageControl1);
        RECT first{}, fourth{};
        ASSERT_TRUE(TabCtrl_GetItemRect(tabs, 0, &first) && TabCtrl_GetItemRect(tabs, 3, &fourth));
        const int row = fourth.left + (fourth.right - fourth.left) / 2 + first.left;
        narrow = Win32Unscale(row, Win32WindowDpi(tabs));
        form->PageControl1->Width = narrow;
        Settle();
        ASSERT_TRUE(RowOverflows(tabs)) << "a row narrowed to " << row << " pixels still holds nine tabs";
    }
    bool overflowed = false;
    for (const Case& each : cases) {
        ScriptedTables script;
        for (int interfaces : each.interfaces)
            script.Queue(TableOf(interfaces));
        const auto form = FormWithoutTimer(script.Fetcher());
        ShowAndSettle(*form);
        form->PageControl1->Width = narrow;
        form->PageControl1->ActivePage = &Sheet(*form, each.shown);
        HWND tabs = Native(*form->PageControl1);
        std::string counts = std::to_string(each.interfaces.front());
        for (size_t step = 1; step < each.interfaces.size(); ++step) {
            counts += " to " + std::to_string(each.interfaces[step]);
            form->Button1->Click();
            Settle();
            SCOPED_TRACE("page " + std::to_string(each.shown) + ", interfaces " + counts);
            EXPECT_EQ(SelectedTabView(tabs), "in view");
            if (RowOverflows(tabs)) {
                overflowed = true;
                HWND arrows = FindWindowExW(tabs, nullptr, UPDOWN_CLASSW, nullptr);
                EXPECT_TRUE(arrows && IsWindowVisible(arrows)) << "tabs beyond the row and no arrows";
            }
        }
    }
    EXPECT_TRUE(overflowed) << "the row held every tab: no case needed the arrows";
}

// The window opens inside the work area of its monitor, moved there and,
// only when it is larger, made smaller but not below its minimum size. On
// a screen that holds it where the form puts it, nothing changes; the small
// screens of wine_dpi_test.sh need the move and the shrink.
TEST_F(NativeStateTest, TheWindowOpensInsideTheWorkAreaOfItsMonitor)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    HWND window = Native(*form);
    RECT outer{};
    GetWindowRect(window, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    const auto text = [](const RECT& rect) {
        return std::to_string(rect.left) + "," + std::to_string(rect.top) + " to " +
               std::to_string(rect.right) + "," + std::to_string(rect.bottom);
    };
    std::printf("at %u dpi the window is %s in the work area %s\n", Win32WindowDpi(window),
                text(outer).c_str(), text(work).c_str());
    EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
                outer.bottom <= work.bottom)
        << "the window " << text(outer) << " is not inside the work area " << text(work);

    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_GE(outer.right - outer.left, limits.ptMinTrackSize.x);
    EXPECT_GE(outer.bottom - outer.top, limits.ptMinTrackSize.y);
    // Shrunk only where the designed size does not fit.
    const UINT dpi = Win32WindowDpi(window);
    RECT client{};
    GetClientRect(window, &client);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    if (MulDiv(572, static_cast<int>(dpi), 96) + frameWidth <= work.right - work.left) {
        EXPECT_EQ(static_cast<int>(form->ClientWidth), 572);
    }
    if (MulDiv(354, static_cast<int>(dpi), 96) + frameHeight <= work.bottom - work.top) {
        EXPECT_EQ(static_cast<int>(form->ClientHeight), 354);
    }
}

TEST_F(NativeStateTest, NativeClicksRunTheHandlers)
{
    tables.Queue(Table({{3, "eth1", 1, 1}, {2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    ASSERT_EQ(tables.Reads(), 1u);

    SendMessageW(Native(*form->Button1), BM_CLICK, 0, 0);
    EXPECT_EQ(tables.Reads(), 2u);

    SendMessageW(Native(*form->CheckBox1), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->CheckBox1->Checked);
    ASSERT_EQ(tables.Reads(), 3u);
    EXPECT_TRUE(tables.SortFlags().back());

    SendMessageW(Native(*form->CheckBox1), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->CheckBox1->Checked);
    ASSERT_EQ(tables.Reads(), 4u);
    EXPECT_FALSE(tables.SortFlags().back());

    SendMessageW(Native(*form->Button2), BM_CLICK, 0, 0);
    Settle();
    EXPECT_FALSE(form->Showing());
    EXPECT_FALSE(IsWindowVisible(Native(*form)));
}

// Sends `message` to `window` from a thread of its own, as another program
// does, while this thread goes on handling its messages.
LRESULT SendFromAnotherThread(HWND window, UINT message, WPARAM wParam)
{
    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread sender([&] {
        result = SendMessageW(window, message, wParam, 0);
        done = true;
    });
    const bool answered = WaitUntil([&done] { return done.load(); }, 5000);
    sender.join();
    EXPECT_TRUE(answered);
    return result;
}

// However the box's state changes but by the program's own Checked, its
// handler runs once for each change: a click (BM_CLICK, which Windows' own
// UI Automation proxy sends for a check box's Toggle), and a BM_SETCHECK
// from another thread or program (a test driver or an automation tool that
// sets the state), of which the system tells the parent nothing. A
// BM_SETCHECK that changes nothing runs nothing.
TEST_F(NativeStateTest, EveryChangeOfTheCheckBoxRunsItsHandlerOnce)
{
    const struct {
        const char* what;
        std::function<void(HWND box, bool checked)> change;
    } ways[] = {
        {"BM_CLICK", [](HWND box, bool) { SendMessageW(box, BM_CLICK, 0, 0); }},
        {"BM_SETCHECK from another thread",
         [](HWND box, bool checked) {
             SendFromAnotherThread(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
         }},
        {"BM_SETCHECK from this thread",
         [](HWND box, bool checked) {
             SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        tables.Queue(Table({{3, "eth1", 1, 1}, {2, "eth0", 1, 1}}));
        const auto form = MakeShownForm();
        const HWND box = Native(*form->CheckBox1);
        const size_t reads = tables.Reads();
        for (const bool checked : {true, false}) {
            way.change(box, checked);
            Settle();
            EXPECT_EQ(static_cast<bool>(form->CheckBox1->Checked), checked);
            EXPECT_EQ(tables.Reads(), reads + (checked ? 1 : 2));
            EXPECT_EQ(tables.SortFlags().back(), checked);
        }
        SendFromAnotherThread(box, BM_SETCHECK, BST_UNCHECKED);
        SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        Settle();
        EXPECT_EQ(tables.Reads(), reads + 2) << "a BM_SETCHECK that changed nothing";
    }
}

TEST_F(NativeStateTest, TheWindowsOwnCloseEndsTheLoopWithExitCodeZero)
{
    // The title bar's close button and Alt+F4 send the first, other
    // programs the second.
    const std::vector<std::pair<UINT, WPARAM>> closes{{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}};
    for (const auto& [message, wParam] : closes) {
        tables.Queue(Table({{2, "eth0", 1, 1}}));
        const auto form = MakeShownForm();
        PostMessageW(Native(*form), message, wParam, 0);
        EXPECT_EQ(Application->WidgetSet().Run(*form->FormHandle()), 0) << message;
        EXPECT_FALSE(form->Showing()) << message;
    }
}

TEST_F(NativeStateTest, TheKeyboardMovesThroughTheControlsInTabOrder)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    HWND window = Native(*form);

    // The dialog manager's own walk, which gives the focus to the first
    // control when the form is activated: the page control hands it on to
    // the list of its shown page, as the dialog manager does with a
    // control that holds controls. Tab itself stops on the tab row first
    // (RealInputTest).
    const std::vector<HWND> order{Native(*form->Button1), Native(*form->ListBox), Native(*form->Button2),
                                  Native(*form->CheckBox1), Native(*form->Button3)};
    std::vector<HWND> walked;
    HWND at = order.front();
    for (size_t i = 0; i < order.size(); ++i) {
        walked.push_back(at);
        at = GetNextDlgTabItem(window, at, FALSE);
    }
    EXPECT_EQ(walked, order);
    EXPECT_EQ(at, order.front());
}

// Presses `key` with Ctrl, and Shift if asked, where the focus is.
void PressWithCtrl(WPARAM key, bool shift)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    BYTE pressed[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
    pressed[VK_CONTROL] = 0x80;
    pressed[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(pressed);
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    Application->ProcessMessages();
    SetKeyboardState(keys);
}

TEST_F(NativeStateTest, CtrlTabShowsThePagesInTurnAndTheFocusGoesAlong)
{
    tables.Queue(Table({{2, "eth0", 1, 1}, {3, "eth1", 1, 1}, {4, "eth2", 1, 1}}));
    const auto form = MakeShownForm();
    HWND tabs = Native(*form->PageControl1);
    SetFocus(Native(*form->ListBox));
    ASSERT_EQ(GetFocus(), Native(*form->ListBox));

    struct Step {
        WPARAM key;
        bool shift;
        int page;  // shown afterwards
    };
    const std::vector<Step> steps{
        {VK_TAB, false, 1}, {VK_TAB, false, 2},  {VK_TAB, true, 1},    {VK_TAB, true, 9},
        {VK_TAB, true, 3},  {VK_NEXT, false, 9}, {VK_PRIOR, false, 3},
    };
    for (const Step& step : steps) {
        PressWithCtrl(step.key, step.shift);
        SCOPED_TRACE("key " + std::to_string(step.key) + (step.shift ? " with Shift" : ""));
        EXPECT_EQ(ActivePage(*form), &Sheet(*form, step.page));
        EXPECT_EQ(SelectedTab(tabs), step.page == 9 ? "All" : "Vantrel " + std::to_string(step.page));
        EXPECT_EQ(ShownPages(*form), std::vector<TTabSheet*>{&Sheet(*form, step.page)});
        EXPECT_EQ(GetFocus(), Native(PageList(*form, step.page)));
    }
}

TEST_F(NativeStateTest, ARefillRepaintsOnlyTheRowsThatChangedAndKeepsTheScrollPosition)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    TListBox& list = *form->ListBox;
    HWND native = Native(list);

    Lines lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back("line " + std::to_string(i));
    Refill(list, lines);
    SendMessageW(native, LB_SETTOPINDEX, 10, 0);
    Settle();
    // Marks that go with a row only while it is not replaced.
    for (int i = 0; i < 60; ++i)
        SendMessageW(native, LB_SETITEMDATA, i, i + 1);

    lines[12] = "line twelve";
    lines.push_back("line 60");
    Refill(list, lines);

    RECT updated{};
    EXPECT_TRUE(GetUpdateRect(native, &updated, FALSE));
    RECT row{};
    SendMessageW(native, LB_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(std::vector<LONG>({updated.left, updated.top, updated.right, updated.bottom}),
              std::vector<LONG>({row.left, row.top, row.right, row.bottom}))
        << "only row 12 is on screen and changed";
    EXPECT_EQ(SendMessageW(native, LB_GETTOPINDEX, 0, 0), 10);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(SendMessageW(native, LB_GETITEMDATA, i, 0), i == 12 ? 0 : i + 1) << i;
    EXPECT_EQ(NativeLines(native), lines);

    Settle();
    Refill(list, lines);
    EXPECT_FALSE(GetUpdateRect(native, nullptr, FALSE)) << "nothing changed, nothing to paint";
}

TEST_F(NativeStateTest, TheFailureMessageIsOwnedByTheFormAndCaptionedWithTheTitle)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    tables.Queue(FailedRead());
    const auto form = MakeShownForm();
    HWND window = Native(*form);

    HWND owner = nullptr;
    bool formEnabled = true;
    ModalAnswerer answerer([&] {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND box, LPARAM data) -> BOOL {
                if (ClassOf(box) == "#32770" && IsWindowVisible(box))
                    *reinterpret_cast<HWND*>(data) = GetWindow(box, GW_OWNER);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&owner));
        formEnabled = IsWindowEnabled(window) != FALSE;
    });
    form->Button1->Click();

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].caption, "Vantrel -- brought to you by Osgrim");
    EXPECT_EQ(answerer.seen()[0].text, "Sorry Your System Do Not Support...");
    EXPECT_EQ(owner, window);
    EXPECT_FALSE(formEnabled) << "the box is modal to its form";
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(NativeStateTest, AUserResizeMovesTheControlsAndStopsAtTheMinimumSize)
{
    tables.Queue(Table({{2, "eth0", 1, 1}}));
    const auto form = MakeShownForm();
    HWND window = Native(*form);
    // Native pixels of the screen for the layer's pixels at 96 dpi.
    const UINT dpi = Win32WindowDpi(window);
    const auto px = [dpi](int logical) { return MulDiv(logical, static_cast<int>(dpi), 96); };
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, px(572));
    ASSERT_EQ(client.bottom, px(354));
    EXPECT_EQ(static_cast<int>(form->ClientWidth), 572);
    EXPECT_EQ(static_cast<int>(form->ClientHeight), 354);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;

    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + px(100), outer.bottom - outer.top + px(40),
                 SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(static_cast<int>(form->ClientWidth), 672);
    EXPECT_EQ(static_cast<int>(form->ClientHeight), 394);
    EXPECT_EQ(static_cast<int>(form->Button1->Left), 580);
    EXPECT_EQ(static_cast<int>(form->PageControl1->Width), 559);
    EXPECT_EQ(static_cast<int>(form->PageControl1->Height), 394);
    RECT button{};
    GetWindowRect(Native(*form->Button1), &button);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, px(580));
    EXPECT_EQ(button.right - button.left, px(580 + 75) - px(580));

    // The form was designed 580 x 388 around 572 x 354 and may not go below
    // 580 x 250: the client area keeps at least 572 x 216, whatever frame
    // the system draws around it.
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, px(572) + frameWidth);
    EXPECT_EQ(limits.ptMinTrackSize.y, px(216) + frameHeight);
}

}  // namespace
