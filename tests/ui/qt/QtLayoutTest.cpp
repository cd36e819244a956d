// The window on Qt: what the form description becomes in Qt's widgets
// (title, font, icon, tabs, parents), the rows' height, the keyboard's tab
// order, and the layout following a resize made as a user or a window
// manager makes it, with Qt keeping the minimum size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "ScriptedTables.h"
#include "WindowTestSupport.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

TBounds BoundsOf(const TControl& control)
{
    return {control.Left, control.Top, control.Width, control.Height};
}

TBounds BoundsOf(const QWidget& widget)
{
    return {widget.x(), widget.y(), widget.width(), widget.height()};
}

class QtLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.Queue(Table({{2, "eth0", 1000, 500}}));
        form = FormWithoutTimer(tables.Fetcher());
    }

    QWidget& Window() { return *QtWidgetOf(*form); }

    ScriptedTables tables;
    std::unique_ptr<TForm1> form;
};

TEST_F(QtLayoutTest, TheWidgetsCarryTheFormsTitleFontAndTabs)
{
    EXPECT_EQ(Window().windowTitle(), "Vantrel -- brought to you by Osgrim");
    EXPECT_EQ(Window().font().family(), "MS Sans Serif");
    EXPECT_EQ(Window().font().pointSize(), 8);

    const struct {
        const TControl* control;
        const char* caption;
    } buttons[] = {{form->Button1, "Update"},
                   {form->Button2, "Close"},
                   {form->Button3, "Reset MAX"},
                   {form->CheckBox1, "Sort By Index"}};
    for (const auto& button : buttons)
        EXPECT_EQ(QtWidgetAs<QAbstractButton>(*button.control)->text(), button.caption) << button.caption;

    auto* pages = QtWidgetAs<QTabWidget>(*form->PageControl1);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget(), QtWidgetOf(*form->TabSheet9));
    // One interface: the tab widget holds the pages with a tab, in order;
    // the others keep their list, out of it.
    ASSERT_EQ(pages->count(), 2);
    for (int page = 1; page <= 9; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        QWidget* sheet = QtWidgetOf(Sheet(*form, page));
        const int tab = page == 1 ? 0 : page == 9 ? 1 : -1;
        EXPECT_EQ(pages->indexOf(sheet), tab);
        if (tab >= 0) {
            EXPECT_EQ(pages->tabText(tab).toStdString(),
                      page == 9 ? "All" : "Vantrel " + std::to_string(page));
        }
        EXPECT_EQ(ViewOf(PageList(*form, page)).parentWidget(), sheet);
    }
}

// What Qt tells a screen reader: the window is a frame with the title, and
// each list is named after its page (before, a filler and nine nameless
// lists).
TEST_F(QtLayoutTest, TheWindowIsAFrameWithTheTitleAndEachListIsNamedAfterItsPage)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Vantrel -- brought to you by Osgrim");
    for (int page = 1; page <= 9; ++page) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&ViewOf(PageList(*form, page)));
        ASSERT_NE(list, nullptr) << page;
        EXPECT_EQ(list->role(), QAccessible::List) << page;
        EXPECT_EQ(list->text(QAccessible::Name).toStdString(), std::string(Sheet(*form, page).Caption))
            << page;
    }
}

// The window has the program's icon once it has been drawn. Its pictures
// are bare pixels packed at build time: each size the window system is
// offered, and a larger one drawn when asked for, is a whole picture of that
// size, not an empty or blank one.
TEST_F(QtLayoutTest, TheWindowGetsTheIconWithAWholePictureAtEverySize)
{
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    ASSERT_TRUE(WaitUntil([&] { return !Window().windowIcon().isNull(); }, 5000));
    const QIcon icon = Window().windowIcon();
    QList<QSize> sizes = icon.availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    sizes.append(QSize(256, 256));
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()));
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), size);
        int opaque = 0;
        int colours = 0;
        QRgb first = image.pixel(size.width() / 2, size.height() / 2);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                opaque += qAlpha(pixel) == 255;
                colours += pixel != first;
            }
        }
        // The emblem fills most of the square and has more than one colour.
        EXPECT_GT(opaque, size.width() * size.height() / 4);
        EXPECT_GT(colours, 0);
    }
}

