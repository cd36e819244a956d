// The traffic graph over the kernel's counters in a private network
// namespace, read by the window's own refresh on the real clock: a link
// deleted and made again under its name while it is graphed, and a program
// stopped while more than 4 GiB cross a link. Each window runs in a child
// process; the tests need root and skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WindowProbes.h"
#include "core/counters/CounterTable.h"
#include "tests/support/linux/ChildProcess.h"
#include "tests/support/linux/LinkControl.h"
#include "tests/support/linux/NetDevCounters.h"
#include "tests/support/linux/PrivateNetns.h"
#include "ui/Unit1.h"
#include "ui/TrafficGraphForm.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

// A rate as the graph writes it ("1.02 MB/s"), in bytes per second; -1 if
// it is none.
double RateValue(const std::string& number, const std::string& unit)
{
    const std::vector<std::pair<std::string, double>> units = {
        {"B/s", 1}, {"kB/s", 1e3}, {"MB/s", 1e6}, {"GB/s", 1e9}};
    for (const auto& [name, scale] : units)
        if (unit == name)
            return std::stod(number) * scale;
    return -1;
}

// The figures of one summary line: "now" (-1 for "gone"), average and peak;
// false when the line has neither form.
struct Figures {
    double now = -1;
    double average = -1;
    double peak = -1;
    std::string averageAndPeak;  // ", average ..., peak ..." as written
};

bool ReadFigures(const std::string& line, Figures& figures)
{
    static const std::regex form(
        R"(^\w+: (now ([0-9.]+) (\S+)|gone), average ([0-9.]+) (\S+), peak ([0-9.]+) (\S+)$)");
    std::smatch match;
    if (!std::regex_match(line, match, form))
        return false;
    figures.now = match[2].matched ? RateValue(match[2], match[3]) : -1;
    figures.average = RateValue(match[4], match[5]);
    figures.peak = RateValue(match[6], match[7]);
    figures.averageAndPeak = line.substr(static_cast<size_t>(match.position(4)) - std::strlen(", average "));
    return true;
}

bool Near(double value, double expected, double tolerance)
{
    return value > expected * (1 - tolerance) && value < expected * (1 + tolerance);
}

// The page of the window that shows `name`; 0 if none.
int PageOf(const TForm1& form, const std::string& name)
{
    for (int page = 1; page <= 8; ++page) {
        const Lines lines = PageLines(form, page);
        if (lines.size() > 1 && lines[1] == "Descr = " + name)
            return page;
    }
    return 0;
}

void DisableIpv6()
{
    // No router solicitations or address probes: only the test's frames move.
    for (const char* path :
         {"/proc/sys/net/ipv6/conf/all/disable_ipv6", "/proc/sys/net/ipv6/conf/default/disable_ipv6"}) {
        std::ofstream file(path);
        if (file)
            file << "1";
    }
}

// ---- a link deleted and made again under its name ----

constexpr size_t kFrameBytes = 1000;
constexpr size_t kFramesPerTick = 20;
constexpr auto kTick = std::chrono::milliseconds(20);  // 1 MB/s
// Eight seconds of that: more than the link counted before it was made
// again, so that a new counter above the old one would make a spike.
constexpr uint64_t kBurst = 8'000'000;

enum class Change {
    kNone,
    kDelete,
    kMake,
    // Deleted and made again between two reads, and at once sent more than
    // the old link had counted: only its new identity tells it apart.
    kMakeAgainWithBurst,
};

enum class Shows {
    kNow,   // "now": the rate the kernel counted since the last read
    kGone,  // "gone", with the average and peak of before
    kBack,  // present again after a gap: no new rate, so no new figures
};

int MakePair(LinkControl& links)
{
    int error = links.AddVethPair("va", "vb");
    if (error == 0)
        error = links.SetUp("va");
    if (error == 0)
        error = links.SetUp("vb");
    return error;
}

// What the kernel had counted as received by vb just before and just after
// one refresh, and when the window read its counters.
struct Refresh {
    uint64_t before = 0;
    uint64_t after = 0;
    int64_t readMs = 0;
};

