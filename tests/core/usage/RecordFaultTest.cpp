// The record's folder full or read-only: recording pauses with a line that
// says where and the system's words, and resumes from the last committed
// counters once it can, nothing lost. Each test mounts a small tmpfs in a
// mount namespace of its own process; they need root, and skip without it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/usage/UsageRecorder.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

class RecordFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a file system of its own";
        // Mounts made from here on are this process's alone.
        if (unshare(CLONE_NEWNS) != 0)
            GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
        ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=512k,mode=0755"), 0)
            << std::strerror(errno);
        mounted_ = true;
        ASSERT_EQ(mkdir(folder_.File("vantrel").c_str(), 0755), 0);
    }

    void TearDown() override
    {
        if (mounted_)
            umount2(folder_.path().c_str(), MNT_DETACH);
    }

    void SetReadOnly(bool readOnly)
    {
        ASSERT_EQ(
            mount(nullptr, folder_.path().c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr),
            0)
            << std::strerror(errno);
    }

    // Fills the file system to its last page.
    void Fill()
    {
        const int fd = open(filler_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string page(4096, 'x');
        while (write(fd, page.data(), page.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(fd);
    }

    void Unfill() { ASSERT_EQ(unlink(filler_.c_str()), 0); }

    // Every interface of a read at its counters: `names` of them, each
    // counting `step` bytes more at each read.
    CounterTable Read(int64_t readMs, size_t names, uint64_t counter)
    {
        names_.resize(names);
        std::vector<Row> rows;
        for (size_t i = 0; i < names; ++i) {
            names_[i] = "veth" + std::to_string(i);
            rows.push_back({i + 1, names_[i].c_str(), counter, counter / 2});
        }
        return Table(readMs, rows);
    }

    uint64_t RecordedReceived()
    {
        uint64_t total = 0;
        for (const DailyRow& row : DailyOf(path_))
            total += row.received;
        return total;
    }

    TempFolder folder_;
    FakeUsageClock clock_;
    bool mounted_ = false;
    const std::string path_ = folder_.File("vantrel") + "/usage.sqlite3";
    const std::string filler_ = folder_.File("filler");
    std::vector<std::string> names_;
};

TEST_F(RecordFaultTest, AFullDiskPausesRecordingAndNothingIsLost)
{
    auto program = std::make_unique<UsageRecorder>(path_, clock_, "boot");
    program->Load();
    ASSERT_TRUE(program->Start(Read(0, 1, 0)));
    Fill();
    // A day of a hundred interfaces at each commit, until the record finds
    // no room for them.
    int64_t readMs = 0;
    uint64_t counter = 0;
    for (int commit = 0; commit < 200 && program->State() == UsageState::Recording; ++commit) {
        clock_.nowMs += kDayMs;
        counter += 1000;
        program->Credit(Read(readMs += kUsageCommitIntervalMs, 100, counter));
    }
    ASSERT_EQ(program->State(), UsageState::Paused);
    EXPECT_EQ(program->Reason(), path_ + ": No space left on device");
    // Reads go on while it waits.
    for (int read = 0; read < 5; ++read) {
        counter += 1000;
        program->Credit(Read(readMs += kUsageCommitIntervalMs, 100, counter));
        EXPECT_EQ(program->State(), UsageState::Paused);
    }
    Unfill();
    counter += 1000;
    program->Credit(Read(readMs += kUsageCommitIntervalMs, 100, counter));
    EXPECT_EQ(program->State(), UsageState::Recording) << program->Reason();
    EXPECT_EQ(program->Reason(), "");
    program.reset();
    EXPECT_EQ(QueryFile(path_, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    EXPECT_EQ(RecordedReceived(), counter * 100);
}

TEST_F(RecordFaultTest, ARecordCannotBeStartedOnAFullDiskOrInAReadOnlyFolder)
{
    const struct {
        const char* name;
        bool readOnly;
        const char* says;
    } cases[] = {
        {"full", false, "No space left on device"},
        {"read-only", true, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnly)
            SetReadOnly(true);
        else
            Fill();
        UsageRecorder program(path_, clock_, "boot");
        program.Load();
        EXPECT_FALSE(program.Start(Read(0, 3, 100)));
        EXPECT_EQ(program.Reason(), path_ + ": " + c.says);
        EXPECT_EQ(program.State(), UsageState::NoRecord);
        EXPECT_TRUE(FolderContents(folder_.File("vantrel")).empty());
        if (c.readOnly)
            SetReadOnly(false);
        else
            Unfill();
    }
}

TEST_F(RecordFaultTest, AReadOnlyFolderPausesRecordingUntilItCanBeWritten)
{
    {
        UsageRecorder program(path_, clock_, "boot");
        program.Load();
        ASSERT_TRUE(program.Start(Read(0, 2, 0)));
        program.Credit(Read(1000, 2, 500));
    }
    SetReadOnly(true);
    UsageRecorder program(path_, clock_, "boot");
    program.Load();
    EXPECT_EQ(program.State(), UsageState::Paused);
    EXPECT_EQ(program.Reason(), path_ + ": Read-only file system");
    program.Credit(Read(20000, 2, 800));
    program.Credit(Read(40000, 2, 900));
    EXPECT_EQ(program.State(), UsageState::Paused);
    SetReadOnly(false);
    program.Credit(Read(60000, 2, 1000));
    EXPECT_EQ(program.State(), UsageState::Recording) << program.Reason();
    EXPECT_EQ(RecordedReceived(), 2000u);
}

}  // namespace
