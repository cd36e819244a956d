// The window as its form describes it: names, captions, pages, geometry,
// anchors and the minimum size.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "core/history/TrafficHistory.h"
#include "ui/TrafficGraphForm.h"

namespace {

// Gathers the four properties into one value, so that a whole rectangle is compared in a single
// expectation.
TBounds BoundsOf(const TControl& control)
{
    return {control.Left, control.Top, control.Width, control.Height};
}

class LayoutTest : public ::testing::Test {
protected:
    // The form reads a table while it is being constructed, so the table has to be queued first. A
    // test that queues more tables gets them from the refreshes that follow.
    void SetUp() override
    {
        tables.Queue(Table({{2, "eth0", 1000, 500}}));
        form = FormWithoutTimer(tables.Fetcher());
    }

    // Declared before `form` and so destroyed after it: the form's fetcher keeps a pointer to this
    // object.
    ScriptedTables tables;
    std::unique_ptr<TForm1> form;
    TTrafficHistory history;
};

TEST_F(LayoutTest, TheFormDescriptionGivesNamesCaptionsAndPages)
{
    EXPECT_EQ(form->Name, "Form1");
    EXPECT_EQ(static_cast<std::string>(form->Caption), "Vantrel -- brought to you by Osgrim");
    const TTabSheet* active = form->PageControl1->ActivePage;
    EXPECT_EQ(active, form->TabSheet9);
    EXPECT_FALSE(form->CheckBox1->Checked);
    EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 1000u);
    EXPECT_FALSE(form->Timer1->Enabled);  // as the test set it

    const struct {
        const TControl* control;
        const char* name;
        const char* caption;
    } buttons[] = {{form->Button1, "Button1", "Update"},
                   {form->Button2, "Button2", "Close"},
                   {form->Button3, "Button3", "Reset MAX"},
                   {form->CheckBox1, "CheckBox1", "Sort By Index"}};
    for (const auto& button : buttons) {
        EXPECT_EQ(button.control->Name, button.name);
        EXPECT_EQ(static_cast<std::string>(button.control->Caption), button.caption) << button.name;
        // Looking the control up by name must give the very object that the form's member points
        // to.
        EXPECT_EQ(form->FindComponent(button.name), button.control) << button.name;
    }

    ASSERT_EQ(form->PageControl1->PageCount(), 9);
    for (int page = 1; page <= 9; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const TTabSheet& sheet = Sheet(*form, page);
        EXPECT_EQ(sheet.Name, "TabSheet" + std::to_string(page));
        // Pages 1 to 8 carry their number, as in "Vantrel 3"; page 9 is the one that lists all
        // interfaces.
        EXPECT_EQ(static_cast<std::string>(sheet.Caption),
                  page == 9 ? "All" : "Vantrel " + std::to_string(page));
        const TListBox& list = PageList(*form, page);
        EXPECT_EQ(list.Name, page == 9 ? "ListBox" : "ListBox" + std::to_string(page));
        const TWinControl* parent = list.Parent;
        EXPECT_EQ(parent, &sheet);
        EXPECT_EQ(static_cast<int>(list.ItemHeight), 13);
    }
}

