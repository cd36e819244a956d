// A long run of the real window on Win32 (under Wine in `make test`), fed
// by a scripted table, looking for what kills a Win32 tool after a week: a
// leak of GDI or USER objects, windows or memory, one per refresh, per
// message box or per DPI change.
//
// The script cycles the count of interfaces through 0 to 8 (tabs hidden
// and shown again), moves every counter and changes the length of every
// description (the "All" page grows and shrinks), and makes a read fail
// every few hundred refreshes; the test answers the message box. After
// each refresh the window's messages are handled and every pending paint
// runs. The counts (tests/support/windows/ProcessMeter.h) are taken after a
// warm-up and then every kStepRefreshes refreshes: what grows in most
// steps grows with the length of the run, a leak (tests/support/SettledGrowth.h).
// The handle counts are also held to a small bound over the whole run.
// No time is measured or asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/windows/ProcessMeter.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "tests/support/SettledGrowth.h"
#include "vcl/win32/Win32WidgetOf.h"

namespace {

constexpr char kFailureText[] = "Sorry Your System Do Not Support...";

// The run's lengths; VANTREL_WIN32_SOAK_REFRESHES sets the long one (a
// refresh with its paints takes about 10 ms under Wine, mostly the list
// boxes taking their changed rows).
constexpr long kWarmUpRefreshes = 1000;
constexpr long kShortRefreshes = 2000;
constexpr long kDefaultLongRefreshes = 10000;
// The counts are taken once in this many refreshes, or DPI changes.
constexpr long kStepRefreshes = 500;
constexpr int kDpiStep = 100;
// A read fails once in this many.
constexpr long kFailEvery = 311;
// The page shown changes once in this many refreshes.
constexpr long kPageEvery = 37;
constexpr int kDpiChanges = 1000;

// What a count may grow by. A leak of one object per refresh or per DPI
// change is far beyond the bound per step; one per message box (about 35
// in the long run) is beyond the handles' bound over the whole run.
struct Limits {
    long long privateBytes;
    long long gdiObjects;
    long long userObjects;
    long long windows;
};
constexpr long long kUnbounded = -1;
// In one step, as the median over the steps of a run: 64 bytes a refresh.
constexpr Limits kPerStep{32 * 1024, 16, 8, 4};
// Over a whole run, for the handles: Wine keeps a few objects of its own
// now and then. Memory is judged per step only: how much a heap or a
// table grows the first time it is used is the machine's affair.
constexpr Limits kWholeRun{kUnbounded, 16, 8, 4};

// Which of a Limits' members bounds a count.
using LimitOf = long long Limits::*;
struct Count {
    const char* what;
    const char* unit;
    long long (*of)(const ProcessMeter&);
    LimitOf limit;
};
const Count kCounts[] = {
    {"private bytes", " bytes", [](const ProcessMeter& m) { return static_cast<long long>(m.privateBytes); },
     &Limits::privateBytes},
    {"GDI objects", "", [](const ProcessMeter& m) { return static_cast<long long>(m.gdiObjects); },
     &Limits::gdiObjects},
    {"USER objects", "", [](const ProcessMeter& m) { return static_cast<long long>(m.userObjects); },
     &Limits::userObjects},
    {"windows", "", [](const ProcessMeter& m) { return static_cast<long long>(m.windows); },
     &Limits::windows},
};

// Each bounded count that grew past its limit, as "GDI objects grew by
// 2000 (from 130 to 2130; at most 16)". Empty when none did.
std::vector<std::string> GrowthBeyond(const ProcessMeter& from, const ProcessMeter& to, const Limits& limits)
{
    std::vector<std::string> grown;
    for (const Count& count : kCounts) {
        const long long limit = limits.*count.limit;
        const long long before = count.of(from);
        const long long after = count.of(to);
        if (limit != kUnbounded && after - before > limit) {
            grown.push_back(std::string(count.what) + " grew by " + std::to_string(after - before) +
                            count.unit + " (from " + std::to_string(before) + " to " + std::to_string(after) +
                            "; at most " + std::to_string(limit) + count.unit + ")");
        }
    }
    return grown;
}

// The counts taken at equal steps through a run, from its warmed-up start.
class Checkpoints {
public:
    Checkpoints(const char* run, const char* stepUnit) : run_(run), stepUnit_(stepUnit) {}

