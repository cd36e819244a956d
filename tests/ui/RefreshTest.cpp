// The refresh of the real window, driven by scripted tables.
#include <gtest/gtest.h>

#include <memory>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"

namespace {

constexpr char kTitle[] = "Vantrel -- brought to you by Osgrim";
constexpr char kFailureText[] = "Sorry Your System Do Not Support...";

// Line numbers (1-based, as the report is described) of an interface page.
std::string PageLine(const TForm1& form, int page, size_t line)
{
    // A line past the end gives a readable text instead of an access out of range, so the
    // expectation fails with a message that names the line. `line` must be at least 1, since 1 is
    // subtracted from it.
    const Lines lines = PageLines(form, page);
    return line <= lines.size() ? lines[line - 1] : "(no line " + std::to_string(line) + ")";
}

// Every list and tab of the window, to compare before and after.
struct WindowState {
    // Both vectors run from page 1 at index 0 to page 9 at index 8.
    std::vector<Lines> lists;
    std::vector<bool> tabs;
    bool operator==(const WindowState& other) const { return lists == other.lists && tabs == other.tabs; }
};

WindowState StateOf(const TForm1& form)
{
    WindowState state;
    for (int page = 1; page <= 9; ++page) {
        state.lists.push_back(PageLines(form, page));
        state.tabs.push_back(TabShown(form, page));
    }
    return state;
}

class RefreshTest : public ::testing::Test {
protected:
    // Building the form already performs the first read, so a test queues its first table before
    // calling this. The form refers to `tables` through its fetcher; a form held in a test's local
    // variable is gone before the fixture is.
    std::unique_ptr<TForm1> MakeForm() { return FormWithoutTimer(tables.Fetcher()); }

    ScriptedTables tables;
};

TEST_F(RefreshTest, ThreeInterfacesFillThreePagesAndHideTheRest)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}, {3, "eth1", 2000, 700}, {4, "wlan0", 3000, 900}}));
    const auto form = MakeForm();

    EXPECT_EQ(ShownInterfaceTabs(*form), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(TabShown(*form, 9));
    for (int page : {1, 2, 3})
        EXPECT_EQ(PageLines(*form, page).size(), 28u) << page;
    // A page without an interface holds the single line "--" and is not empty.
    for (int page : {4, 5, 6, 7, 8})
        EXPECT_EQ(PageLines(*form, page), Lines{"--"}) << page;

    // Fields as read, figures of this very sample (written after the update).
    EXPECT_EQ(PageLine(*form, 1, 2), "Descr = eth0");
    EXPECT_EQ(PageLine(*form, 3, 10), "InOctets = 3000");
    // With no earlier counters the first figure is the counter itself, 3000 - 0. The maximum two
    // lines further down still shows 0, so this first figure is not taken as a peak.
    EXPECT_EQ(PageLine(*form, 3, 25), "InOctetsPerSec = 3000");
    EXPECT_EQ(PageLine(*form, 3, 26), "OutOctetsPerSec = 900");
    EXPECT_EQ(PageLine(*form, 3, 27), "MaxInOctetsPerSec = 0");

    const Lines all = PageLines(*form, 9);
    // Six lines for each of three interfaces and five for the totals: 6 * 3 + 5 = 23. The totals
    // therefore start at index 18.
    ASSERT_EQ(all.size(), 23u);
    EXPECT_EQ(all[0], "Descr = eth0");
    EXPECT_EQ(all[6], "Descr = eth1");
    EXPECT_EQ(all[12], "Descr = wlan0");
    EXPECT_EQ(all[18], "Descr = Maximum data of all net interfaces");
    EXPECT_EQ(all[19], "Max InOctetsPerSec = 3000");
    EXPECT_EQ(all[20], "Max OutOctetsPerSec = 900");
    const TTabSheet* active = form->PageControl1->ActivePage;
    EXPECT_EQ(active, form->TabSheet9);
}

