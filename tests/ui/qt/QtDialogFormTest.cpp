// A small form as a person uses it on Qt: a label, a drop-down list, a list
// and two buttons, one the Cancel button. The drop-down list tells its
// control of a person's choice only, the label is read and never focused,
// Tab goes round the controls, Escape clicks the Cancel button unless an
// open drop-down takes it. Show brings a shown form to the front; closing
// the main form ends Run and closes the others, closing another does not.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "WindowTestSupport.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

using Texts = std::vector<std::string>;

const Texts kLines = {"eth0", "eth1", "wlan0"};

template <class Control>
Control* Place(TForm& form, int tabOrder, int left, int top, int width, int height)
{
    auto* control = new Control(&form);
    control->Parent = &form;
    control->SetBounds(left, top, width, height);
    control->TabOrder = tabOrder;
    return control;
}

// The form, shown and active; `events` gets "change <index>" for each
// OnChange and the caption of each button clicked.
class QtDialogFormTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    void Open()
    {
        form.reset();
        events.clear();
        form = std::make_unique<TForm>();
        form->ClientWidth = 300;
        form->ClientHeight = 200;
        label = Place<TLabel>(*form, -1, 8, 8, 100, 16);
        label->Caption = "Interface:";
        combo = Place<TComboBox>(*form, 1, 110, 6, 150, 22);
        combo->AccessibleName = "Interface";
        combo->SetItems(kLines, 0);
        combo->OnChange = [this] { events.push_back("change " + std::to_string(combo->ItemIndex)); };
        list = Place<TListBox>(*form, 3, 8, 36, 284, 120);
        list->Items.Add("a line");
        ok = Place<TButton>(*form, 0, 130, 165, 75, 25);
        ok->Caption = "OK";
        cancel = Place<TButton>(*form, 2, 215, 165, 75, 25);
        cancel->Caption = "Cancel";
        cancel->Cancel = true;
        for (TButton* button : {ok, cancel})
            button->OnClick = [this, button] { events.push_back(button->Caption); };
        ShowAndSettle(*form);
        QApplication::setActiveWindow(QtWidgetOf(*form));
        ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(*form)));
    }

    QComboBox& Combo() { return *QtWidgetAs<QComboBox>(*combo); }
    void Focus(const TControl& control)
    {
        QtWidgetOf(control)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), QtWidgetOf(control));
    }
    // A person's click on a line of the open drop-down.
    void ClickDroppedLine(int line)
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return Combo().view()->isVisible(); }, 2000));
        QAbstractItemView& view = *Combo().view();
        ClickAt(*view.viewport(), Qt::LeftButton, view.visualRect(view.model()->index(line, 0)).center());
    }

    std::unique_ptr<TForm> form;
    TLabel* label = nullptr;
    TComboBox* combo = nullptr;
    TListBox* list = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    Texts events;
};

TEST_F(QtDialogFormTest, LinesTheProgramSetsAreShownWithoutAChange)
{
    EXPECT_EQ(Combo().count(), 3);
    EXPECT_EQ(Combo().currentText().toStdString(), "eth0");
    combo->SetItems({"lo", "eth0", "eth1", "wlan0"}, 2);
    EXPECT_EQ(Combo().count(), 4);
    EXPECT_EQ(Combo().currentText().toStdString(), "eth1");
    EXPECT_EQ(combo->ItemIndex, 2);
    combo->SetItems({"lo"}, -1);
    EXPECT_EQ(Combo().currentIndex(), -1);
    EXPECT_EQ(combo->ItemIndex, -1);
    Settle();
    EXPECT_EQ(events, Texts{});
}

