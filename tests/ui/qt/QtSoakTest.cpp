// A long run of the real window offscreen, fed by a scripted table: the
// number of interfaces (0 to 12), their order and their counters change, the
// counters wrap, and reads fail now and then. After every refresh each page
// must hold exactly what the report text gives for the table just read
// (worked out here from the core functions and records of our own), or after
// a failed read what it held before; and memory must stop growing: resident
// memory is read every warm-up's length of refreshes after the warm-up, and
// the median growth of those steps is held to a bound per refresh
// (tests/support/SettledGrowth.h), so that a heap or a cache growing once is not
// taken for a leak.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "OffscreenApplication.h"
#include "QtProbes.h"
#include "WindowTestSupport.h"
#include "core/rates/IfRateRecord.h"
#include "core/report/ReportText.h"
#include "tests/support/SettledGrowth.h"
#include "ui/Unit1.h"

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr long kDefaultRefreshes = 100000;
// What resident memory may grow by per refresh once settled: a leak of one
// line of text per refresh (some 48 bytes with the allocator's) is three
// times more.
constexpr long kResidentBytesPerRefresh = 16;
constexpr uint32_t kPoolSize = 12;
constexpr char kFailureMessage[] = "Sorry Your System Do Not Support...";

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// Twelve interfaces that keep their fixed fields; their counters move on at
// every read, some from just below the wrap.
class ScriptedSystem {
public:
    explicit ScriptedSystem(uint32_t seed) : random_(seed)
    {
        const uint32_t indices[kPoolSize] = {1, 2, 3, 7, 9, 10, 16, 33, 100, 4096, 65537, 0xFFFFFFF0u};
        // clang-format off
        const std::string names[kPoolSize] = {
            "lo", "eth0", "wlan0", "abcdefghijklmno", "br-lan", "veth1",
            std::string("bad\xFF\xC3", 5), "tun0", "docker0", "enp0s31f6", "ppp0", "x"};
        // clang-format on
        const uint32_t addressLengths[kPoolSize] = {0, 6, 6, 8, 6, 1, 6, 0, 6, 6, 0, 12};
        for (uint32_t i = 0; i < kPoolSize; ++i) {
            MIB_IFROW& row = pool_[i];
            row = MIB_IFROW{};
            row.dwIndex = indices[i];
            row.dwType = i == 0 ? 24 : 6;
            row.dwMtu = i == 0 ? 65536 : 1500;
            row.dwPhysAddrLen = addressLengths[i];
            for (uint32_t b = 0; b < kMaxPhysAddrLen; ++b) {
                row.bPhysAddr[b] = static_cast<uint8_t>(0x10 * i + b);
            }
            std::copy(names[i].begin(), names[i].end(), row.bDescr);
            row.dwDescrLen = static_cast<uint32_t>(names[i].size());
            // Counters from just below the wrap for half of them.
            row.dwInOctets = i % 2 ? 0xFFFFFFFFu - static_cast<uint32_t>(random_() % 5000000) : 0;
            row.dwOutOctets = i % 2 ? 0xFFFFFFFFu - static_cast<uint32_t>(random_() % 5000000) : 0;
        }
        // A length that counts the terminating zero, one shorter than the
        // text, and a description that fills the whole field without a zero.
        pool_[4].dwDescrLen += 1;
        pool_[8].dwDescrLen = 3;
        std::fill(std::begin(pool_[11].bDescr), std::end(pool_[11].bDescr), 'x');
        pool_[11].dwDescrLen = kMaxIfDescrLen;
        present_.resize(3);
        std::iota(present_.begin(), present_.end(), 0);
    }

    // The platform call over the scripted system.
    uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order)
    {
        Advance();
        const uint32_t roll = random_() % 1000;
        if (roll < 10) {
            return 5 + roll;  // some system error code
        }
        if (roll < 13 && present_.size() > kIfTableCapacity) {
            return kErrorInsufficientBuffer;  // more interfaces, table not filled
        }
        std::vector<uint32_t> rows = present_;
        if (order) {
            std::sort(rows.begin(), rows.end(),
                      [this](uint32_t a, uint32_t b) { return pool_[a].dwIndex < pool_[b].dwIndex; });
        }
        const uint32_t fits = (*size - sizeof(uint32_t)) / sizeof(MIB_IFROW);
        uint32_t n = 0;
        for (; n < rows.size() && n < fits; ++n) {
            table->table[n] = pool_[rows[n]];
        }
        table->dwNumEntries = n;
        return rows.size() > fits ? kErrorInsufficientBuffer : kNoError;
    }

