// The application object: an exception leaving a handler is reported and
// the program goes on; closing the main form ends the message loop with
// exit code 0.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"

namespace {

constexpr char kTitle[] = "Vantrel -- brought to you by Osgrim";

// Reads fine, except for the one read it is told to fail with an exception.
class FailingOnce {
public:
    IfTableFetcher Fetcher()
    {
        return [this](bool) {
            ++reads;
            if (reads == failingRead)
                throw std::runtime_error("out of memory while reading the table");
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
        {"Update clicked", [](TForm1& form) { form.Button1->Click(); }},
        {"Sort By Index clicked", [](TForm1& form) { form.CheckBox1->Click(); }},
        {"timer tick",
         [](TForm1& form) {
             form.Timer1->Interval = 1;
             form.Timer1->Enabled = true;
             WaitUntil([] { return false; }, 50);
             form.Timer1->Enabled = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        FailingOnce source;
        TForm1 form(source.Fetcher());
        form.Timer1->Enabled = false;
        ShowAndSettle(form);
        source.failingRead = source.reads + 1;
        {
            ModalAnswerer answerer;
            c.act(form);
            ASSERT_EQ(answerer.seen().size(), 1u);
            EXPECT_EQ(answerer.seen()[0].caption, kTitle);
            EXPECT_EQ(answerer.seen()[0].text, "out of memory while reading the table");
        }
        const uint32_t readsBefore = source.reads;
        form.Button1->Click();
        EXPECT_EQ(source.reads, readsBefore + 1);
        EXPECT_EQ(PageLines(form, 9)[0], "Descr = eth0");
    }
}

TEST(ApplicationTest, ClosingTheMainFormEndsRunWithExitCodeZero)
{
    ScriptedTables tables{Table({{2, "eth0", 1000, 500}})};
    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1, tables.Fetcher());
    ASSERT_NE(Form1, nullptr);
    ASSERT_EQ(Application->MainForm(), Form1);
    // "Close" clicked once the loop runs.
    TTimer closer(nullptr);
    closer.Interval = 100;
    bool shownWhenClosed = false;
    closer.OnTimer = [&] {
        closer.Enabled = false;
        shownWhenClosed = Form1->Showing();
        Form1->Button2->Click();
    };
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_TRUE(shownWhenClosed);
    EXPECT_FALSE(Form1->Showing());
    // The application keeps the form; its ticks must not outlive `tables`.
    Form1->Timer1->Enabled = false;
}

}  // namespace
