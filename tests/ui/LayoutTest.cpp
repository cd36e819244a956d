// The window as its form describes it: names, captions, geometry, anchors,
// minimum size and tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>

#include <memory>
#include <string>

#include "FormProbes.h"
#include "ScriptedTables.h"

namespace {

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.Queue(Table({{2, "eth0", 1000, 500}}));
        form = std::make_unique<TForm1>(tables.Fetcher());
        form->Timer1->stop();
    }

    QWidget& Control(const char* name)
    {
        auto* control = form->findChild<QWidget*>(name);
        if (!control)
            throw std::runtime_error(std::string("no control named ") + name);
        return *control;
    }

    ScriptedTables tables;
    std::unique_ptr<TForm1> form;
};

TEST_F(LayoutTest, TheFormDescriptionGivesCaptionsFontIconAndActivePage)
{
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->windowTitle(), "Vantrel -- brought to you by Osgrim");
    EXPECT_EQ(form->font().family(), "MS Sans Serif");
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet9);
    EXPECT_FALSE(form->CheckBox1->Checked);

    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Button1", "Update"}, {"Button2", "Close"}, {"Button3", "Reset MAX"},
                   {"CheckBox1", "Sort By Index"}};
    for (const auto& button : buttons)
        EXPECT_EQ(form->findChild<QAbstractButton*>(button.name)->text(), button.caption)
            << button.name;

    for (int page = 1; page <= 9; ++page) {
        const std::string sheet = "TabSheet" + std::to_string(page);
        const std::string caption = page == 9 ? "All" : "Vantrel " + std::to_string(page);
        const std::string list = page == 9 ? "ListBox" : "ListBox" + std::to_string(page);
        QWidget& tabSheet = Control(sheet.c_str());
        EXPECT_EQ(form->PageControl1->indexOf(&tabSheet), page - 1) << sheet;
        EXPECT_EQ(form->PageControl1->tabText(page - 1).toStdString(), caption);
        EXPECT_EQ(Control(list.c_str()).parentWidget(), &tabSheet) << list;
    }
}

TEST_F(LayoutTest, ControlsFollowTheWindowsSizeByTheirAnchors)
{
    ShowAndSettle(*form);
    const struct {
        QSize client;
        QRect pageControl, button1, button2, button3, checkBox;
    } cases[] = {
        {{572, 354}, {0, 0, 459, 354}, {480, 16, 75, 25}, {480, 50, 75, 25}, {480, 98, 75, 25},
         {464, 182, 105, 17}},
        {{800, 500}, {0, 0, 687, 500}, {708, 16, 75, 25}, {708, 50, 75, 25}, {708, 98, 75, 25},
         {692, 182, 105, 17}},
        {{650, 260}, {0, 0, 537, 260}, {558, 16, 75, 25}, {558, 50, 75, 25}, {558, 98, 75, 25},
         {542, 182, 105, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.client.width()) + "x" + std::to_string(c.client.height()));
        form->resize(c.client);
        Settle();
        EXPECT_EQ(form->size(), c.client);
        EXPECT_EQ(Control("PageControl1").geometry(), c.pageControl);
        EXPECT_EQ(Control("Button1").geometry(), c.button1);
        EXPECT_EQ(Control("Button2").geometry(), c.button2);
        EXPECT_EQ(Control("Button3").geometry(), c.button3);
        EXPECT_EQ(Control("CheckBox1").geometry(), c.checkBox);
        EXPECT_EQ(Control("ListBox").geometry(), Control("TabSheet9").rect());
    }
}

TEST_F(LayoutTest, TheWindowCannotBeMadeSmallerThanItsMinimum)
{
    ShowAndSettle(*form);
    form->resize(100, 100);
    Settle();
    EXPECT_EQ(form->size(), QSize(572, 216));
    EXPECT_EQ(Control("PageControl1").geometry(), QRect(0, 0, 459, 216));
    EXPECT_EQ(Control("Button1").geometry(), QRect(480, 16, 75, 25));
}

TEST_F(LayoutTest, InterfaceListsFillTheirPages)
{
    ShowAndSettle(*form);
    form->resize(700, 400);
    for (int page = 1; page <= 8; ++page) {
        const std::string sheet = "TabSheet" + std::to_string(page);
        form->PageControl1->setCurrentWidget(&Control(sheet.c_str()));
        Settle();
        const std::string list = "ListBox" + std::to_string(page);
        EXPECT_EQ(Control(list.c_str()).geometry(), Control(sheet.c_str()).rect()) << list;
    }
}

TEST_F(LayoutTest, ListRowsAreThirteenPixelsHigh)
{
    ShowAndSettle(*form);
    for (const char* name : {"ListBox", "ListBox1"}) {
        const auto* list = form->findChild<QListView*>(name);
        ASSERT_NE(list, nullptr) << name;
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        EXPECT_EQ(first.height(), 13) << name;
        EXPECT_EQ(second.top() - first.top(), 13) << name;
    }
}

TEST_F(LayoutTest, TabMovesThroughTheControlsInTheFormsOrder)
{
    ShowAndSettle(*form);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Button1->setFocus();

    // The page control takes the focus on its tab bar and then on the list
    // of its page; both count as the page control.
    const char* const controls[] = {"Button1", "PageControl1", "Button2", "CheckBox1", "Button3"};
    auto controlWithFocus = [&]() -> std::string {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            for (const char* name : controls) {
                if (w->objectName() == name)
                    return name;
            }
        }
        return "(none)";
    };
    std::vector<std::string> visited{controlWithFocus()};
    for (int press = 0; press < 8 && visited.size() < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (controlWithFocus() != visited.back())
            visited.push_back(controlWithFocus());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Button1", "PageControl1", "Button2", "CheckBox1",
                                                  "Button3", "Button1"}));
}

}  // namespace