TEST_F(QtDialogFormTest, APersonsChoiceInTheDropDownListRunsOnChange)
{
    const struct {
        const char* what;
        std::function<void()> choose;
        Texts events;
        int index;
    } cases[] = {
        {"a click on the list, then on line 2",
         [this] {
             ClickAt(Combo(), Qt::LeftButton, Combo().rect().center());
             ClickDroppedLine(2);
         },
         {"change 2"},
         2},
        {"Alt+Down, Down, Return",
         [this] {
             Focus(*combo);
             PressKey(Qt::Key_Down, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitFor([this] { return Combo().view()->isVisible(); }, 2000));
             PressKey(Qt::Key_Down);
             PressKey(Qt::Key_Return);
         },
         {"change 1"},
         1},
        {"Down on the closed list",
         [this] {
             Focus(*combo);
             PressKey(Qt::Key_Down);
         },
         {"change 1"},
         1},
        {"the line chosen already",
         [this] {
             ClickAt(Combo(), Qt::LeftButton, Combo().rect().center());
             ClickDroppedLine(0);
         },
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.choose();
        Settle();
        EXPECT_FALSE(Combo().view()->isVisible());
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(combo->ItemIndex, c.index);
    }
}

TEST_F(QtDialogFormTest, AScreenReaderReadsTheLabelAndTheNamedDropDownList)
{
    QAccessibleInterface* comboAccessible = QAccessible::queryAccessibleInterface(&Combo());
    ASSERT_NE(comboAccessible, nullptr);
    EXPECT_EQ(comboAccessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(comboAccessible->text(QAccessible::Name).toStdString(), "Interface");
    EXPECT_EQ(comboAccessible->text(QAccessible::Value).toStdString(), "eth0");
    ClickAt(Combo(), Qt::LeftButton, Combo().rect().center());
    ClickDroppedLine(1);
    EXPECT_EQ(comboAccessible->text(QAccessible::Value).toStdString(), "eth1");

    auto* shown = QtWidgetAs<QLabel>(*label);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), "Interface:");
    label->Caption = "Received: now 1.23 MB/s, average 0.98 MB/s, peak 2.50 MB/s";
    EXPECT_EQ(shown->text().toStdString(), "Received: now 1.23 MB/s, average 0.98 MB/s, peak 2.50 MB/s");
    QAccessibleInterface* labelAccessible = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(labelAccessible, nullptr);
    EXPECT_EQ(labelAccessible->role(), QAccessible::StaticText);
    EXPECT_EQ(labelAccessible->text(QAccessible::Name).toStdString(), std::string(label->Caption));
    // Markup is text like any other.
    label->Caption = "<b>1 < 2</b>";
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
}

TEST_F(QtDialogFormTest, TabGoesRoundTheControlsInTheirOrderPastTheLabel)
{
    Focus(*ok);
    std::vector<const QWidget*> reached;
    for (int press = 0; press < 4; ++press) {
        PressKey(Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    const std::vector<const QWidget*> expected = {QtWidgetOf(*combo), QtWidgetOf(*cancel), QtWidgetOf(*list),
                                                  QtWidgetOf(*ok)};
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(QtWidgetOf(*label)->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtDialogFormTest, EscapeClicksTheCancelButtonUnlessAnOpenDropDownTakesIt)
{
    const struct {
        const char* what;
        std::function<void()> before;
        Texts events;
    } cases[] = {
        {"in the list", [this] { Focus(*list); }, {"Cancel"}},
        {"on the OK button", [this] { Focus(*ok); }, {"Cancel"}},
        {"in the closed drop-down list", [this] { Focus(*combo); }, {"Cancel"}},
        {"in the open drop-down list",
         [this] {
             Focus(*combo);
             PressKey(Qt::Key_Down, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitFor([this] { return Combo().view()->isVisible(); }, 2000));
         },
         {}},
        {"with the Cancel button hidden",
         [this] {
             cancel->Visible = false;
             Focus(*list);
         },
         {}},
        {"with no Cancel button",
         [this] {
             cancel->Cancel = false;
             Focus(*list);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.before();
        PressKey(Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(Combo().view()->isVisible());
        EXPECT_EQ(events, c.events);
        EXPECT_TRUE(form->Showing());
    }
}

TEST(QtFormsTest, ShowBringsAShownFormToTheFront)
{
    const struct {
        const char* what;
        bool minimized;
    } cases[] = {{"behind another", false}, {"minimized", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm first;
        TForm second;
        ShowAndSettle(first);
        ShowAndSettle(second);
        QWidget* firstWindow = QtWidgetOf(first);
        QApplication::setActiveWindow(QtWidgetOf(second));
        ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(second)));
        if (c.minimized)
            firstWindow->setWindowState(Qt::WindowMinimized);
        Settle();
        first.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(firstWindow));
        EXPECT_FALSE(firstWindow->windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(first.Showing());
        EXPECT_TRUE(second.Showing());
    }
}

// The application keeps the main form for the rest of the process: the one
// test that makes it.
TEST(QtFormsTest, ClosingAnotherFormLeavesRunGoingClosingTheMainFormEndsItAndClosesTheOthers)
{
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    ASSERT_EQ(Application->MainForm(), mainForm) << "another test made the main form";
    TForm other;
    std::vector<std::string> steps;
    TTimer script(nullptr);
    script.Interval = 50;
    script.OnTimer = [&] {
        if (steps.empty()) {
            ShowAndSettle(other);
            QWidget* window = QtWidgetOf(other);
            window->close();
            steps.push_back(std::string("other closed, main ") + (mainForm->Showing() ? "shown" : "hidden"));
            return;
        }
        if (steps.size() == 1) {
            steps.push_back("Run still going");
            other.Show();
            return;
        }
        script.Enabled = false;
        steps.push_back(std::string("other ") + (other.Showing() ? "shown" : "hidden") + ", closing main");
        QtWidgetOf(*mainForm)->close();
    };
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_EQ(steps, (Texts{"other closed, main shown", "Run still going", "other shown, closing main"}));
    EXPECT_FALSE(mainForm->Showing());
    EXPECT_FALSE(other.Showing());
}

}  // namespace