private:
    void Advance()
    {
        const uint32_t roll = random_() % 100;
        if (roll < 8) {
            // Interfaces come and go: any number from 0 to 12, in any order.
            std::vector<uint32_t> all(kPoolSize);
            std::iota(all.begin(), all.end(), 0);
            std::shuffle(all.begin(), all.end(), random_);
            all.resize(random_() % (kPoolSize + 1));
            present_ = all;
        } else if (roll < 12) {
            std::shuffle(present_.begin(), present_.end(), random_);
        }
        for (MIB_IFROW& row : pool_) {
            // Some reads find an interface idle, so peaks decay now and then.
            const bool idle = random_() % 4 == 0;
            row.dwInOctets += idle ? 0 : static_cast<uint32_t>(random_() % 3000000);
            row.dwOutOctets += idle ? 0 : static_cast<uint32_t>(random_() % 3000000);
            row.dwInUcastPkts = static_cast<uint32_t>(random_());
            row.dwOperStatus = 1 + random_() % 7;
            row.dwOutQLen = static_cast<uint32_t>(random_() % 3);
        }
    }

    std::mt19937 random_;
    MIB_IFROW pool_[kPoolSize];
    std::vector<uint32_t> present_;
};

// What the window must show, worked out from the core functions alone.
class ShadowWindow {
public:
    ShadowWindow()
    {
        // Before any refresh: the form's empty lists, every tab visible.
        expected_.tabVisible.fill(true);
        expected_.allTabVisible = true;
    }

    void Refresh(const IfTableSnapshot& table)
    {
        if (table.status != kNoError) {
            return;  // nothing changes
        }
        std::vector<std::string> all;
        ClearTotals(total_);
        for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
            if (r >= table.count()) {
                expected_.pages[r] = ShownText({EmptyPageLine});
                expected_.tabVisible[r] = false;
                continue;
            }
            const MIB_IFROW& row = table.row(r);
            UpdateRate(rates_[r], row.dwInOctets, row.dwOutOctets);
            expected_.pages[r] = ShownText(InterfacePageLines(row, rates_[r]));
            expected_.tabVisible[r] = true;
            const ReportLines block = AllPageLines(row, rates_[r]);
            all.insert(all.end(), block.begin(), block.end());
            FoldTotals(total_, rates_[r]);
        }
        const ReportLines summary = SummaryLines(total_);
        all.insert(all.end(), summary.begin(), summary.end());
        expected_.all = ShownText(all);
    }

    void ResetMaxima() { ResetMax(rates_, total_); }

    const WindowText& expected() const { return expected_; }

private:
    TIfRateRecords rates_{};
    TIfRateRecord total_{};
    WindowText expected_;
};

std::string Describe(const WindowText& shown, const WindowText& expected)
{
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        if (shown.tabVisible[r] != expected.tabVisible[r]) {
            return "tab " + std::to_string(r + 1) + " visible " + std::to_string(shown.tabVisible[r]);
        }
        if (shown.pages[r] != expected.pages[r]) {
            return "page " + std::to_string(r + 1) + ": shows\n" + Joined(shown.pages[r]) + "\nexpected\n" +
                   Joined(expected.pages[r]);
        }
    }
    if (!shown.allTabVisible) {
        return "the All tab is hidden";
    }
    return "All page: shows\n" + Joined(shown.all) + "\nexpected\n" + Joined(expected.all);
}