uint64_t ReceivedByVb()
{
    const std::map<std::string, NetDevOctets> counters = ReadNetDev();
    const auto vb = counters.find("vb");
    return vb == counters.end() ? 0 : vb->second.received;
}

// The system's counters, as the program reads them, noting each read's time
// in `readMs`.
CounterFetcher RealCountersNotingTime(int64_t& readMs)
{
    return [&readMs](CounterTable& counters) {
        static_cast<void>(ReadInterfaceCounters(counters));
        readMs = counters.readMs;
    };
}

int GoneAndBackInChild()
{
    bool denied = false;
    if (const std::string why = EnterPrivateNetns(&denied); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return denied ? kChildCannotRun : 1;
    }
    DisableIpv6();
    LinkControl links;
    CHILD_CHECK(links.ok() && links.SetUp("lo") == 0 && MakePair(links) == 0, "cannot make the veth pair");

    // From va to vb at the rate, paced by the clock, whenever va is there.
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            if (const int index = static_cast<int>(if_nametoindex("va")))
                SendOctets(index, kFramesPerTick * kFrameBytes, kFrameBytes);
            next += kTick;
            std::this_thread::sleep_until(next);
        }
    });
    struct Joined {
        std::atomic<bool>& stop;
        std::thread& sender;
        ~Joined()
        {
            stop = true;
            sender.join();
        }
    } joined{stop, sender};

    int64_t readMs = 0;
    TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); }, RealCountersNotingTime(readMs));
    form.Timer1->Enabled = false;
    const int page = PageOf(form, "vb");
    CHILD_CHECK(page > 0, "no page shows vb");
    Refresh last{ReceivedByVb(), 0, 0};
    form.TrafficGraphClick(PageList(form, page));
    last.after = ReceivedByVb();
    last.readMs = readMs;
    TTrafficGraphForm& graph = *form.TrafficGraphForm;

    struct Step {
        const char* what;
        Change change;
        Shows shows;
    };
    const Step steps[] = {
        {"the traffic", Change::kNone, Shows::kNow},
        {"deleted", Change::kDelete, Shows::kGone},
        {"still missing", Change::kNone, Shows::kGone},
        {"made again", Change::kMake, Shows::kBack},
        {"the traffic again", Change::kNone, Shows::kNow},
        {"deleted and made again between two reads, with a burst", Change::kMakeAgainWithBurst, Shows::kBack},
        {"the traffic once more", Change::kNone, Shows::kNow},
    };
    auto due = std::chrono::steady_clock::now();
    Figures shown;
    for (const Step& step : steps) {
        switch (step.change) {
        case Change::kNone:
            break;
        case Change::kDelete:
            CHILD_CHECK(links.Delete("va") == 0, "%s: cannot delete va", step.what);
            break;
        case Change::kMake:
            CHILD_CHECK(MakePair(links) == 0, "%s: cannot make the pair", step.what);
            break;
        case Change::kMakeAgainWithBurst:
            CHILD_CHECK(links.Delete("va") == 0 && MakePair(links) == 0, "%s: cannot make the pair again",
                        step.what);
            CHILD_CHECK(SendOctets(static_cast<int>(if_nametoindex("va")), kBurst, kFrameBytes) >= kBurst,
                        "%s: the burst did not go", step.what);
            break;
        }
        due += std::chrono::seconds(1);
        std::this_thread::sleep_until(due);
        Refresh refresh;
        refresh.before = ReceivedByVb();
        form.Button1->Click();
        refresh.after = ReceivedByVb();
        refresh.readMs = readMs;

        const std::string received = NativeText(*graph.Label1);
        const std::string sent = NativeText(*graph.Label2);
        std::fprintf(stderr, "%s: \"%s\" \"%s\"\n", step.what, received.c_str(), sent.c_str());
        // The drop-down names it once, under its name, and shows it chosen.
        const std::vector<std::string> items = NativeItems(*graph.ComboBox1);
        const int chosen = graph.ComboBox1->ItemIndex;
        CHILD_CHECK(std::count(items.begin(), items.end(), "vb") == 1, "%s: vb listed %d times", step.what,
                    static_cast<int>(std::count(items.begin(), items.end(), "vb")));
        CHILD_CHECK(chosen >= 0 && chosen < static_cast<int>(items.size()) && items[chosen] == "vb",
                    "%s: item %d chosen", step.what, chosen);

        Figures figures;
        CHILD_CHECK(ReadFigures(received, figures), "%s: %s", step.what, received.c_str());
        switch (step.shows) {
        case Shows::kNow: {
            // The counters the window read lie between the kernel's before
            // and after each refresh; three significant digits round by at
            // most half a percent.
            const double seconds = static_cast<double>(refresh.readMs - last.readMs) / 1000;
            const double lowest = static_cast<double>(refresh.before - last.after) / seconds;
            const double highest = static_cast<double>(refresh.after - last.before) / seconds;
            CHILD_CHECK(lowest > 0 && figures.now >= 0.995 * lowest && figures.now <= 1.005 * highest,
                        "%s: the kernel counted %.0f to %.0f B/s in %.3f s: %s", step.what, lowest, highest,
                        seconds, received.c_str());
            break;
        }
        case Shows::kGone:
            CHILD_CHECK(figures.now < 0 && figures.averageAndPeak == shown.averageAndPeak,
                        "%s: \"%s\" after \"%s\"", step.what, received.c_str(), shown.averageAndPeak.c_str());
            // vb sent nothing: the whole line.
            CHILD_CHECK(sent == "Sent: gone, average 0 B/s, peak 0 B/s", "%s: %s", step.what, sent.c_str());
            break;
        case Shows::kBack:
            // Neither a spike nor a counter taken to wrap: the figures stay.
            CHILD_CHECK(figures.now >= 0 && figures.averageAndPeak == shown.averageAndPeak,
                        "%s: \"%s\" after \"%s\"", step.what, received.c_str(), shown.averageAndPeak.c_str());
            break;
        }
        shown = figures;
        last = refresh;
    }
    return 0;
}