TEST_F(RefreshTest, APageLeavingAndReturningTakesItsFigureAgainstTheOldCounters)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}, {3, "eth1", 2000, 700}, {4, "wlan0", 3000, 900}}));
    // wlan0 is missing from this read alone.
    tables.Queue(Table({{2, "eth0", 1100, 600}, {3, "eth1", 2100, 800}}));
    tables.Queue(Table({{2, "eth0", 1200, 700}, {3, "eth1", 2200, 900}, {4, "wlan0", 3500, 950}}));
    const auto form = MakeForm();

    form->Button1Click();
    EXPECT_EQ(ShownInterfaceTabs(*form), (std::vector<int>{1, 2}));
    EXPECT_EQ(PageLines(*form, 3), Lines{"--"});
    EXPECT_EQ(PageLines(*form, 9).size(), 17u);

    form->Button1Click();
    EXPECT_EQ(ShownInterfaceTabs(*form), (std::vector<int>{1, 2, 3}));
    // The record of position 3 outlives the read without it: 3500 - 3000 = 500 in and 950 - 900 =
    // 50 out. Had it been cleared, the figures would be 3500 and 950.
    EXPECT_EQ(PageLine(*form, 3, 25), "InOctetsPerSec = 500");
    EXPECT_EQ(PageLine(*form, 3, 26), "OutOctetsPerSec = 50");
    EXPECT_EQ(PageLine(*form, 3, 27), "MaxInOctetsPerSec = 500");
    EXPECT_EQ(PageLines(*form, 9).size(), 23u);
}

TEST_F(RefreshTest, AFailedFirstReadIsReportedBeforeTheWindowOpensEmpty)
{
    tables.Queue(FailedRead());
    tables.Queue(Table({{2, "eth0", 1000, 500}}));
    // Must exist before the form is made, because the message opens inside the constructor and
    // waits there for its OK.
    ModalAnswerer answerer;
    const auto form = MakeForm();

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].caption, kTitle);
    EXPECT_EQ(answerer.seen()[0].text, kFailureText);
    EXPECT_FALSE(answerer.seen()[0].formShown);
    // No refresh has succeeded yet, so no tab has been hidden and the lists are empty, without
    // even the "--" of an unused page.
    for (int page = 1; page <= 9; ++page)
        EXPECT_TRUE(TabShown(*form, page)) << page;
    for (const Lines& lines : StateOf(*form).lists)
        EXPECT_TRUE(lines.empty());

    ShowAndSettle(*form);
    const TTabSheet* active = form->PageControl1->ActivePage;
    EXPECT_EQ(active, form->TabSheet9);
    form->Button1Click();
    EXPECT_EQ(ShownInterfaceTabs(*form), std::vector<int>{1});
    // One interface: 6 + 5 lines.
    EXPECT_EQ(PageLines(*form, 9).size(), 11u);
}

TEST_F(RefreshTest, ALaterFailedReadLeavesEveryLineTabAndRecordAsItWas)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}, {3, "eth1", 2000, 700}}));
    tables.Queue(Table({{2, "eth0", 1400, 600}, {3, "eth1", 2000, 700}}));
    tables.Queue(FailedRead());
    tables.Queue(Table({{2, "eth0", 1500, 650}, {3, "eth1", 2000, 700}}));
    const auto form = MakeForm();
    form->Button1Click();
    // Taken after the second good read, when eth0 has the figure 1400 - 1000 = 400 and the same
    // value as its peak.
    const WindowState before = StateOf(*form);

    ModalAnswerer answerer;
    form->Button1Click();
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, kFailureText);
    EXPECT_EQ(answerer.seen()[0].caption, kTitle);
    EXPECT_TRUE(StateOf(*form) == before);

    // The records, too, are as the last good read left them.
    form->Button1Click();
    // 1500 is measured against the 1400 of the last good read, which gives 100, and the peak of
    // 400 is still there. Had the failed read touched the records, one of these two would differ.
    EXPECT_EQ(PageLine(*form, 1, 25), "InOctetsPerSec = 100");
    EXPECT_EQ(PageLine(*form, 1, 27), "MaxInOctetsPerSec = 400");
}

