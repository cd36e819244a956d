// How often a refresh, or a click that must not redraw, repaints what is on
// screen.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QListView>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

#include "QtProbes.h"
#include "ScriptedTables.h"
#include "WindowTestSupport.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

IfTableSnapshot ThreeInterfaces(uint32_t inOctets)
{
    return Table({{2, "eth0", inOctets, 500}, {3, "eth1", 2000, 700}, {4, "wlan0", 3000, 900}});
}

IfTableSnapshot TwoInterfaces(uint32_t inOctets)
{
    return Table({{2, "eth0", inOctets, 500}, {3, "eth1", 2000, 700}});
}

struct RefreshStep {
    const char* what;
    IfTableSnapshot table;
    int visibleListPaints;  // of the list on the page shown
    int hiddenListPaints;   // of a list on a page not shown
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.Queue(ThreeInterfaces(1000));
        form = FormWithoutTimer(tables.Fetcher());
        ShowAndSettle(*form);
    }

    // Runs the steps one refresh each, counting the paints each delivers.
    void Run(const std::vector<RefreshStep>& steps, QWidget& visibleList, QWidget& hiddenList)
    {
        for (const RefreshStep& step : steps) {
            SCOPED_TRACE(step.what);
            tables.Queue(step.table);
            PaintCounter visible(visibleList);
            PaintCounter hidden(hiddenList);
            form->Button1Click();
            Settle();
            EXPECT_EQ(visible.paints, step.visibleListPaints);
            EXPECT_EQ(hidden.paints, step.hiddenListPaints);
        }
    }

    TListBox& List(int page) { return PageList(*form, page); }

    ScriptedTables tables;
    std::unique_ptr<TForm1> form;
};

TEST_F(PaintTest, TheAllPageIsPaintedOncePerChangedRefreshAndNotWhenNothingChanged)
{
    // The figures of a sample are the difference to the one before, so the
    // same table twice shows new lines once, and the same lines after that.
    Run({{"new counters", ThreeInterfaces(1500), 1, 0},
         {"same counters: figures drop to 0", ThreeInterfaces(1500), 1, 0},
         {"same counters again: no line changes", ThreeInterfaces(1500), 0, 0},
         {"one interface fewer: lines removed", TwoInterfaces(1500), 1, 0},
         {"it comes back with no traffic: lines added", ThreeInterfaces(1500), 1, 0},
         {"no line changes", ThreeInterfaces(1500), 0, 0}},
        Viewport(List(9)), Viewport(List(1)));
}

TEST_F(PaintTest, AnInterfacePageIsPaintedOncePerChangedRefreshWhileShown)
{
    form->PageControl1->ActivePage = form->TabSheet1;
    Settle();
    Run({{"new counters", ThreeInterfaces(1500), 1, 0},
         {"same counters: figures drop to 0", ThreeInterfaces(1500), 1, 0},
         {"no line changes", ThreeInterfaces(1500), 0, 0}},
        Viewport(List(1)), Viewport(List(9)));
}

// A page with no interface keeps its one line: a refresh that leaves it
// empty hands its list nothing, instead of emptying and refilling it.
TEST_F(PaintTest, AnEmptyPageStaysAsItIsWhileItStaysEmpty)
{
    const QAbstractItemModel* emptyPage = ViewOf(List(8)).model();
    ASSERT_NE(emptyPage, nullptr);
    ASSERT_EQ(List(8).Items.Count, 1);
    for (uint32_t inOctets : {1500u, 1600u}) {
        tables.Queue(ThreeInterfaces(inOctets));
        QSignalSpy removed(emptyPage, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(emptyPage, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(emptyPage, &QAbstractItemModel::dataChanged);
        form->Button1Click();
        Settle();
        EXPECT_EQ(removed.count(), 0);
        EXPECT_EQ(inserted.count(), 0);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(List(8).Items.Count, 1);
    }
}

TEST_F(PaintTest, TabsAreNotRedrawnWhileTheirVisibilityStaysTheSame)
{
    auto* tabBar = QtWidgetAs<QTabWidget>(*form->PageControl1)->findChild<QTabBar*>();
    ASSERT_NE(tabBar, nullptr);
    for (uint32_t inOctets : {1500u, 1600u}) {
        tables.Queue(ThreeInterfaces(inOctets));
        PaintCounter tabPaints(*tabBar);
        form->Button1Click();
        Settle();
        EXPECT_EQ(tabPaints.paints, 0);
    }
}

TEST_F(PaintTest, ResetMaxDoesNotRedrawTheList)
{
    tables.Queue(ThreeInterfaces(1800));
    form->Button1Click();
    Settle();
    PaintCounter allPaints(Viewport(List(9)));
    form->Button3->Click();
    Settle();
    EXPECT_EQ(allPaints.paints, 0);
    EXPECT_EQ(tables.Reads(), 2u);
}

}  // namespace
