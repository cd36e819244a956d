// A list's popup menu on Qt as a person uses it: a right-click on a row, the
// Menu key and Shift+F10 open it, at the click or under the selected row,
// with the entries, short cuts and disabled entries the class library
// gives; Escape closes it and runs nothing; a click on an entry runs that
// item; Ctrl+C in the list runs the item with that short cut without
// opening the menu. ItemIndex is the row a person selected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "WindowTestSupport.h"
#include "vcl/Menus.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

using Texts = std::vector<std::string>;

const Texts kEntries = {"Copy\tCtrl+C", "Copy All", "-", "Graph..."};
const Texts kEntriesNoRow = {"Copy\tCtrl+C (disabled)", "Copy All", "-", "Graph..."};

// A list of five lines with a menu: "Copy" (Ctrl+C; only with a row
// selected), "Copy All", a separator, "Graph...".
class QtPopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    // A new list and menu, shown, with the focus in the list.
    void Open()
    {
        host.reset();
        host = std::make_unique<ListHost>();
        clicked.clear();
        popups.clear();
        for (int i = 0; i < 5; ++i)
            host->list->Items.Add("line " + std::to_string(i));
        menu = new TPopupMenu(&host->form);
        AddItem("Copy", ShortCut('C', scCtrl));
        AddItem("Copy All");
        AddItem("-");
        AddItem("Graph...");
        menu->OnPopup = [this] {
            menu->Items(0)->Enabled = host->list->ItemIndex >= 0;
            popups.push_back(menu->PopupComponent());
        };
        host->list->PopupMenu = menu;
        ShowAndSettle(host->form);
        QApplication::setActiveWindow(QtWidgetOf(host->form));
        ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(host->form)));
        View().setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &View());
    }

    void AddItem(const std::string& caption, TShortCut shortCut = 0)
    {
        auto* item = new TMenuItem(menu);
        item->Caption = caption;
        item->ShortCut = shortCut;
        item->OnClick = [this, caption] { clicked.push_back(caption); };
        menu->Add(*item);
    }

    QListView& View() { return ViewOf(*host->list); }
    QRect RowRect(int row) { return View().visualRect(View().model()->index(row, 0)); }
    // A person's left click on a row.
    void SelectRow(int row)
    {
        ClickAt(*View().viewport(), Qt::LeftButton, RowRect(row).center());
        Settle();
    }

    std::unique_ptr<ListHost> host;
    TPopupMenu* menu = nullptr;
    Texts clicked;
    std::vector<const TControl*> popups;  // the control each opening was for
};

TEST_F(QtPopupMenuTest, ARightClickTheMenuKeyAndShiftF10OpenTheMenuWhereThePersonAsked)
{
    const QPoint rightClickAt = [this] { return RowRect(3).center() + QPoint(7, 0); }();
    const struct {
        const char* what;
        int selectFirst;  // a row clicked before, -1 none
        bool empty;       // the list has no lines
        std::function<void()> ask;
        std::function<QPoint()> where;  // on the screen
        Texts entries;
        int selectedAfter;
    } cases[] = {
        {"a right-click on row 3", -1, false,
         [&] { ClickAt(*View().viewport(), Qt::RightButton, rightClickAt); },
         [&] { return View().viewport()->mapToGlobal(rightClickAt); }, kEntries, 3},
        {"the Menu key with row 1 selected", 1, false, [] { PressKey(Qt::Key_Menu); },
         [&] { return View().viewport()->mapToGlobal(RowRect(1).bottomLeft() + QPoint(0, 1)); }, kEntries, 1},
        {"Shift+F10 with row 4 selected", 4, false, [] { PressKey(Qt::Key_F10, Qt::ShiftModifier); },
         [&] { return View().viewport()->mapToGlobal(RowRect(4).bottomLeft() + QPoint(0, 1)); }, kEntries, 4},
        {"the Menu key with no row selected: under the current row", -1, false,
         [] { PressKey(Qt::Key_Menu); },
         [&] { return View().viewport()->mapToGlobal(RowRect(0).bottomLeft() + QPoint(0, 1)); },
         kEntriesNoRow, -1},
        {"Shift+F10 in an empty list: at its top left", -1, true,
         [] { PressKey(Qt::Key_F10, Qt::ShiftModifier); }, [&] { return View().mapToGlobal(QPoint(0, 0)); },
         kEntriesNoRow, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        if (c.empty)
            host->list->Clear();
        if (c.selectFirst >= 0)
            SelectRow(c.selectFirst);
        MenuAnswerer answerer(CloseWithEscape);
        c.ask();
        Settle();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].entries, c.entries);
        EXPECT_EQ(answerer.seen[0].read, (Texts{"Copy\tCtrl+C", "Copy All", "", "Graph..."}));
        const QPoint expected = c.where();
        EXPECT_EQ(answerer.seen[0].topLeft, expected)
            << "at " << answerer.seen[0].topLeft.x() << "," << answerer.seen[0].topLeft.y() << ", expected "
            << expected.x() << "," << expected.y();
        EXPECT_EQ(popups, std::vector<const TControl*>{host->list});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(clicked, Texts{}) << "Escape chose an entry";
        EXPECT_EQ(host->list->ItemIndex, c.selectedAfter);
    }
}