// Records belong to positions, not to interfaces, so changing the order makes one read compare
// unrelated counters. The peaks that this raises are cleared after the lines are written, and the
// next read is the first to show it.
TEST_F(RefreshTest, SortByIndexReadsInIndexOrderThenClearsThePeaksItRaised)
{
    tables.Queue(Table({{3, "eth1", 1000, 0}, {1, "lo", 100, 0}}));
    tables.Queue(Table({{3, "eth1", 2000, 0}, {1, "lo", 200, 0}}));
    // Sorted: lo takes position 1, whose last counter is eth1's.
    tables.Queue(Table({{1, "lo", 300, 0}, {3, "eth1", 3000, 0}}));
    tables.Queue(Table({{1, "lo", 350, 0}, {3, "eth1", 3100, 0}}));
    const auto form = MakeForm();
    ShowAndSettle(*form);
    form->Button1Click();

    form->CheckBox1->Click();
    EXPECT_TRUE(form->CheckBox1->Checked);
    EXPECT_EQ(tables.SortFlags(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(PageLine(*form, 1, 2), "Descr = lo");
    // Position 1 last held eth1's 2000 and now gets lo's 300. The difference of -1700 wraps around
    // in 32 bits: 4294967296 - 1700 = 4294965596.
    EXPECT_EQ(PageLine(*form, 1, 25), "InOctetsPerSec = 4294965596");
    EXPECT_EQ(PageLine(*form, 1, 27), "MaxInOctetsPerSec = 4294965596");

    form->Button1Click();
    EXPECT_EQ(tables.SortFlags().back(), true);
    // Both positions now compare an interface with itself: 350 - 300 = 50 and 3100 - 3000 = 100.
    // The wrapped value would still stand here if the peaks had not been cleared.
    EXPECT_EQ(PageLine(*form, 1, 27), "MaxInOctetsPerSec = 50");
    EXPECT_EQ(PageLine(*form, 2, 27), "MaxInOctetsPerSec = 100");
    EXPECT_EQ(PageLines(*form, 9).back(), "Max MaxOutOctetsPerSec = 0");
    // Two interfaces take indexes 0 to 11 and the heading of the totals 12, so the highest
    // incoming peak is at 15 and the outgoing one, the last line, at 16.
    EXPECT_EQ(PageLines(*form, 9)[15], "Max MaxInOctetsPerSec = 100");
}

// The program's own setting of the box is no click, on any backend: it
// reads nothing; the next refresh reads in the order it set.
TEST_F(RefreshTest, SortByIndexSetFromCodeRunsNoHandler)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}}));
    const auto form = MakeForm();
    ShowAndSettle(*form);
    // The box starts unchecked, so each of the three assignments really changes it, and it ends
    // checked for the refresh below.
    for (const bool checked : {true, false, true}) {
        form->CheckBox1->Checked = checked;
        Settle();
        EXPECT_EQ(static_cast<bool>(form->CheckBox1->Checked), checked);
    }
    // The one read is the constructor's.
    EXPECT_EQ(tables.Reads(), 1u);
    form->Button1Click();
    EXPECT_EQ(tables.SortFlags(), (std::vector<bool>{false, true}));
}

TEST_F(RefreshTest, ResetMaxClearsThePeaksWithoutChangingALineOrReading)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}}));
    tables.Queue(Table({{2, "eth0", 1800, 900}}));
    tables.Queue(Table({{2, "eth0", 1900, 900}}));
    const auto form = MakeForm();
    form->Button1Click();
    ShowAndSettle(*form);
    // Holds the peak of the second read, 1800 - 1000 = 800.
    const Lines shown = PageLines(*form, 9);

    form->Button3->Click();
    Settle();
    // The reset touches the records only; the old 800 stays on screen until the next refresh
    // writes the lines anew.
    EXPECT_EQ(PageLines(*form, 9), shown);
    EXPECT_EQ(shown[3], "MaxInOctetsPerSec = 800");
    EXPECT_EQ(tables.Reads(), 2u);

    form->Button1Click();
    // 1900 - 1800 = 100. Without the reset the peak would have stayed at 800, and the outgoing one
    // at 900 - 500 = 400 instead of 0.
    EXPECT_EQ(PageLines(*form, 9)[3], "MaxInOctetsPerSec = 100");
    EXPECT_EQ(PageLines(*form, 9)[4], "MaxOutOctetsPerSec = 0");
}

