// Programs recording killed with SIGKILL at random moments, a thousand times
// and more, one or two at once: the record then opens, SQLite's
// integrity_check says ok, and its totals equal the counters' growth
// exactly. The counters grow with a clock the programs share, so every
// read of them agrees, as reads of the kernel's do.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/usage/UsageRecorder.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

// What the programs share: the steady clock they read the counters at, and
// what they did.
struct Shared {
    std::atomic<int64_t> clockMs;
    std::atomic<uint64_t> reads;
    std::atomic<uint64_t> commits;  // reads after which a commit had returned
    std::atomic<int> broken;        // a program found the record unusable
};

// Three interfaces, each counting at a rate of its own.
const std::vector<std::pair<const char*, uint64_t>> kInterfaces = {{"eth0", 1000}, {"wlan0", 37}, {"lo", 5}};

CounterTable CountersAt(int64_t clockMs)
{
    std::vector<Row> rows;
    uint64_t id = 1;
    for (const auto& [name, rate] : kInterfaces)
        rows.push_back({id++, name, uint64_t(clockMs) * rate, uint64_t(clockMs) * rate / 3,
                        std::string(name) == "lo" ? kLoopbackIfType : 6u});
    return Table(clockMs, rows);
}

// A program that records until it is killed: each read ten seconds of the
// shared clock after the one before, so that each read commits. The wall
// clock runs a hundred times faster, so that days change too.
[[noreturn]] void Record(const std::string& path, Shared* shared)
{
    FakeUsageClock clock;
    UsageRecorder program(path, clock, "boot");
    program.Load();
    for (;;) {
        const int64_t readMs = shared->clockMs.fetch_add(kUsageCommitIntervalMs) + kUsageCommitIntervalMs;
        clock.nowMs = kDecember18At10 + readMs * 100;
        shared->reads++;
        program.Credit(CountersAt(readMs));
        if (program.State() != UsageState::Recording) {
            shared->broken = static_cast<int>(program.State()) + 1;
            _exit(1);
        }
        shared->commits++;
    }
}

TEST(UsageKillTest, KilledAtAnyMomentTheRecordIsWholeAndExact)
{
    const char* wanted = std::getenv("VANTREL_USAGE_KILLS");
    const int kills = wanted ? std::atoi(wanted) : 1000;
    TempFolder folder;
    const std::string path = folder.File("usage.sqlite3");
    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    new (shared) Shared{{0}, {0}, {0}, {0}};
    {
        FakeUsageClock clock;
        UsageRecorder program(path, clock, "boot");
        program.Load();
        ASSERT_TRUE(program.Start(CountersAt(0)));
    }

    std::mt19937 random(20261218);
    int killed = 0;
    while (killed < kills && !shared->broken) {
        // Now and then two programs record at once.
        const int programs = random() % 4 == 0 ? 2 : 1;
        std::vector<pid_t> children;
        for (int i = 0; i < programs; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                Record(path, shared);
            children.push_back(child);
        }
        for (const pid_t child : children) {
            usleep(static_cast<useconds_t>(random() % 20000));
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        }
    }
    ASSERT_EQ(shared->broken, 0) << "a program found the record in state " << shared->broken - 1;

    // The last program exits as programs do, after one more read.
    const int64_t endMs = shared->clockMs + kUsageCommitIntervalMs;
    {
        FakeUsageClock clock;
        clock.nowMs = kDecember18At10 + endMs * 100;
        UsageRecorder program(path, clock, "boot");
        program.Load();
        ASSERT_EQ(program.State(), UsageState::Recording) << program.Reason();
        program.Credit(CountersAt(endMs));
    }
    EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    std::map<std::string, std::pair<uint64_t, uint64_t>> totals;
    for (const DailyRow& row : DailyOf(path)) {
        totals[row.interface].first += row.received;
        totals[row.interface].second += row.sent;
    }
    const CounterTable end = CountersAt(endMs);
    for (uint32_t i = 0; i < end.count; ++i) {
        const std::string name(end.rows[i].Name());
        SCOPED_TRACE(name);
        EXPECT_EQ(totals[name].first, end.rows[i].inOctets);
        EXPECT_EQ(totals[name].second, end.rows[i].outOctets);
    }
    std::printf("%d programs killed; %llu reads, %llu of them committed before a kill; %zu days recorded\n",
                killed, static_cast<unsigned long long>(shared->reads.load()),
                static_cast<unsigned long long>(shared->commits.load()),
                QueryFile(path, "SELECT DISTINCT day FROM daily").size());
    munmap(shared, sizeof(Shared));
}

}  // namespace
