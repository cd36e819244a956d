// The application on Qt: a user's clicks reach the handlers, and an
// exception from any event handler, not only the form's, is reported.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <new>

#include "QtProbes.h"
#include "ScriptedTables.h"
#include "WindowTestSupport.h"
#include "vcl/qt/QtHandles.h"

namespace {

TEST(ApplicationTest, MouseClicksRunTheirHandlers)
{
    const struct {
        const char* what;
        std::function<TControl*(const TForm1&)> control;
        size_t reads;        // after the constructor's one
        bool sorted;         // the flag of the last read
        bool shown;          // the form after the click
    } cases[] = {
        {"Update", [](const TForm1& f) -> TControl* { return f.Button1; }, 2, false, true},
        {"Sort By Index", [](const TForm1& f) -> TControl* { return f.CheckBox1; }, 2, true, true},
        {"Reset MAX", [](const TForm1& f) -> TControl* { return f.Button3; }, 1, false, true},
        {"Close", [](const TForm1& f) -> TControl* { return f.Button2; }, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTables tables{Table({{2, "eth0", 1000, 500}})};
        TForm1 form(tables.Fetcher());
        form.Timer1->Enabled = false;
        ShowAndSettle(form);
        QTest::mouseClick(QtWidgetOf(*c.control(form)), Qt::LeftButton);
        Settle();
        EXPECT_EQ(tables.Reads(), c.reads);
        EXPECT_EQ(tables.SortFlags().back(), c.sorted);
        EXPECT_EQ(static_cast<bool>(form.CheckBox1->Checked), c.sorted);
        EXPECT_EQ(form.Showing(), c.shown);
    }
}

// An object whose event handler fails.
class FailingReceiver : public QObject {
protected:
    bool event(QEvent*) override { throw std::bad_alloc(); }
};

TEST(ApplicationTest, AnExceptionFromAnyEventHandlerIsReported)
{
    FailingReceiver receiver;
    ModalAnswerer answerer;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, std::bad_alloc().what());
    EXPECT_EQ(answerer.seen()[0].caption, "Vantrel -- brought to you by Osgrim");
}

}  // namespace