    void Take(long done)
    {
        meters_.push_back(ReadProcessMeter());
        std::printf("soak: %s, %6ld %s: %s\n", run_, done, stepUnit_, Describe(meters_.back()).c_str());
        std::fflush(stdout);
    }

    const ProcessMeter& First() const { return meters_.front(); }
    const ProcessMeter& Last() const { return meters_.back(); }
    const ProcessMeter& At(size_t step) const { return meters_.at(step); }

    // Each count whose median growth per step passed its limit, as
    // "private bytes grew by 500000 bytes per step (median of 4 steps; at
    // most 32768 bytes)". Empty when none did.
    std::vector<std::string> SettledGrowthBeyond(const Limits& perStep) const
    {
        std::vector<std::string> grown;
        for (const Count& count : kCounts) {
            const long long median = MedianStep(count);
            if (median > perStep.*count.limit) {
                grown.push_back(std::string(count.what) + " grew by " + std::to_string(median) + count.unit +
                                " per step (median of " + std::to_string(meters_.size() - 1) +
                                " steps; at most " + std::to_string(perStep.*count.limit) + count.unit + ")");
            }
        }
        return grown;
    }

    void PrintMedians() const
    {
        std::printf("soak: %s, median growth per step of %zu:", run_, meters_.size() - 1);
        for (const Count& count : kCounts)
            std::printf(" %s %+lld%s;", count.what, MedianStep(count), count.unit);
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    long long MedianStep(const Count& count) const
    {
        std::vector<long long> samples;
        for (const ProcessMeter& meter : meters_)
            samples.push_back(count.of(meter));
        return MedianStepGrowth(samples);
    }

    const char* run_;
    const char* stepUnit_;
    std::vector<ProcessMeter> meters_;
};

void Print(const char* when, long refreshes, const ProcessMeter& meter)
{
    std::printf("soak: %-24s after %6ld refreshes: %s\n", when, refreshes, Describe(meter).c_str());
    std::fflush(stdout);
}

void PrintGrowth(const char* what, const ProcessMeter& from, const ProcessMeter& to)
{
    std::printf(
        "soak: growth %-22s private bytes %+lld kB, GDI objects %+ld (fonts %+ld, regions %+ld), "
        "USER objects %+ld, windows %+ld\n",
        what, (static_cast<long long>(to.privateBytes) - static_cast<long long>(from.privateBytes)) / 1024,
        static_cast<long>(to.gdiObjects) - static_cast<long>(from.gdiObjects),
        static_cast<long>(to.fonts) - static_cast<long>(from.fonts),
        static_cast<long>(to.regions) - static_cast<long>(from.regions),
        static_cast<long>(to.userObjects) - static_cast<long>(from.userObjects),
        static_cast<long>(to.windows) - static_cast<long>(from.windows));
    std::fflush(stdout);
}

// The scripted table: refresh n has (n / 13) % 9 interfaces, counters that
// move by a different amount every read, and descriptions whose length
// changes every ten reads; every kFailEvery-th read fails.
class SoakTable {
public:
    IfTableSnapshot Next()
    {
        const long n = reads_++;
        IfTableSnapshot snapshot;
        if (n % kFailEvery == kFailEvery - 1) {
            snapshot.status = 31;  // a device attached to the system is not functioning
            ++failed_;
            return snapshot;
        }
        const uint32_t count = static_cast<uint32_t>((n / 13) % (kIfTableCapacity + 1));
        snapshot.buffer.dwNumEntries = count;
        for (uint32_t r = 0; r < count; ++r) {
            MIB_IFROW& row = snapshot.buffer.table[r];
            row.dwIndex = r + 1;
            row.dwType = r == 0 ? 24 : 6;
            row.dwMtu = 1500;
            row.dwSpeed = 1000000000;
            row.dwPhysAddrLen = r == 0 ? 0 : 6;
            for (uint32_t b = 0; b < kMaxPhysAddrLen; ++b)
                row.bPhysAddr[b] = static_cast<uint8_t>(0x11 * b + r);
            row.dwOperStatus = 1 + static_cast<uint32_t>(n % 7);
            in_[r] += static_cast<uint32_t>(1000 + (n * 7919 + r * 104729) % 3000000);
            out_[r] += static_cast<uint32_t>(500 + (n * 6271 + r * 15485863) % 2000000);
            row.dwInOctets = in_[r];
            row.dwOutOctets = out_[r];
            row.dwInUcastPkts = static_cast<uint32_t>(n * (r + 3));
            const std::string descr = "if" + std::to_string(r) + " " +
                                      std::string(static_cast<size_t>((n / 10 * 7 + r * 13) % 60), 'x');
            std::copy(descr.begin(), descr.end(), row.bDescr);
            row.dwDescrLen = static_cast<uint32_t>(descr.size());
        }
        return snapshot;
    }

