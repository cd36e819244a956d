// Why the table could not be read goes to the debugger's output, once for
// each spell of failed reads, read back here as a debug output monitor
// (DebugView and the like) reads it: the DBWIN buffer and its two events,
// which OutputDebugString fills when no debugger takes the text first.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "vcl/win32/Win32Windows.h"

namespace {

// The debug output of this process while it exists. Only one monitor may
// run in a session at a time: `error` says why this one could not start.
class DebugOutputMonitor {
public:
    DebugOutputMonitor()
    {
        bufferReady_ = CreateEventW(nullptr, FALSE, TRUE, L"DBWIN_BUFFER_READY");
        if (bufferReady_ && GetLastError() == ERROR_ALREADY_EXISTS)
            error = "another debug output monitor is running";
        dataReady_ = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferBytes,
                                      L"DBWIN_BUFFER");
        view_ = mapping_
                    ? static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, kBufferBytes))
                    : nullptr;
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!bufferReady_ || !dataReady_ || !view_ || !stop_)
            error = "cannot make the monitor's objects: error " + std::to_string(GetLastError());
        if (error.empty())
            listener_ = std::thread([this] { Listen(); });
    }
    ~DebugOutputMonitor()
    {
        if (listener_.joinable()) {
            SetEvent(stop_);
            listener_.join();
        }
        if (view_)
            UnmapViewOfFile(view_);
        for (HANDLE handle : {mapping_, bufferReady_, dataReady_, stop_})
            if (handle)
                CloseHandle(handle);
    }
    DebugOutputMonitor(const DebugOutputMonitor&) = delete;
    DebugOutputMonitor& operator=(const DebugOutputMonitor&) = delete;

    std::vector<std::string> Texts() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

    std::string error;

private:
    static constexpr DWORD kBufferBytes = 4096;

    // The buffer holds the writer's process id, then its text.
    void Listen()
    {
        const HANDLE events[] = {dataReady_, stop_};
        while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
            DWORD process = 0;
            std::memcpy(&process, view_, sizeof process);
            const char* text = view_ + sizeof process;
            if (process == GetCurrentProcessId()) {
                const std::lock_guard<std::mutex> lock(mutex_);
                texts_.emplace_back(text, strnlen(text, kBufferBytes - sizeof process));
            }
            SetEvent(bufferReady_);
        }
    }

    HANDLE bufferReady_ = nullptr;
    HANDLE dataReady_ = nullptr;
    HANDLE mapping_ = nullptr;
    const char* view_ = nullptr;
    HANDLE stop_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread listener_;
};

// Fails at start, reads, fails three times, reads: two spells, two lines,
// and the message box at every failure as ever.
TEST(ReadFailureLineTest, EachSpellOfFailuresSaysWhyOnceInTheDebuggerOutput)
{
    DebugOutputMonitor monitor;
    ASSERT_EQ(monitor.error, "");
    ScriptedTables tables{FailedRead()};
    const IfTableSnapshot good = Table({{2, "eth0", 1000, 500}});
    ModalAnswerer answerer;
    const auto form = FormWithoutTimer(tables.Fetcher());
    for (const IfTableSnapshot& table :
         {FailedRead(), good, FailedRead(), FailedRead(), FailedRead(), good}) {
        tables.Queue(table);
        form->Button1Click();
    }
    ASSERT_EQ(tables.Reads(), 7u);
    // The monitor takes each text on a thread of its own.
    WaitUntil([&monitor] { return monitor.Texts().size() >= 2; }, 5000);
    Settle();

    EXPECT_EQ(answerer.seen().size(), 5u);
    for (const auto& seen : answerer.seen())
        EXPECT_EQ(seen.text, "Sorry Your System Do Not Support...");
    // ERROR_NOT_SUPPORTED, as Windows and as Wine word it.
    const std::string windows =
        "vantrel: reading the interface table failed: GetIfTable: error 50 (The request is not supported.)\n";
    const std::string wine =
        "vantrel: reading the interface table failed: GetIfTable: error 50 (Request not supported.)\n";
    const std::vector<std::string> texts = monitor.Texts();
    ASSERT_EQ(texts.size(), 2u) << (texts.empty() ? "" : texts[0]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_TRUE(texts[0] == windows || texts[0] == wine) << texts[0];
}

}  // namespace
