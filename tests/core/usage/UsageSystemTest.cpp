// What the usage record asks of the system: where it is kept, which boot
// this is, the local time, and renames that never replace a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

#include "core/usage/UsageSystem.h"
#include "UsageTestSupport.h"

namespace {

// The lookup keeps its own copy of the map, so it may outlive the argument it was made from. A
// name that is absent gives nullopt, while one set to "" gives an empty string; the empty
// XDG_DATA_HOME case depends on that difference.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables)
{
    return [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

#ifdef _WIN32

TEST(UsageRecordPathTest, IsInTheLocalApplicationDataFolder)
{
    // The second case ends in a backslash: the path must gain no second one before Vantrel.
    const struct {
        std::map<std::string, std::string> environment;
        const char* path;
    } cases[] = {
        {{{"LOCALAPPDATA", "C:\\Users\\ana\\AppData\\Local"}},
         "C:\\Users\\ana\\AppData\\Local\\Vantrel\\usage.sqlite3"},
        {{{"LOCALAPPDATA", "D:\\Data\\"}}, "D:\\Data\\Vantrel\\usage.sqlite3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(UsageRecordPath(FakeEnvironment(c.environment), &error), c.path);
    }
    // Without the variable the shell's known folder says where it is.
    std::string error;
    // Here the folder depends on the machine and the account, so just the tail of the path is
    // compared.
    const std::string path = UsageRecordPath(FakeEnvironment({}), &error);
    EXPECT_NE(path.find("\\Vantrel\\usage.sqlite3"), std::string::npos) << path << error;
}

TEST(BootIdentityTest, IsTheSameAtEveryCall)
{
    std::string error;
    const std::string identity = ThisBootIdentity(&error);
    // Must stop the test: two failed calls would both give "" and compare equal below.
    ASSERT_FALSE(identity.empty()) << error;
    EXPECT_EQ(ThisBootIdentity(&error), identity);
}

// Under Wine the counters are the host's: so is the boot. Read here through
// the drive Wine maps the host's root to.
TEST(BootIdentityTest, UnderWineIsTheHostsBootId)
{
    // Reading one word with >> drops the newline that ends the file. If nothing can be read, the
    // test is skipped, not failed.
    std::ifstream host("Z:\\proc\\sys\\kernel\\random\\boot_id");
    std::string hostBoot;
    if (!(host >> hostBoot))
        GTEST_SKIP() << "not under Wine on Linux: no host boot_id at Z:";
    std::string error;
    EXPECT_EQ(ThisBootIdentity(&error), hostBoot) << error;
}

#else

TEST(UsageRecordPathTest, FollowsTheXdgDataHome)
{
    // The first case sets both variables, to show that an absolute XDG_DATA_HOME wins over HOME.
    // The others must fall back to .local/share under HOME.
    const struct {
        std::map<std::string, std::string> environment;
        const char* path;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/srv/ana/data"}, {"HOME", "/home/ana"}}, "/srv/ana/data/vantrel/usage.sqlite3"},
        // A relative or empty XDG_DATA_HOME is to be ignored.
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ana"}}, "/home/ana/.local/share/vantrel/usage.sqlite3"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share/vantrel/usage.sqlite3"},
        {{{"HOME", "/home/ana"}}, "/home/ana/.local/share/vantrel/usage.sqlite3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(UsageRecordPath(FakeEnvironment(c.environment), &error), c.path);
    }
    // Without HOME, the user's home directory in the password database.
    std::string error;
    const std::string path = UsageRecordPath(FakeEnvironment({}), &error);
    // Must come before front(), which is undefined on an empty string. The home directory is that
    // of whoever runs the test, so the checks below cover just the leading slash and the tail.
    ASSERT_FALSE(path.empty()) << error;
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("/.local/share/vantrel/usage.sqlite3"), std::string::npos) << path;
}

TEST(BootIdentityTest, IsTheKernelsBootId)
{
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string kernelBoot;
    ASSERT_TRUE(file >> kernelBoot);
    std::string error;
    EXPECT_EQ(ThisBootIdentity(&error), kernelBoot) << error;
}

// The zone is the process's TZ here; a change shows at the next call.
TEST(SystemLocalTimeTest, FollowsAChangeOfTimeZoneAtOnce)
{
    const char* saved = std::getenv("TZ");
    // Copied because the setenv calls below may change or free the text that getenv points to.
    // After them, `saved` serves only to tell an unset TZ from a set one.
    const std::string savedZone = saved ? saved : "";
    // Each case shows 10:00 UTC in another zone. The sign in a TZ string is reversed, hours west
    // being positive: "<+14>-14" is 14 hours ahead, so 10:00 becomes midnight of the 19th, and
    // "<-0930>9:30" is behind, so it becomes 00:30.
    const struct {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"UTC0", "2026-12-18 10:00"},
        {"<+14>-14", "2026-12-19 00:00"},
        {"<-0930>9:30", "2026-12-18 00:30"},
        // Central European time, daylight saving from the last Sunday in
        // March: winter here.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-12-18 11:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // No tzset follows, so SystemLocalTime itself has to notice the new zone.
        setenv("TZ", c.zone, 1);
        EXPECT_EQ(MinuteText(SystemLocalTime(kDecember18At10)), c.shown);
    }
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // 180 days before December 18 is June 21, when daylight saving adds a second hour: 10:00 UTC
    // is 12:00. An offset taken from the winter date would give 11:00.
    EXPECT_EQ(MinuteText(SystemLocalTime(kDecember18At10 - 180 * kDayMs)), "2026-06-21 12:00");
    // The zone belongs to the whole process, so later tests would inherit the last one set. The
    // checks above are EXPECT, not ASSERT, so that a failure still reaches this step.
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

#endif

TEST(RenameWithoutReplacingTest, NeverTakesTheNameOfAnotherFile)
{
    TempFolder folder;
    const std::string from = folder.File("from");
    const std::string to = folder.File("to");
    WriteFile(from, "mine");
    WriteFile(to, "theirs");
    std::string error;
    // Both files are read back afterwards, since a refusal must leave the source in place as well
    // as the target.
    EXPECT_EQ(RenameWithoutReplacing(from, to, &error), RenameOutcome::TargetExists);
    EXPECT_EQ(FileBytes(from), "mine");
    EXPECT_EQ(FileBytes(to), "theirs");

    const std::string free = folder.File("free");
    // Uses `from` again, which the refused rename above must have left there.
    EXPECT_EQ(RenameWithoutReplacing(from, free, &error), RenameOutcome::Renamed) << error;
    EXPECT_EQ(FileBytes(free), "mine");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(from)));

    // Emptied so that text left by an earlier call cannot satisfy the last check.
    error.clear();
    // Neither name exists, so the outcome must be Failed and not TargetExists.
    EXPECT_EQ(RenameWithoutReplacing(folder.File("missing"), folder.File("other"), &error),
              RenameOutcome::Failed);
    EXPECT_FALSE(error.empty());
}

TEST(WhyNotWritableTest, SaysNothingOfAWritableFileAndTheSystemsWordsOtherwise)
{
    TempFolder folder;
    const std::string file = folder.File("record");
    WriteFile(file, "bytes");
    EXPECT_EQ(WhyNotWritable(file), "");
    // Asking must not truncate or alter the file.
    EXPECT_EQ(FileBytes(file), "bytes");
    // A missing file in a folder that exists counts as writable, and asking must not leave a new
    // file behind.
    EXPECT_EQ(WhyNotWritable(folder.File("missing")), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(folder.File("missing"))));
#ifndef _WIN32
    // With the folder itself missing, the answer is the system's text for ENOENT.
    EXPECT_EQ(WhyNotWritable(folder.File("no-folder") + "/record"), "No such file or directory");
#endif
}

}  // namespace
