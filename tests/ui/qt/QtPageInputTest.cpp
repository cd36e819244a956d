// The pages as a user reaches them on Qt: the arrow keys on the tab row,
// Ctrl+Tab and Ctrl+Shift+Tab in a page, the wheel over the tab row, and a
// screen reader reading the tab row. Only pages with a tab can be reached
// or are announced; the input is sent to the real widgets as Qt delivers it.
// The tab of the page shown stays in view as tabs come and go.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "ScriptedTables.h"
#include "WindowTestSupport.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

using Captions = std::vector<std::string>;

// The captions of the pages with a tab: one per interface, then "All".
Captions TabbedPages(int interfaces)
{
    Captions captions;
    for (int page = 1; page <= interfaces; ++page)
        captions.push_back("Vantrel " + std::to_string(page));
    captions.push_back("All");
    return captions;
}

enum class Input { Left, Right, CtrlTab, CtrlShiftTab, WheelUp, WheelDown };

struct InputCase {
    const char* what;
    Input input;
    int step;    // +1 to the next tab, -1 to the one before
    bool wraps;  // from the last tab to the first and back
};

const InputCase kInputs[] = {
    {"Left", Input::Left, -1, false},        {"Right", Input::Right, +1, false},
    {"Ctrl+Tab", Input::CtrlTab, +1, true},  {"Ctrl+Shift+Tab", Input::CtrlShiftTab, -1, true},
    {"wheel up", Input::WheelUp, -1, false}, {"wheel down", Input::WheelDown, +1, false},
};

// One notch of a mouse wheel over the middle of the tab row.
void Wheel(QTabBar& tabs, int notches)
{
    const QPointF at(tabs.rect().center());
    QWheelEvent event(at, tabs.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&tabs, &event);
}

class QtPageInputTest : public ::testing::Test {
protected:
    void Open(int interfaces)
    {
        tables.Queue(TableOf(interfaces));
        form = FormWithoutTimer(tables.Fetcher());
        ShowAndSettle(*form);
        QApplication::setActiveWindow(QtWidgetOf(*form));
        ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(*form)));
        pages = QtWidgetAs<QTabWidget>(*form->PageControl1);
        ASSERT_NE(pages, nullptr);
        tabRow = pages->findChild<QTabBar*>();
        ASSERT_NE(tabRow, nullptr);
    }

    // The input as a user gives it: keys to the widget with the focus.
    void Send(Input input)
    {
        QWidget* focus = QApplication::focusWidget();
        switch (input) {
        case Input::Left:
            QTest::keyClick(focus, Qt::Key_Left);
            break;
        case Input::Right:
            QTest::keyClick(focus, Qt::Key_Right);
            break;
        case Input::CtrlTab:
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
            break;
        case Input::CtrlShiftTab:
            // What X11 delivers for Shift+Tab.
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Input::WheelUp:
            Wheel(*tabRow, +1);
            break;
        case Input::WheelDown:
            Wheel(*tabRow, -1);
            break;
        }
        // Keys and the wheel switch pages at once; what they post follows.
        QCoreApplication::processEvents();
    }

    // Refreshes the window over a table of `interfaces`.
    void Refresh(int interfaces)
    {
        tables.Queue(TableOf(interfaces));
        form->Button1Click();
        Settle();
    }

    std::string ActiveCaption() const
    {
        const TTabSheet* active = form->PageControl1->ActivePage;
        return active ? std::string(active->Caption) : "(none)";
    }

    std::string HighlightedTab() const
    {
        const int current = tabRow->currentIndex();
        return current >= 0 && tabRow->isTabVisible(current) ? tabRow->tabText(current).toStdString()
                                                             : "(none)";
    }

    ScriptedTables tables;
    std::unique_ptr<TForm1> form;
    QTabWidget* pages = nullptr;
    QTabBar* tabRow = nullptr;
};

TEST_F(QtPageInputTest, KeysAndTheWheelGoFromTabToTabOverThePagesWithATabOnly)
{
    const int presses = 10;  // more than there are pages: round or to the end
    for (int interfaces : {1, 3, 8}) {
        for (int start : {9, 1}) {
            for (const InputCase& c : kInputs) {
                SCOPED_TRACE(std::string(c.what) + " from page " + std::to_string(start) + " with " +
                             std::to_string(interfaces) + " interfaces");
                Open(interfaces);
                form->PageControl1->ActivePage = &Sheet(*form, start);
                Settle();
                // The arrows act on the tab row, Ctrl+Tab anywhere in the
                // page control: here on the page's list.
                const bool onTabRow = c.input == Input::Left || c.input == Input::Right;
                QWidget* focus = onTabRow ? static_cast<QWidget*>(tabRow) : &ViewOf(PageList(*form, start));
                focus->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), focus);

                const Captions tabbed = TabbedPages(interfaces);
                const int count = static_cast<int>(tabbed.size());
                int at = start == 9 ? count - 1 : 0;
                Captions expected, landed, highlighted;
                for (int press = 0; press < presses; ++press) {
                    at += c.step;
                    at = c.wraps ? (at + count) % count : std::max(0, std::min(count - 1, at));
                    expected.push_back(tabbed[at]);
                    Send(c.input);
                    landed.push_back(ActiveCaption());
                    highlighted.push_back(HighlightedTab());
                }
                EXPECT_EQ(landed, expected);
                EXPECT_EQ(highlighted, expected);
            }
        }
    }
}

