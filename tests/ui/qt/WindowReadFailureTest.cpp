// The real window over the real table source, in a child process with its
// own network namespace: when no file descriptor is left for the netlink
// socket, the refresh shows the one message and changes nothing, not even
// the records; once the limit is lifted the next refresh measures against
// the counters read before the failure. Why the reads failed reaches
// standard error once for each spell of failures.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "OffscreenApplication.h"
#include "QtProbes.h"
#include "WindowTestSupport.h"
#include "tests/support/linux/ChildProcess.h"
#include "tests/support/linux/LinkControl.h"
#include "tests/support/linux/PrivateNetns.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

// Some datagrams to nobody on the loopback: its counters move.
void SendLoopbackTraffic(int socket, int datagrams)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char payload[200] = {};
    for (int i = 0; i < datagrams; ++i) {
        sendto(socket, payload, sizeof(payload), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
}

// The value of "Label = value" on a page, or -1.
long long Figure(const Lines& page, const std::string& label)
{
    const std::string prefix = label + " = ";
    for (const std::string& line : page) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            const std::string value = line.substr(prefix.size());
            char* end = nullptr;
            const unsigned long long figure = std::strtoull(value.c_str(), &end, 10);
            return !value.empty() && *end == '\0' ? static_cast<long long>(figure) : -1;
        }
    }
    return -1;
}

// Lowers the soft limit so that no new descriptor can be opened; returns the
// limit to restore, or a zero-filled one on failure.
rlimit NoDescriptorsLeft(int anyOpenFd)
{
    rlimit original{};
    const int lowest = dup(anyOpenFd);
    if (lowest < 0 || getrlimit(RLIMIT_NOFILE, &original) != 0) {
        return {};
    }
    close(lowest);
    rlimit none = original;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    return setrlimit(RLIMIT_NOFILE, &none) == 0 ? original : rlimit{};
}

// One read that fails for want of descriptors, between two that succeed:
// the window shows the message once and keeps everything. When `idle`, the
// window first goes unpainted long enough for Qt's pool threads to end (30 s)
// and then needs a repaint while the message is open, as when the message
// box is dragged across it.
int FailedReadBetweenGoodOnes(bool idle)
{
    if (const std::string why = EnterPrivateNetns(); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return kChildCannotRun;
    }
    {
        LinkControl links;
        CHILD_CHECK(links.ok() && links.SetUp("lo") == 0, "cannot bring the loopback up");
    }
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    CHILD_CHECK(udp >= 0, "%s", std::strerror(errno));

    ChildApplication application;
    TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); });  // refreshes once
    form.Show();
    SendLoopbackTraffic(udp, 10);
    form.Button1Click();
    QCoreApplication::processEvents();  // painted, as the running program is every second
    const WindowText before = ReadWindow(form, ShownLines);
    CHILD_CHECK(before.tabVisible[0] && !before.tabVisible[1], "one interface expected");
    const long long inBefore = Figure(before.pages[0], "InOctets");
    CHILD_CHECK(inBefore > 0, "no traffic on the loopback");
    if (idle) {
        QThread::sleep(31);
        QtWidgetOf(form)->update();
    }

    SendLoopbackTraffic(udp, 10);
    const rlimit original = NoDescriptorsLeft(udp);
    CHILD_CHECK(original.rlim_max != 0, "cannot lower the limit: %s", std::strerror(errno));
    ModalAnswerer answerer;
    form.Button1Click();
    CHILD_CHECK(setrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));

    CHILD_CHECK(answerer.seen().size() == 1, "%zu messages", answerer.seen().size());
    CHILD_CHECK(answerer.seen()[0].text == "Sorry Your System Do Not Support...", "'%s'",
                answerer.seen()[0].text.c_str());
    CHILD_CHECK(ReadWindow(form, ShownLines) == before, "the failed refresh changed the window");

    // The records still hold the counters read before the failure.
    SendLoopbackTraffic(udp, 10);
    form.Button1Click();
    const WindowText after = ReadWindow(form, ShownLines);
    const long long inAfter = Figure(after.pages[0], "InOctets");
    const long long perSample = Figure(after.pages[0], "InOctetsPerSec");
    CHILD_CHECK(inAfter > inBefore, "%lld after %lld", inAfter, inBefore);
    CHILD_CHECK(perSample == inAfter - inBefore, "figure %lld, counters %lld then %lld", perSample, inBefore,
                inAfter);
    CHILD_CHECK(answerer.seen().size() == 1, "a message after the limit was lifted");
    close(udp);
    return 0;
}