TEST(KernelGraphTest, ALinkDeletedAndMadeAgainUnderItsNameIsFollowedAfterAGap)
{
    const int code = RunInChild(GoneAndBackInChild);
    if (code == kChildCannotRun)
        GTEST_SKIP() << "needs root for a private network namespace (CI runs as root)";
    EXPECT_EQ(code, 0);
}

// ---- a program stopped while more than 4 GiB cross a link ----

constexpr unsigned kLargeMtu = 65000;
constexpr uint64_t kStoppedOctets = (1ull << 32) + 100'000'000;
constexpr auto kStopped = std::chrono::seconds(9);

// One line a refresh from the window: when its counters were read, and the
// graph's "Received" line.
struct Report {
    int64_t readMs = 0;
    std::string received;
};

// Runs the window with the graph of `name` open, refreshing about once a
// second and reporting each refresh on `report`, until `control` is closed.
int WindowInChild(int report, int control, const std::string& name)
{
    int64_t readMs = 0;
    TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); }, RealCountersNotingTime(readMs));
    form.Timer1->Enabled = false;
    const int page = PageOf(form, name);
    CHILD_CHECK(page > 0, "no page shows %s", name.c_str());
    form.TrafficGraphClick(PageList(form, page));
    for (;;) {
        const std::string line =
            std::to_string(readMs) + " " + NativeText(*form.TrafficGraphForm->Label1) + "\n";
        CHILD_CHECK(write(report, line.data(), line.size()) == static_cast<ssize_t>(line.size()),
                    "report: %s", std::strerror(errno));
        pollfd wait{control, POLLIN, 0};
        if (poll(&wait, 1, 1000) != 0)
            return 0;  // closed: the test is over
        form.Button1->Click();
    }
}

// Reads whole lines from the child's reports.
class Reports {
public:
    explicit Reports(int fd) : fd_(fd) {}