    long Reads() const { return reads_; }
    long Failed() const { return failed_; }

private:
    long reads_ = 0;
    long failed_ = 0;
    uint32_t in_[kIfTableCapacity] = {};
    uint32_t out_[kIfTableCapacity] = {};
};

HWND FormWindow(const TForm1& form)
{
    return Win32WidgetOf(form);
}

// Every message waiting, then every paint the window and its children owe.
void HandleMessagesAndPaint(const TForm1& form)
{
    Application->ProcessMessages();
    RedrawWindow(FormWindow(form), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

class Win32SoakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = FormWithoutTimer([this](bool) {
            IfTableSnapshot snapshot = table.Next();
            if (afterRead)
                afterRead();
            return snapshot;
        });
        ShowAndSettle(*form);
    }

    // `refreshes` more refreshes, as the user and the timer make them,
    // each followed by its messages and paints; now and then another page
    // is shown.
    void Soak(long refreshes)
    {
        for (long i = 0; i < refreshes; ++i) {
            const long n = table.Reads();
            if (n % kPageEvery == 0) {
                // The next page with a tab, "All" included.
                for (int step = 1; step <= 9; ++step) {
                    const int page = 1 + (page_ + step - 1) % 9;
                    if (TabShown(*form, page)) {
                        page_ = page;
                        form->PageControl1->ActivePage = &Sheet(*form, page);
                        break;
                    }
                }
            }
            if (n % 2)
                form->Button1->Click();
            else
                form->Timer1Timer();
            HandleMessagesAndPaint(*form);
        }
    }

    SoakTable table;
    std::function<void()> afterRead;
    std::unique_ptr<TForm1> form;
    int page_ = 9;
};

TEST_F(Win32SoakTest, HandlesAndMemoryStayFlatOverALongRun)
{
    const long longRefreshes =
        RunLength("VANTREL_WIN32_SOAK_REFRESHES", kShortRefreshes, kDefaultLongRefreshes);
    ModalAnswerer user;

    Soak(kWarmUpRefreshes);
    Checkpoints counts("long run", "refreshes after the warm-up");
    counts.Take(0);
    for (long done = 0; done < longRefreshes;) {
        const long step = std::min(kStepRefreshes, longRefreshes - done);
        Soak(step);
        done += step;
        counts.Take(done);
    }
    const ProcessMeter& start = counts.First();
    const ProcessMeter& atShort = counts.At(static_cast<size_t>(kShortRefreshes / kStepRefreshes));
    const ProcessMeter& atEnd = counts.Last();

    PrintGrowth("over the short run:", start, atShort);
    PrintGrowth("over the long run:", start, atEnd);
    counts.PrintMedians();
    std::printf("soak: %ld reads, %ld failed, %zu message boxes answered\n", table.Reads(), table.Failed(),
                user.seen().size());

    EXPECT_GE(table.Failed(), table.Reads() / kFailEvery) << "the script made too few reads fail";
    EXPECT_EQ(static_cast<long>(user.seen().size()), table.Failed()) << "one message box per failed read";
    for (const ModalAnswerer::Seen& box : user.seen())
        ASSERT_EQ(box.text, kFailureText);
    const std::vector<std::string> settled = counts.SettledGrowthBeyond(kPerStep);
    const std::vector<std::string> shortGrowth = GrowthBeyond(start, atShort, kWholeRun);
    const std::vector<std::string> longGrowth = GrowthBeyond(start, atEnd, kWholeRun);
    EXPECT_TRUE(settled.empty()) << "in steps of " << kStepRefreshes
                                 << " refreshes: " << Joined(settled, "; ");
    EXPECT_TRUE(shortGrowth.empty()) << "over " << kShortRefreshes
                                     << " refreshes: " << Joined(shortGrowth, "; ");
    EXPECT_TRUE(longGrowth.empty()) << "over " << longRefreshes << " refreshes: " << Joined(longGrowth, "; ");
}

// The DPI the form is told it moved to, with the window rectangle the
// system would suggest at that DPI (`resize`), or the one it has: under
// Wine each resize of the top-level window costs some 60 ms of X round
// trips, so one change in ten resizes it.
void ChangeDpi(const TForm1& form, UINT dpi, const SIZE& size96, bool resize)
{
    HWND window = FormWindow(form);
    RECT now{};
    GetWindowRect(window, &now);
    RECT suggested = now;
    if (resize) {
        suggested = RECT{now.left, now.top, now.left + MulDiv(size96.cx, static_cast<int>(dpi), 96),
                         now.top + MulDiv(size96.cy, static_cast<int>(dpi), 96)};
    }
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

HFONT FontOfButton(const TForm1& form)
{
    return reinterpret_cast<HFONT>(SendMessageW(Win32WidgetOf(*form.Button1), WM_GETFONT, 0, 0));
}

TEST_F(Win32SoakTest, ThousandDpiChangesFreeTheFontsMadeForThem)
{
    ModalAnswerer user;
    RECT outer{};
    GetWindowRect(FormWindow(*form), &outer);
    const SIZE size96{outer.right - outer.left, outer.bottom - outer.top};

    // A few to warm up, ending at 96 dpi.
    for (int i = 0; i < 4; ++i) {
        ChangeDpi(*form, i % 2 ? 96 : 144, size96, true);
        HandleMessagesAndPaint(*form);
    }
    Checkpoints counts("DPI changes", "changes");
    counts.Take(0);

    int newFonts = 0;
    for (int i = 0; i < kDpiChanges; ++i) {
        const HFONT before = FontOfButton(*form);
        ChangeDpi(*form, i % 2 ? 96 : 144, size96, i % 20 < 2);
        // A refresh now and then, so the lists draw in the new font.
        if (i % 10 == 0)
            form->Button1->Click();
        HandleMessagesAndPaint(*form);
        const HFONT after = FontOfButton(*form);
        newFonts += after != before && GetObjectType(after) == OBJ_FONT;
        if ((i + 1) % kDpiStep == 0)
            counts.Take(i + 1);
    }
    const ProcessMeter& start = counts.First();
    const ProcessMeter& end = counts.Last();
    PrintGrowth("over 1000 DPI changes:", start, end);
    counts.PrintMedians();
    std::printf(
        "soak: %d DPI changes alternating 144 and 96 dpi, %d new fonts handed to the "
        "controls; fonts alive %u before, %u after\n",
        kDpiChanges, newFonts, start.fonts, end.fonts);

    // Each change made a font of its own: the test did change the DPI.
    EXPECT_EQ(newFonts, kDpiChanges);
    EXPECT_LE(end.fonts, start.fonts) << "fonts grew by " << static_cast<long>(end.fonts - start.fonts)
                                      << " over " << kDpiChanges << " DPI changes";
    const std::vector<std::string> settled = counts.SettledGrowthBeyond(kPerStep);
    const std::vector<std::string> growth = GrowthBeyond(start, end, kWholeRun);
    EXPECT_TRUE(settled.empty()) << "in steps of " << kDpiStep << " DPI changes: " << Joined(settled, "; ");
    EXPECT_TRUE(growth.empty()) << "over " << kDpiChanges << " DPI changes: " << Joined(growth, "; ");
}

// A check of the check: leaking one region, or 1 KiB of memory, per
// refresh on purpose, the meter sees every one, and the soak's bound fails
// naming the count.
struct KnownLeak {
    const char* name;
    const char* count;  // as the bound names it
    void (*leakOne)(std::vector<void*>& leaked);
    void (*freeAll)(std::vector<void*>& leaked);
};

const KnownLeak kKnownLeaks[] = {
    {"OneRegionPerRefresh", "GDI objects",
     [](std::vector<void*>& leaked) { leaked.push_back(CreateRectRgn(0, 0, 10, 10)); },
     [](std::vector<void*>& leaked) {
         for (void* region : leaked)
             DeleteObject(static_cast<HRGN>(region));
     }},
    {"OneKibibyteOfMemoryPerRefresh", "private bytes",
     [](std::vector<void*>& leaked) {
         void* block = HeapAlloc(GetProcessHeap(), 0, 1024);
         if (block)
             std::fill_n(static_cast<char*>(block), 1024, '\x5a');
         leaked.push_back(block);
     },
     [](std::vector<void*>& leaked) {
         for (void* block : leaked)
             HeapFree(GetProcessHeap(), 0, block);
     }},
};

void PrintTo(const KnownLeak& leak, std::ostream* out)
{
    *out << leak.name;
}

class Win32SoakLeakTest : public Win32SoakTest, public ::testing::WithParamInterface<KnownLeak> {};

TEST_P(Win32SoakLeakTest, AKnownLeakIsCaught)
{
    constexpr long kRefreshes = 2000;
    const KnownLeak& leak = GetParam();
    ModalAnswerer user;
    // Past the first message box: Wine keeps what it made for it.
    Soak(kFailEvery + 10);
    std::vector<void*> leaked;
    afterRead = [&leaked, &leak] { leak.leakOne(leaked); };
    Checkpoints counts(leak.name, "refreshes");
    counts.Take(0);
    for (long done = 0; done < kRefreshes; done += kStepRefreshes) {
        Soak(kStepRefreshes);
        counts.Take(done + kStepRefreshes);
    }
    afterRead = nullptr;
    const ProcessMeter& start = counts.First();
    const ProcessMeter& end = counts.Last();
    PrintGrowth("with a leak per refresh:", start, end);
    counts.PrintMedians();

    const std::vector<std::string> settled = counts.SettledGrowthBeyond(kPerStep);
    leak.freeAll(leaked);
    const ProcessMeter cleaned = ReadProcessMeter();
    Print("leak case, leaks freed", kRefreshes, cleaned);

    ASSERT_EQ(static_cast<long>(leaked.size()), kRefreshes);
    ASSERT_EQ(std::count(leaked.begin(), leaked.end(), nullptr), 0) << "a leak could not be made";
    if (std::string(leak.count) == "GDI objects") {
        const long regionGrowth = static_cast<long>(end.regions) - static_cast<long>(start.regions);
        EXPECT_GE(regionGrowth, kRefreshes - kWholeRun.gdiObjects) << "the meter missed leaked regions";
        EXPECT_LE(regionGrowth, kRefreshes + kWholeRun.gdiObjects);
        // Freed again, they are gone from the count.
        EXPECT_LE(static_cast<long>(cleaned.gdiObjects),
                  static_cast<long>(start.gdiObjects) + kWholeRun.gdiObjects);
    } else {
        const long long memoryGrowth =
            static_cast<long long>(end.privateBytes) - static_cast<long long>(start.privateBytes);
        // Some of it may reuse room the heap had free.
        EXPECT_GE(memoryGrowth, kRefreshes * 1024LL * 3 / 4) << "the meter missed leaked memory";
    }
    // A region takes memory too: the bound may name more than the one count.
    const std::string named = std::string(leak.count) + " grew by";
    EXPECT_TRUE(std::any_of(settled.begin(), settled.end(),
                            [&named](const std::string& line) { return line.rfind(named, 0) == 0; }))
        << "the soak's bound let a leak of " << kRefreshes << " pass (" << leak.name
        << "): " << Joined(settled, "; ");
    std::printf("soak: the bound reports: %s\n", Joined(settled, "; ").c_str());
}

INSTANTIATE_TEST_SUITE_P(KnownLeaks, Win32SoakLeakTest, ::testing::ValuesIn(kKnownLeaks),
                         [](const ::testing::TestParamInfo<KnownLeak>& info) { return info.param.name; });

}  // namespace