TEST_F(QtLayoutTest, AResizeFromOutsideMovesTheControlsAndStopsAtTheMinimum)
{
    ShowAndSettle(*form);
    const struct {
        QSize asked, got;
        TBounds pageControl, button1, checkBox;
    } cases[] = {
        {{800, 500}, {800, 500}, {0, 0, 687, 500}, {708, 16, 75, 25}, {692, 182, 105, 17}},
        {{100, 100}, {572, 216}, {0, 0, 459, 216}, {480, 16, 75, 25}, {464, 182, 105, 17}},
        {{650, 260}, {650, 260}, {0, 0, 537, 260}, {558, 16, 75, 25}, {542, 182, 105, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.width()) + "x" + std::to_string(c.asked.height()));
        Window().resize(c.asked);
        Settle();
        EXPECT_EQ(Window().size(), c.got);
        EXPECT_EQ(static_cast<int>(form->ClientWidth), c.got.width());
        EXPECT_EQ(static_cast<int>(form->ClientHeight), c.got.height());
        // The layer's bounds are the widgets' geometry.
        EXPECT_EQ(BoundsOf(*QtWidgetOf(*form->PageControl1)), c.pageControl);
        EXPECT_EQ(BoundsOf(*QtWidgetOf(*form->Button1)), c.button1);
        EXPECT_EQ(BoundsOf(*QtWidgetOf(*form->CheckBox1)), c.checkBox);
        EXPECT_EQ(BoundsOf(*form->Button1), c.button1);
        EXPECT_EQ(BoundsOf(ViewOf(*form->ListBox)), BoundsOf(*form->ListBox));
        EXPECT_EQ(ViewOf(*form->ListBox).geometry(), QtWidgetOf(*form->TabSheet9)->rect());
    }
}

TEST_F(QtLayoutTest, ListRowsAreThirteenPixelsHigh)
{
    ShowAndSettle(*form);
    for (int page : {9, 1}) {
        const QListView& list = ViewOf(PageList(*form, page));
        const QRect first = list.visualRect(list.model()->index(0, 0));
        const QRect second = list.visualRect(list.model()->index(1, 0));
        EXPECT_EQ(first.height(), 13) << page;
        EXPECT_EQ(second.top() - first.top(), 13) << page;
    }
}

// The page control takes the focus on its tab row and then on the list of
// the page shown, whichever page that is. Shift+Tab goes the other way. The
// tab row's scroll arrows, shown when the tabs do not fit, are no stops:
// the arrow keys scroll the tab row.
TEST_F(QtLayoutTest, TabAndShiftTabGoRoundTheFormsStopsOnly)
{
    const TControl* const controls[] = {form->Button1, form->PageControl1, form->Button2, form->CheckBox1,
                                        form->Button3};
    for (int interfaces : {1, 8}) {
        tables.Queue(TableOf(interfaces));
        form->Button1Click();
        ShowAndSettle(*form);
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QWidget* tabRow = QtWidgetAs<QTabWidget>(*form->PageControl1)->findChild<QTabBar*>();
        ASSERT_NE(tabRow, nullptr);
        const auto arrows = tabRow->findChildren<QToolButton*>();
        const bool arrowsShown = std::any_of(arrows.begin(), arrows.end(),
                                             [](const QWidget* arrow) { return arrow->isVisible(); });
        ASSERT_EQ(arrowsShown, interfaces == 8);

        auto controlWithFocus = [&]() -> std::string {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus == tabRow)
                return "PageControl1's tabs";
            if (focus && focus->parentWidget() == tabRow)
                return "a scroll arrow";
            for (int page = 1; page <= 9; ++page) {
                if (focus == &ViewOf(PageList(*form, page)))
                    return PageList(*form, page).Name;
            }
            for (QWidget* w = focus; w; w = w->parentWidget()) {
                for (const TControl* control : controls) {
                    if (w == QtWidgetOf(*control))
                        return control->Name;
                }
            }
            return "(none)";
        };
        for (int page : {9, 1}) {
            for (const bool backwards : {false, true}) {
                SCOPED_TRACE(std::to_string(interfaces) + " interfaces, page " + std::to_string(page) +
                             " shown, " + (backwards ? "Shift+Tab" : "Tab"));
                form->PageControl1->ActivePage = &Sheet(*form, page);
                Settle();
                QtWidgetOf(*form->Button1)->setFocus();
                std::vector<std::string> visited{controlWithFocus()};
                for (int press = 0; press < 8; ++press) {
                    // What X11 delivers for Shift+Tab.
                    if (backwards)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                    else
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    visited.push_back(controlWithFocus());
                }
                std::vector<std::string> round{"Button1", "PageControl1's tabs", PageList(*form, page).Name,
                                               "Button2", "CheckBox1",           "Button3"};
                if (backwards)
                    std::reverse(round.begin() + 1, round.end());
                std::vector<std::string> expected;
                for (size_t stop = 0; stop < visited.size(); ++stop)
                    expected.push_back(round[stop % round.size()]);
                EXPECT_EQ(visited, expected);
            }
        }
    }
}

}  // namespace