TEST_F(RefreshTest, TheAllPageHoldsSixLinesPerInterfaceAndFiveMore)
{
    const RowFields rows[] = {{1, "lo", 1, 1},   {2, "eth0", 2, 2},  {3, "eth1", 3, 3},  {4, "eth2", 4, 4},
                              {5, "eth3", 5, 5}, {6, "wlan0", 6, 6}, {7, "wlan1", 7, 7}, {8, "tun0", 8, 8}};
    const auto form = MakeForm();
    // The count going 3 -> 2 -> 3 hides and shows the third tab again.
    for (uint32_t count : {0u, 1u, 3u, 8u, 3u, 2u, 3u}) {
        SCOPED_TRACE("count " + std::to_string(count));
        IfTableSnapshot table;
        for (uint32_t r = 0; r < count; ++r)
            table.buffer.table[r] = Row(rows[r]);
        // The rows are filled in by hand here because the count varies from one round to the next.
        table.buffer.dwNumEntries = count;
        tables.Queue(table);
        form->Button1Click();
        // No interface leaves the 5 lines of the totals, one gives 11 and eight give 53.
        EXPECT_EQ(PageLines(*form, 9).size(), 6 * count + 5);
        EXPECT_EQ(ShownInterfaceTabs(*form).size(), count);
        for (int page = 1; page <= 8; ++page)
            EXPECT_EQ(PageLines(*form, page).size(), page <= static_cast<int>(count) ? 28u : 1u) << page;
    }
}

TEST_F(RefreshTest, ACountBeyondTheTableIsHeldToEightPages)
{
    // clang-format off
    IfTableSnapshot table = Table({{1, "lo", 1, 1}, {2, "eth0", 2, 2}, {3, "eth1", 3, 3},
                                   {4, "eth2", 4, 4}, {5, "eth3", 5, 5}, {6, "wlan0", 6, 6},
                                   {7, "wlan1", 7, 7}, {8, "tun0", 8, 8}});
    // clang-format on
    table.buffer.dwNumEntries = 9;
    // The table claims 9 entries but has room for 8, so a refresh that trusted the count would
    // read past its end. The 53 lines expected below are 6 * 8 + 5.
    tables.Queue(table);
    const auto form = MakeForm();
    EXPECT_EQ(ShownInterfaceTabs(*form).size(), 8u);
    EXPECT_EQ(PageLines(*form, 9).size(), 53u);
}

TEST_F(RefreshTest, TicksWhileTheFailureMessageIsOpenDoNotReadAgain)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}}));
    tables.Queue(FailedRead());
    tables.Queue(Table({{2, "eth0", 1200, 500}}));
    const auto form = MakeForm();
    int ticks = 0;
    // The form's own handler is kept and called from the new one, so the ticks are counted while
    // they still do their usual work.
    const TNotifyEvent tick = form->Timer1->OnTimer;
    form->Timer1->OnTimer = [&] {
        ++ticks;
        tick();
    };
    size_t readsWhileOpen = 0;
    ModalAnswerer answerer([&] {
        // The timer keeps ticking while the message waits for its OK.
        WaitUntil([&] { return ticks >= 3; }, 5000);
        // Called directly as well, so that the check does not rest on the timer alone.
        form->Timer1Timer();
        form->Timer1Timer();
        readsWhileOpen = tables.Reads();
    });

    form->Timer1->Interval = 5;
    form->Timer1->Enabled = true;
    // Returns only after the message has been answered, so everything inside the answerer has run
    // by the next line.
    form->Button1->Click();
    // Stopped at once, so that no further tick adds a read before the counts are checked.
    form->Timer1->Enabled = false;
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, kFailureText);
    EXPECT_GE(ticks, 3);
    // The constructor's read and the failed one; neither the ticks nor the direct calls added
    // another.
    EXPECT_EQ(readsWhileOpen, 2u);
    EXPECT_EQ(tables.Reads(), 2u);

    form->Timer1Timer();
    EXPECT_EQ(tables.Reads(), 3u);
    // With the message gone a tick reads again, and 1200 - 1000 = 200 is measured against the last
    // good read.
    EXPECT_EQ(PageLine(*form, 1, 25), "InOctetsPerSec = 200");
}

TEST_F(RefreshTest, TheTimerRefreshesOnItsOwn)
{
    tables.Queue(Table({{2, "eth0", 1000, 500}}));
    const auto form = MakeForm();
    EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 1000u);
    form->Timer1->Interval = 10;
    form->Timer1->Enabled = true;
    // The first read is the constructor's, so at least two must come from ticks. One queued table
    // is enough, as the last one is handed out again once the queue is empty.
    EXPECT_TRUE(WaitUntil([&] { return tables.Reads() >= 3; }, 5000));
    form->Timer1->Enabled = false;
}

}  // namespace