TEST(WindowSoak, EveryPageHoldsWhatTheLastGoodReadSaysAndMemoryStaysFlat)
{
    // The sanitizer build runs fewer: it makes the window about ten times slower.
    const long refreshes = RunLength("VANTREL_SOAK_REFRESHES", 0, kDefaultRefreshes);
    const long warmUp = std::min<long>(refreshes / 10, 5000);

    ScriptedSystem system(4242);
    ShadowWindow shadow;
    ModalAnswerer answerer;
    std::deque<IfTableSnapshot> reads;  // read by the window, not yet shadowed
    long failedReads = 0;
    IfTableFetcher fetcher = [&](bool sortByIndex) {
        IfTableSnapshot snapshot =
            FetchIfTable(sortByIndex, [&system](MIB_IFTABLE* table, uint32_t* size, bool order) {
                return system.GetIfTable(table, size, order);
            });
        if (snapshot.status != kNoError) {
            ++failedReads;
        }
        reads.push_back(snapshot);
        return snapshot;
    };
    auto shadowReads = [&] {
        for (; !reads.empty(); reads.pop_front()) {
            shadow.Refresh(reads.front());
        }
    };

    TForm1 form(fetcher);
    form.Show();
    shadowReads();
    ASSERT_EQ(ReadWindow(form, ShownLines), shadow.expected())
        << Describe(ReadWindow(form, ShownLines), shadow.expected());

    std::mt19937 random(99);
    // Resident memory (kB) after the warm-up and every `step` refreshes on.
    const long step = warmUp;
    std::vector<long> resident;
    long nextSample = warmUp;
    long mismatches = 0;
    std::string firstMismatch;
    long refreshesRun = 0;
    while (refreshesRun < refreshes) {
        // What a user and the timer do, mostly refreshes.
        const uint32_t action = random() % 100;
        if (action < 60) {
            form.Button1->Click();
        } else if (action < 97) {
            form.Timer1Timer();
        } else if (action < 99) {
            form.CheckBox1->Click();  // refresh in the other order, then the peaks reset
            shadowReads();
            shadow.ResetMaxima();
        } else {
            form.Button3->Click();
            shadow.ResetMaxima();
        }
        refreshesRun += static_cast<long>(reads.size());
        shadowReads();
        if (random() % 16 == 0) {
            // The user looks at another page; queued paints happen.
            form.PageControl1->ActivePage = form.PageControl1->Pages(static_cast<int>(random() % 9));
            Application->ProcessMessages();
            refreshesRun += static_cast<long>(reads.size());  // a timer tick
            shadowReads();
        }
        const WindowText shown = ReadWindow(form, ShownLines);
        if (!(shown == shadow.expected())) {
            if (mismatches++ == 0) {
                firstMismatch = "after " + std::to_string(refreshesRun) +
                                " refreshes: " + Describe(shown, shadow.expected());
            }
        }
        if (refreshesRun >= nextSample) {
            resident.push_back(ResidentKilobytes());
            nextSample += step;
        }
    }
    ASSERT_GE(resident.size(), 3u) << "too few steps to judge the memory";
    const long rssAtEnd = ResidentKilobytes();
    const long growth = rssAtEnd - resident.front();
    const long long medianStep = MedianStepGrowth(resident);
    const long long stepLimit = step * kResidentBytesPerRefresh / 1024;

    std::printf(
        "soak: %ld refreshes (%ld failed reads, %zu messages closed), resident memory "
        "%ld kB after %ld warm-up refreshes, %ld kB at the end: growth %ld kB\n",
        refreshesRun, failedReads, answerer.seen().size(), resident.front(), warmUp, rssAtEnd, growth);
    std::string steps;
    for (long long stepGrowth : StepGrowths(resident)) {
        steps += " " + std::to_string(stepGrowth);
    }
    std::printf("soak: growth in each step of %ld refreshes (kB):%s; median %lld kB (at most %lld kB)\n",
                step, steps.c_str(), medianStep, stepLimit);
    EXPECT_EQ(mismatches, 0) << firstMismatch;
    EXPECT_GT(failedReads, 0) << "the script never made a read fail";
    ASSERT_EQ(static_cast<long>(answerer.seen().size()), failedReads) << "one message per failed read";
    for (const ModalAnswerer::Seen& box : answerer.seen()) {
        ASSERT_EQ(box.text, kFailureMessage);
    }
#ifdef VANTREL_UNDER_ASAN
    // AddressSanitizer holds freed memory in quarantine, so resident memory
    // grows by design there; LeakSanitizer checks for leaks at exit instead.
    std::printf("soak: resident memory bound not checked under AddressSanitizer\n");
#else
    EXPECT_LE(medianStep, stepLimit) << "resident memory grew by " << medianStep << " kB per " << step
                                     << " refreshes (median of " << resident.size() - 1 << " steps), "
                                     << growth << " kB in all";
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    TApplication application(argc, argv);
    QuietOffscreenNotes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