TEST_F(LayoutTest, ControlsFollowTheWindowsSizeByTheirAnchors)
{
    ShowAndSettle(*form);
    // clang-format off
    const struct {
        // Client sizes asked for and the bounds expected from them. The page control grows both
        // ways, always 113 narrower than the window: 800 - 113 = 687. The buttons and the check
        // box keep their size, their top and their distance to the right edge: at 800 the window
        // is 228 wider than at 572, so Button1 moves from 480 to 708. The last case goes back to
        // the first size, so an error gathered on the way would show.
        int width, height;
        TBounds pageControl, button1, button2, button3, checkBox;
    } cases[] = {
        {572, 354, {0, 0, 459, 354}, {480, 16, 75, 25}, {480, 50, 75, 25}, {480, 98, 75, 25},
         {464, 182, 105, 17}},
        {800, 500, {0, 0, 687, 500}, {708, 16, 75, 25}, {708, 50, 75, 25}, {708, 98, 75, 25},
         {692, 182, 105, 17}},
        {650, 260, {0, 0, 537, 260}, {558, 16, 75, 25}, {558, 50, 75, 25}, {558, 98, 75, 25},
         {542, 182, 105, 17}},
        // Below the minimum (572 x 216): held there.
        {100, 100, {0, 0, 459, 216}, {480, 16, 75, 25}, {480, 50, 75, 25}, {480, 98, 75, 25},
         {464, 182, 105, 17}},
        {572, 354, {0, 0, 459, 354}, {480, 16, 75, 25}, {480, 50, 75, 25}, {480, 98, 75, 25},
         {464, 182, 105, 17}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        form->ClientWidth = c.width;
        form->ClientHeight = c.height;
        Settle();
        // The size really taken: 100 x 100 is expected to become 572 x 216.
        EXPECT_EQ(static_cast<int>(form->ClientWidth), std::max(c.width, 572));
        EXPECT_EQ(static_cast<int>(form->ClientHeight), std::max(c.height, 216));
        EXPECT_EQ(BoundsOf(*form->PageControl1), c.pageControl);
        EXPECT_EQ(BoundsOf(*form->Button1), c.button1);
        EXPECT_EQ(BoundsOf(*form->Button2), c.button2);
        EXPECT_EQ(BoundsOf(*form->Button3), c.button3);
        EXPECT_EQ(BoundsOf(*form->CheckBox1), c.checkBox);
        const TBounds page = BoundsOf(*form->TabSheet9);
        EXPECT_EQ(BoundsOf(*form->ListBox), (TBounds{0, 0, page.Width, page.Height}));
        // The page fills the page control but for its tabs and frame.
        EXPECT_GT(page.Width, c.pageControl.Width - 20);
        // The frame may take no width at all, but the tabs must take some height, hence the strict
        // comparison for the height below.
        EXPECT_LE(page.Width, c.pageControl.Width);
        EXPECT_GT(page.Height, c.pageControl.Height - 60);
        EXPECT_LT(page.Height, c.pageControl.Height);
    }
}

// The traffic graph window, from its widest down to below its minimum:
// the top row's controls keep apart and inside the window, the plot and
// the two lines of figures under it.
TEST_F(LayoutTest, TheGraphWindowsControlsFitAtEveryWidthDownToItsMinimum)
{
    // Local to the test, so it is destroyed before the `form` and `history` of the fixture that it
    // was given.
    TTrafficGraphForm graph(form.get(), history);
    ShowAndSettle(graph);
    const int minimum = graph.Constraints.MinWidth;
    for (const int width : {800, 640, minimum + 10, minimum, 200}) {
        SCOPED_TRACE("width " + std::to_string(width));
        graph.Width = width;
        Settle();
        // Read back after the resize, because 200 lies below the minimum and the window need not
        // get the width it was asked for.
        const int client = graph.ClientWidth;
        // In order from left to right. Each control is compared only with the one before it, which
        // is enough to keep the whole row apart.
        const TControl* row[] = {graph.Label3, graph.ComboBox1, graph.CheckBox1, graph.Button1};
        for (size_t i = 0; i < std::size(row); ++i) {
            const TBounds bounds = BoundsOf(*row[i]);
            EXPECT_GE(bounds.Left, 0) << row[i]->Name;
            EXPECT_LE(bounds.Left + bounds.Width, client) << row[i]->Name;
            if (i > 0) {
                const TBounds before = BoundsOf(*row[i - 1]);
                EXPECT_LE(before.Left + before.Width, bounds.Left)
                    << row[i - 1]->Name << " reaches " << row[i]->Name;
            }
        }
        EXPECT_GE(static_cast<int>(graph.ComboBox1->Width), 150) << "room for an interface's name";
        for (const TControl* below :
             {static_cast<const TControl*>(graph.PaintBox1), static_cast<const TControl*>(graph.Label1),
              static_cast<const TControl*>(graph.Label2)})
            EXPECT_LE(below->Left + below->Width, client) << below->Name;
    }
    graph.Close();
}

TEST_F(LayoutTest, InterfaceListsFillTheirPages)
{
    ShowAndSettle(*form);
    form->ClientWidth = 700;
    form->ClientHeight = 400;
    for (int page = 1; page <= 8; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        TTabSheet& sheet = Sheet(*form, page);
        // Each page is brought to the front and settled before it is measured, so that its layout
        // is the one a user would see.
        form->PageControl1->ActivePage = &sheet;
        Settle();
        const TTabSheet* active = form->PageControl1->ActivePage;
        EXPECT_EQ(active, &sheet);
        EXPECT_EQ(BoundsOf(PageList(*form, page)), (TBounds{0, 0, sheet.Width, sheet.Height}));
        // Every interface page gets the same area as the "All" page, whichever of them is in
        // front.
        EXPECT_EQ(BoundsOf(sheet), BoundsOf(*form->TabSheet9));
    }
}

TEST_F(LayoutTest, HidingTheShownPagesTabShowsAnotherPage)
{
    // Two interfaces: tabs 1, 2 and "All".
    tables.Queue(Table({{2, "eth0", 1000, 500}, {3, "eth1", 10, 5}}));
    // The constructor has used up the table from SetUp, so this refresh takes the one with two
    // interfaces and shows tab 2, which can then be made the active page.
    form->Button1Click();
    ShowAndSettle(*form);
    form->PageControl1->ActivePage = form->TabSheet2;
    Settle();

    // Without eth1 the refresh hides tab 2 while it is in front.
    tables.Queue(Table({{2, "eth0", 1000, 500}}));
    form->Button1Click();
    Settle();
    EXPECT_FALSE(form->TabSheet2->TabVisible);
    const TTabSheet* active = form->PageControl1->ActivePage;
    ASSERT_NE(active, nullptr);
    // Which page takes over is left open; it only has to be another one whose tab is shown.
    EXPECT_NE(active, form->TabSheet2);
    EXPECT_TRUE(active->TabVisible);

    // Setting the value it has changes nothing.
    form->TabSheet1->TabVisible = true;
    // Tab 3 is hidden already, as there is just one interface, and tab 1 is shown already.
    form->TabSheet3->TabVisible = false;
    EXPECT_EQ(ShownInterfaceTabs(*form), std::vector<int>{1});
    EXPECT_TRUE(form->TabSheet9->TabVisible);
}

}  // namespace