TEST_F(QtPopupMenuTest, AClickOnAnEntryRunsThatItemAndNothingElse)
{
    const struct {
        const char* what;
        bool rowSelected;
        int entry;
        Texts clicked;
    } cases[] = {
        {"Copy", true, 0, {"Copy"}},          {"Copy All", true, 1, {"Copy All"}},
        {"Graph...", false, 3, {"Graph..."}}, {"Copy disabled: no row selected", false, 0, {}},
        {"the separator", true, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        if (c.rowSelected)
            SelectRow(2);
        clicked.clear();
        MenuAnswerer answerer(ClickEntry(c.entry));
        ClickAt(*View().viewport(), Qt::RightButton,
                RowRect(c.rowSelected ? 2 : 4).bottomRight() + QPoint(0, 20));
        Settle();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(clicked, c.clicked);
    }
}

// The list's own copy of the current row is no short cut of the menu's:
// with "Copy" disabled, Ctrl+C copies nothing.
TEST_F(QtPopupMenuTest, AShortCutRunsItsEnabledItemWithoutOpeningTheMenu)
{
    const struct {
        const char* what;
        int selected;
        Qt::KeyboardModifiers modifiers;
        Texts clicked;
    } cases[] = {
        {"Ctrl+C with row 2 selected", 2, Qt::ControlModifier, {"Copy"}},
        {"Ctrl+C with no row selected", -1, Qt::ControlModifier, {}},
        {"Ctrl+Shift+C", 2, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {"Alt+C", 2, Qt::AltModifier, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        if (c.selected >= 0)
            SelectRow(c.selected);
        clicked.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        MenuAnswerer answerer(CloseWithEscape);
        PressKey(Qt::Key_C, c.modifiers);
        Settle();
        EXPECT_EQ(answerer.seen.size(), 0u);
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
    }
}

// New lines in the rows keep the row selected, as a refresh rewrites them;
// a list left with no rows has none.
TEST_F(QtPopupMenuTest, ItemIndexIsTheRowAPersonSelectedWhileItIsThere)
{
    auto showLines = [this](int count) {
        host->list->Items.BeginUpdate();
        host->list->Clear();
        for (int i = 0; i < count; ++i)
            host->list->Items.Add("other " + std::to_string(i));
        host->list->Items.EndUpdate();
        Settle();
    };
    EXPECT_EQ(host->list->ItemIndex, -1) << "before any click";
    SelectRow(2);
    EXPECT_EQ(host->list->ItemIndex, 2) << "row 2 clicked";
    PressKey(Qt::Key_Up);
    EXPECT_EQ(host->list->ItemIndex, 1) << "Up";
    showLines(3);
    EXPECT_EQ(host->list->ItemIndex, 1) << "new lines, row 1 still there";
    showLines(0);
    EXPECT_EQ(host->list->ItemIndex, -1) << "no rows";
}

TEST(QtPopupMenuWithoutMenuTest, AListWithoutAMenuOpensNone)
{
    ListHost host;
    host.list->Items.Add("line");
    ShowAndSettle(host.form);
    QListView& view = ViewOf(*host.list);
    view.setFocus(Qt::TabFocusReason);
    MenuAnswerer answerer(CloseWithEscape);
    ClickAt(*view.viewport(), Qt::RightButton, QPoint(5, 5));
    PressKey(Qt::Key_Menu);
    PressKey(Qt::Key_F10, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(answerer.seen.size(), 0u);
}

}  // namespace
