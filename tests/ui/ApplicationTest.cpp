// The application object: escaped exceptions are reported and the program
// goes on; closing the main form ends the message loop with exit code 0.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

#include "FormProbes.h"
#include "ScriptedTables.h"

namespace {

constexpr char kTitle[] = "Vantrel -- brought to you by Osgrim";

// Reads fine, except for the one read it is told to fail with an exception.
class FailingOnce {
public:
    IfTableFetcher Fetcher()
    {
        return [this](bool sortByIndex) {
            ++reads;
            if (reads == failingRead)
                throw std::runtime_error("out of memory while reading the table");
            (void)sortByIndex;
            return Table({{2, "eth0", 1000 * reads, 500}});
        };
    }
    uint32_t reads = 0;
    uint32_t failingRead = 0;
};

TEST(ApplicationTest, AnExceptionLeavingAHandlerIsReportedAndTheWindowGoesOn)
{
    const struct {
        const char* trigger;
        std::function<void(TForm1&)> act;
    } cases[] = {
        {"Update clicked", [](TForm1& form) { QTest::mouseClick(form.Button1, Qt::LeftButton); }},
        {"Sort By Index clicked",
         [](TForm1& form) { QTest::mouseClick(form.CheckBox1, Qt::LeftButton); }},
        {"timer tick",
         [](TForm1& form) {
             form.Timer1->start(1);
             QTest::qWait(50);
             form.Timer1->stop();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        FailingOnce source;
        TForm1 form(source.Fetcher());
        form.Timer1->stop();
        ShowAndSettle(form);
        source.failingRead = source.reads + 1;
        {
            MessageBoxAnswerer answerer;
            c.act(form);
            ASSERT_EQ(answerer.seen.size(), 1u);
            EXPECT_EQ(answerer.seen[0].title, kTitle);
            EXPECT_EQ(answerer.seen[0].text, "out of memory while reading the table");
        }
        const uint32_t readsBefore = source.reads;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(source.reads, readsBefore + 1);
        EXPECT_EQ(ShownLines(form, "ListBox")[0], "Descr = eth0");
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
    MessageBoxAnswerer answerer;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, std::bad_alloc().what());
}

TEST(ApplicationTest, ClosingTheMainFormEndsRunWithExitCodeZero)
{
    ScriptedTables tables{Table({{2, "eth0", 1000, 500}})};
    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1, tables.Fetcher());
    ASSERT_NE(Form1, nullptr);
    QTimer::singleShot(100, Form1, [Form1] { QTest::mouseClick(Form1->Button2, Qt::LeftButton); });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_FALSE(Form1->isVisible());
    // The application keeps the form; its ticks must not outlive `tables`.
    Form1->Timer1->stop();
}

}  // namespace
