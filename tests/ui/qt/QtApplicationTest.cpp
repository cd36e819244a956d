// The application on Qt: a user's clicks and keys, and an assistive
// technology's actions, reach the handlers, an
// exception from any event handler, not only the form's, is reported, and
// the clipboard's text is the platform's, lines apart by LF.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "QtProbes.h"
#include "ScriptedTables.h"
#include "WindowTestSupport.h"
#include "vcl/Clipbrd.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

// A control is pressed by a mouse click, by a key while it has the focus
// (Space on any of them, Return and keypad Enter on the push buttons), or
// by the action an assistive technology finds on it, as AT-SPI hands it on:
// "Press" on a push button, "Toggle" on the check box, which Qt carries out
// without a click. The reads count the handler's runs: one each.
TEST(QtApplicationTest, ClicksKeysAndAccessibleActionsOnAControlRunItsHandlerOnce)
{
    const struct {
        const char* what;
        std::function<TControl*(const TForm1&)> control;
        size_t reads;  // after the constructor's one
        bool sorted;   // the flag of the last read
        bool shown;    // the form after the press
        bool pushButton;
    } cases[] = {
        {"Update", [](const TForm1& f) -> TControl* { return f.Button1; }, 2, false, true, true},
        {"Sort By Index", [](const TForm1& f) -> TControl* { return f.CheckBox1; }, 2, true, true, false},
        {"Reset MAX", [](const TForm1& f) -> TControl* { return f.Button3; }, 1, false, true, true},
        {"Close", [](const TForm1& f) -> TControl* { return f.Button2; }, 1, false, false, true},
    };
    enum How { kMouse, kKey, kAccessibleAction };
    const struct {
        const char* what;
        How how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool pushButtonsOnly;
    } inputs[] = {
        {"mouse click", kMouse, Qt::Key_unknown, Qt::NoModifier, false},
        {"Space", kKey, Qt::Key_Space, Qt::NoModifier, false},
        {"Return", kKey, Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", kKey, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"accessible action", kAccessibleAction, Qt::Key_unknown, Qt::NoModifier, false},
    };
    for (const auto& input : inputs) {
        for (const auto& c : cases) {
            if (input.pushButtonsOnly && !c.pushButton)
                continue;
            SCOPED_TRACE(std::string(input.what) + " on " + c.what);
            ScriptedTables tables{Table({{2, "eth0", 1000, 500}})};
            TForm1 form(tables.Fetcher());
            form.Timer1->Enabled = false;
            ShowAndSettle(form);
            QWidget* widget = QtWidgetOf(*c.control(form));
            if (input.how == kKey) {
                QApplication::setActiveWindow(QtWidgetOf(form));
                ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(form)));
                widget->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), widget);
                QTest::keyClick(widget, input.key, input.modifiers);
            } else if (input.how == kAccessibleAction) {
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                ASSERT_NE(accessible, nullptr);
                QAccessibleActionInterface* actions = accessible->actionInterface();
                ASSERT_NE(actions, nullptr);
                const QString action = c.pushButton ? QAccessibleActionInterface::pressAction()
                                                    : QAccessibleActionInterface::toggleAction();
                ASSERT_TRUE(actions->actionNames().contains(action))
                    << actions->actionNames().join(',').toStdString();
                actions->doAction(action);
                // A push button's press is an animated click, a moment later.
                auto* button = static_cast<QAbstractButton*>(widget);
                ASSERT_TRUE(WaitUntil([button] { return !button->isDown(); }, 5000));
            } else {
                QTest::mouseClick(widget, Qt::LeftButton);
            }
            Settle();
            EXPECT_EQ(tables.Reads(), c.reads);
            EXPECT_EQ(tables.SortFlags().back(), c.sorted);
            EXPECT_EQ(static_cast<bool>(form.CheckBox1->Checked), c.sorted);
            EXPECT_EQ(form.Showing(), c.shown);
        }
    }
}

// An object whose event handler fails.
class FailingReceiver : public QObject {
protected:
    bool event(QEvent*) override { throw std::bad_alloc(); }
};

TEST(QtApplicationTest, AnExceptionFromAnyEventHandlerIsReported)
{
    FailingReceiver receiver;
    ModalAnswerer answerer;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, std::bad_alloc().what());
    EXPECT_EQ(answerer.seen()[0].caption, "Vantrel -- brought to you by Osgrim");
}

TEST(QtApplicationTest, TheClipboardHoldsPlainTextWithLinesApartByLf)
{
    const struct {
        const char* what;
        std::string text;
        QString platform;
    } cases[] = {
        {"one line", "Descr = eth0", QStringLiteral("Descr = eth0")},
        {"lines", "Index = 2\nDescr = eth0\n", QStringLiteral("Index = 2\nDescr = eth0\n")},
        {"UTF-8", "Descr = eth\xC3\xA9", QString::fromUtf8("Descr = eth\xC3\xA9")},
        {"nothing", "", QString()},
    };
    QClipboard& platform = *QGuiApplication::clipboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.setText(QStringLiteral("before"));
        Clipboard().SetAsText(c.text);
        EXPECT_EQ(platform.text(QClipboard::Clipboard).toStdString(), c.platform.toStdString());
        EXPECT_FALSE(platform.text(QClipboard::Clipboard).contains(QLatin1Char('\r')));
        platform.setText(c.platform, QClipboard::Clipboard);
        EXPECT_EQ(Clipboard().AsText(), c.text);
    }
}

}  // namespace