// A screen reader lists the tab row's tabs and reads those not invisible.
TEST_F(QtPageInputTest, AScreenReaderIsToldOfTheTabsOfThePagesWithATabOnly)
{
    for (int interfaces : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(interfaces) + " interfaces");
        Open(interfaces);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(tabRow);
        ASSERT_NE(row, nullptr);
        Captions announced;
        for (int i = 0; i < row->childCount(); ++i) {
            QAccessibleInterface* tab = row->child(i);
            if (tab && tab->role() == QAccessible::PageTab && !tab->state().invisible)
                announced.push_back(tab->text(QAccessible::Name).toStdString());
        }
        EXPECT_EQ(announced, TabbedPages(interfaces));
    }
}

// The part of the tab row that shows tabs: left of the scroll arrows, or
// right of them where the style puts them on the left.
QRect TabsInView(const QTabBar& row)
{
    QRect view = row.rect();
    for (const QToolButton* arrow : row.findChildren<QToolButton*>()) {
        if (!arrow->isVisible())
            continue;
        if (arrow->geometry().center().x() > view.center().x())
            view.setRight(std::min(view.right(), arrow->geometry().left() - 1));
        else
            view.setLeft(std::max(view.left(), arrow->geometry().right() + 1));
    }
    return view;
}

bool ScrollArrowsShown(const QTabBar& row)
{
    const auto arrows = row.findChildren<QToolButton*>();
    return std::any_of(arrows.begin(), arrows.end(),
                       [](const QToolButton* arrow) { return arrow->isVisible(); });
}

// Tabs come before and after the tab of the page shown, and go again; the
// window keeps its default size, where eight tabs need the scroll arrows.
TEST_F(QtPageInputTest, TheTabOfThePageShownStaysInViewAsTabsComeAndGo)
{
    const struct {
        int page;  // shown
        std::vector<int> counts;
    } cases[] = {
        {9, {3, 8}}, {1, {3, 8}}, {9, {1, 8}}, {1, {1, 8}}, {9, {8, 6, 8, 3}}, {1, {8, 6, 8}}, {6, {8, 6, 8}},
    };
    for (const auto& c : cases) {
        std::string path = std::to_string(c.counts.front());
        Open(c.counts.front());
        form->PageControl1->ActivePage = &Sheet(*form, c.page);
        Settle();
        for (size_t step = 1; step < c.counts.size(); ++step) {
            path += " -> " + std::to_string(c.counts[step]);
            SCOPED_TRACE("page " + std::to_string(c.page) + " shown, interfaces " + path);
            Refresh(c.counts[step]);
            if (c.counts[step] == 8) {
                ASSERT_TRUE(ScrollArrowsShown(*tabRow)) << "eight tabs fit without the arrows";
            }
            ASSERT_EQ(ActiveCaption(), std::string(Sheet(*form, c.page).Caption));
            const QRect tab = tabRow->tabRect(tabRow->currentIndex());
            const QRect view = TabsInView(*tabRow);
            EXPECT_TRUE(view.contains(tab)) << "tab " << tab.left() << ".." << tab.right() << ", in view "
                                            << view.left() << ".." << view.right();
        }
    }
}

// What a screen reader asks of the tab row after tabs went: every child it
// counts is a real object with a role and a name. The tree is read before
// as well, as a screen reader keeps reading it.
TEST_F(QtPageInputTest, EveryChildOfTheTabRowAScreenReaderCountsIsThere)
{
    const struct {
        int from, to;
    } cases[] = {{4, 3}, {8, 5}, {8, 1}, {6, 5}, {2, 1}, {3, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " interfaces");
        Open(c.from);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(tabRow);
        ASSERT_NE(row, nullptr);
        // The page tabs' names; any child that is not there, or has no role
        // or name, as "(child i: ...)".
        auto readChildren = [&] {
            Captions tabs;
            for (int i = 0; i < row->childCount(); ++i) {
                const std::string which = "(child " + std::to_string(i) + ": ";
                QAccessibleInterface* child = row->child(i);
                if (!child || !child->isValid()) {
                    tabs.push_back(which + "nothing)");
                    continue;
                }
                const std::string name = child->text(QAccessible::Name).toStdString();
                if (child->role() == QAccessible::NoRole || name.empty())
                    tabs.push_back(which + "no role or name)");
                else if (child->role() == QAccessible::PageTab)
                    tabs.push_back(name);
                EXPECT_EQ(row->indexOfChild(child), i) << name;
            }
            return tabs;
        };
        EXPECT_EQ(readChildren(), TabbedPages(c.from));
        Refresh(c.to);
        EXPECT_EQ(readChildren(), TabbedPages(c.to));
    }
}

}  // namespace