// Standard error goes to a file of its own while this exists; what was
// written is handed out by Take, or else shown on the real standard error
// at the end, so that a failed check's message is not lost.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO))
    {
        if (file_ && saved_ >= 0)
            capturing_ = dup2(fileno(file_), STDERR_FILENO) >= 0;
    }
    ~StderrCapture()
    {
        const std::string text = Take();
        if (!text.empty())
            std::fputs(text.c_str(), stderr);
        if (saved_ >= 0)
            close(saved_);
        if (file_)
            std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    bool capturing() const { return capturing_; }

    // Ends the capture; what was written meanwhile.
    std::string Take()
    {
        if (!capturing_)
            return {};
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        capturing_ = false;
        std::string text;
        char chunk[4096];
        ssize_t got = 0;
        lseek(fileno(file_), 0, SEEK_SET);
        while ((got = read(fileno(file_), chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<size_t>(got));
        return text;
    }

private:
    std::FILE* file_;
    int saved_;
    bool capturing_ = false;
};

// The lines of `text` that the program itself wrote ("vantrel: ..."), not
// the toolkit's notes.
std::vector<std::string> ProgramLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind("vantrel:", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Reads fail at start and again after a good one: each spell of failures
// writes its reason once, the message box comes at every failure as ever.
int FailureSpellsSaidOnStandardError()
{
    ChildApplication application;
    StderrCapture capture;
    CHILD_CHECK(capture.capturing(), "cannot capture standard error: %s", std::strerror(errno));
    ModalAnswerer answerer;
    rlimit original = NoDescriptorsLeft(STDERR_FILENO);
    CHILD_CHECK(original.rlim_max != 0, "cannot lower the limit: %s", std::strerror(errno));
    TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); });  // fails
    form.Button1Click();                                                      // fails
    CHILD_CHECK(setrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));
    form.Button1Click();  // reads
    CHILD_CHECK(answerer.seen().size() == 2, "%zu messages in the first spell", answerer.seen().size());

    original = NoDescriptorsLeft(STDERR_FILENO);
    CHILD_CHECK(original.rlim_max != 0, "cannot lower the limit: %s", std::strerror(errno));
    for (int read = 0; read < 3; ++read)
        form.Button1Click();  // fails
    CHILD_CHECK(setrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));
    form.Button1Click();  // reads
    const std::vector<std::string> lines = ProgramLines(capture.Take());

    CHILD_CHECK(answerer.seen().size() == 5, "%zu messages", answerer.seen().size());
    for (const auto& seen : answerer.seen())
        CHILD_CHECK(seen.text == "Sorry Your System Do Not Support...", "'%s'", seen.text.c_str());
    const std::string reason =
        "vantrel: reading the interface table failed: GetIfTable: error 24 (Too many open files)";
    CHILD_CHECK(lines == std::vector<std::string>({reason, reason}),
                "%zu lines on standard error, the first '%s'", lines.size(),
                lines.empty() ? "" : lines[0].c_str());
    return 0;
}

// UndefinedBehaviorSanitizer (LLVM 14) checks a type it has not seen yet by
// writing the object's vtable into a pipe; with no descriptor left it cannot
// make one and reports a valid object as broken. The sanitizer build runs the
// rest of the window under AddressSanitizer; these run in the normal build.
#ifdef VANTREL_UBSAN_VPTR
#define SKIP_WHERE_SANITIZER_NEEDS_DESCRIPTORS() \
    GTEST_SKIP() << "UBSan's type check needs a pipe, and this test leaves no descriptor free"
#else
#define SKIP_WHERE_SANITIZER_NEEDS_DESCRIPTORS() static_cast<void>(0)
#endif

// Runs `check` in a child process and passes when it returns 0; a child that
// could not make its namespace skips the test.
template <class Check>
void ExpectChildPasses(Check check)
{
    const int code = RunInChild(check);
    if (code == kChildCannotRun) {
        GTEST_SKIP() << "needs root for a private network namespace (see the message above)";
    }
    EXPECT_EQ(code, 0) << "the child's check failed or it crashed (see its message above)";
}

TEST(WindowReadFailure, MessageOnceAndEveryLineTabAndRecordKept)
{
    SKIP_WHERE_SANITIZER_NEEDS_DESCRIPTORS();
    ExpectChildPasses([] { return FailedReadBetweenGoodOnes(false); });
}

TEST(WindowReadFailure, IdleWindowRepaintedWhileTheMessageIsOpen)
{
    SKIP_WHERE_SANITIZER_NEEDS_DESCRIPTORS();
    ExpectChildPasses([] { return FailedReadBetweenGoodOnes(true); });
}

TEST(WindowReadFailure, FirstRefreshWithoutDescriptorsLeavesTheFormAsDesigned)
{
    SKIP_WHERE_SANITIZER_NEEDS_DESCRIPTORS();
    ExpectChildPasses([] {
        ChildApplication application;
        const rlimit original = NoDescriptorsLeft(STDERR_FILENO);
        CHILD_CHECK(original.rlim_max != 0, "cannot lower the limit: %s", std::strerror(errno));
        ModalAnswerer answerer;
        TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); });
        CHILD_CHECK(setrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));
        CHILD_CHECK(answerer.seen().size() == 1, "%zu messages", answerer.seen().size());

        // Empty lists and every tab visible, as the form defines them.
        const WindowText shown = ReadWindow(form, ShownLines);
        CHILD_CHECK(shown.all.empty() && shown.allTabVisible, "the All page was touched");
        for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
            CHILD_CHECK(shown.pages[r].empty() && shown.tabVisible[r], "page %u was touched", r + 1);
        }
        form.Button1Click();
        CHILD_CHECK(answerer.seen().size() == 1 && ReadWindow(form, ShownLines).all.size() >= 11,
                    "no table after the limit was lifted");
        return 0;
    });
}

TEST(WindowReadFailure, EachSpellOfFailuresSaysWhyOnceOnStandardError)
{
    SKIP_WHERE_SANITIZER_NEEDS_DESCRIPTORS();
    ExpectChildPasses(FailureSpellsSaidOnStandardError);
}

}  // namespace