    // The next report, waiting up to `timeoutMs`; false on none.
    bool Next(Report& report, int timeoutMs)
    {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                const std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                const size_t space = line.find(' ');
                report.readMs = std::stoll(line.substr(0, space));
                report.received = line.substr(space + 1);
                return true;
            }
            pollfd wait{fd_, POLLIN, 0};
            if (poll(&wait, 1, timeoutMs) <= 0)
                return false;
            char chunk[512];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

TEST(KernelGraphTest, AStoppedProgramCountsEveryByteThatCrossedMeanwhile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a private network namespace (CI runs as root)";
    std::string error;
    const auto netns = PrivateNetns::Create(2, &error);
    ASSERT_TRUE(netns) << error;
    const PrivateNetns::Inside inside(*netns);
    DisableIpv6();
    const std::string from = netns->names()[0];
    const std::string to = netns->names()[1];
    {
        LinkControl links;
        ASSERT_EQ(links.SetMtu(from, kLargeMtu), 0);
        ASSERT_EQ(links.SetMtu(to, kLargeMtu), 0);
    }
    int report[2], control[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(control, O_CLOEXEC), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        close(report[0]);
        close(control[1]);
        // In the namespace this thread is in; exit, not _exit: LeakSanitizer
        // checks the child too.
        std::exit(WindowInChild(report[1], control[0], to));
    }
    close(report[1]);
    close(control[0]);
    Reports reports(report[0]);
    // Ends the child however the test ends.
    struct Ending {
        pid_t child;
        int control;
        int status = -1;
        int Wait()
        {
            if (control >= 0) {
                kill(child, SIGCONT);
                close(control);
                control = -1;
                waitpid(child, &status, 0);
            }
            return status;
        }
        ~Ending() { Wait(); }
    } ending{child, control[1]};

    // The graph's opening read and two refreshes: it has a point. The stop
    // comes while the child waits for its next refresh, long before it.
    Report base;
    for (int fresh = 0; fresh < 3;) {
        ASSERT_TRUE(reports.Next(base, 5000)) << "the window did not report";
        fresh += SteadyMs() - base.readMs < 300;
    }
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const int64_t stoppedMs = SteadyMs();
    const auto stoppedAt = std::chrono::steady_clock::now();

    const int index = static_cast<int>(if_nametoindex(from.c_str()));
    const uint64_t before = ReadNetDev()[to].received;
    uint64_t after = before;
    while (after - before < kStoppedOctets && std::chrono::steady_clock::now() < stoppedAt + kStopped) {
        SendOctets(index, kStoppedOctets / 4, kLargeMtu + 14);
        after = ReadNetDev()[to].received;
    }
    const auto sentIn = std::chrono::steady_clock::now() - stoppedAt;
    std::this_thread::sleep_until(stoppedAt + kStopped);
    ASSERT_EQ(ReadNetDev()[to].received, after) << "the counter moved after the sending";
    ASSERT_GE(after - before, kStoppedOctets) << "fewer bytes crossed than were sent";
    ASSERT_EQ(kill(child, SIGCONT), 0);

    Report next;
    ASSERT_TRUE(reports.Next(next, 5000)) << "the window did not report after it went on";
    ASSERT_LE(base.readMs, stoppedMs);
    ASSERT_GT(next.readMs, stoppedMs);
    const double seconds = static_cast<double>(next.readMs - base.readMs) / 1000;
    const double expected = static_cast<double>(after - before) / seconds;
    Figures figures;
    ASSERT_TRUE(ReadFigures(next.received, figures)) << next.received;
    char counted[160];
    std::snprintf(counted, sizeof counted,
                  "the kernel counted %llu bytes in %.3f s (sent in %.2f s): %.0f B/s",
                  static_cast<unsigned long long>(after - before), seconds,
                  std::chrono::duration<double>(sentIn).count(), expected);
    EXPECT_TRUE(Near(figures.now, expected, 0.01))
        << counted << "; the graph says \"" << next.received << "\"";
    const int code = ending.Wait();
    EXPECT_TRUE(WIFEXITED(code) && WEXITSTATUS(code) == 0) << "the window's process ended with " << code;
}

}  // namespace
