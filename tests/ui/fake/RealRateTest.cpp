// The graph's "now" figure against traffic of a known rate on a veth pair of
// a private network namespace, read from the kernel's table by the window's
// own refresh on the real clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "WindowProbes.h"
#include "tests/support/linux/ChildProcess.h"
#include "core/counters/CounterTable.h"
#include "tests/support/linux/PrivateNetns.h"
#include "ui/Unit1.h"
#include "ui/TrafficGraphForm.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

constexpr size_t kFrameBytes = 1000;
constexpr size_t kFramesPerTick = 40;
constexpr auto kTick = std::chrono::milliseconds(20);
constexpr double kBytesPerSecond = 2000000;  // 40 kB each 20 ms

// The "now" figure of a summary line, in bytes per second; -1 if none.
double NowFigure(const std::string& line)
{
    double value = 0;
    char unit[16] = {};
    if (std::sscanf(line.c_str(), "Received: now %lf %15s", &value, unit) != 2)
        return -1;
    const std::string text = unit;
    if (text == "B/s,")
        return value;
    if (text == "kB/s,")
        return value * 1e3;
    if (text == "MB/s,")
        return value * 1e6;
    return -1;
}

int MeasureInChild()
{
    std::string error;
    const auto netns = PrivateNetns::Create(2, &error);
    if (!netns) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kChildCannotRun;
    }
    // Sends from the first end at the rate, paced by the clock, until told.
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            netns->SendFrames(0, kFramesPerTick, kFrameBytes);
            next += kTick;
            std::this_thread::sleep_until(next);
        }
    });
    const PrivateNetns::Inside inside(*netns);
    TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); },
                [](CounterTable& counters) { static_cast<void>(ReadInterfaceCounters(counters)); });
    form.Timer1->Enabled = false;
    // The page of the receiving end, and its graph, open while the reads go on.
    int page = 0;
    for (int p = 1; p <= 8 && page == 0; ++p)
        if (PageLines(form, p).size() > 1 && PageLines(form, p)[1] == "Descr = " + netns->names()[1])
            page = p;
    if (page > 0) {
        form.TrafficGraphClick(PageList(form, page));
        for (int second = 0; second < 4; ++second) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            form.Button1->Click();
        }
    }
    stop = true;
    sender.join();
    CHILD_CHECK(page > 0, "no page shows %s", netns->names()[1].c_str());
    const std::string line = NativeText(*form.TrafficGraphForm->Label1);
    const double now = NowFigure(line);
    std::fprintf(stderr, "sent %.0f B/s, the graph says \"%s\"\n", kBytesPerSecond, line.c_str());
    CHILD_CHECK(now > 0.9 * kBytesPerSecond && now < 1.1 * kBytesPerSecond,
                "not within 10 %% of %.0f B/s: %s", kBytesPerSecond, line.c_str());
    return 0;
}

TEST(RealRateTest, TheNowFigureIsWithinTenPercentOfTheTrafficSent)
{
    const int code = RunInChild(MeasureInChild);
    if (code == kChildCannotRun)
        GTEST_SKIP() << "needs root for a private network namespace (CI runs as root)";
    EXPECT_EQ(code, 0);
}

}  // namespace
