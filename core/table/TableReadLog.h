// Why the interface table could not be read, said once for each spell of
// failed reads where this system's programs say such things. The window's
// message box only tells that the read failed; this line tells the call
// and the system's error, for the user or whoever looks at the program.
//
// A spell begins with the first failed read after a successful one (or at
// start) and ends with the next successful read: its first failure writes
// one line, the reads that fail after it write nothing, however their
// errors differ, as the timer would otherwise repeat the line every second.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/table/IfTableSnapshot.h"

// The line for a read that ended with `status`, a system error code of the
// table call, e.g. "vantrel: reading the interface table failed:
// GetIfTable: error 5 (Access is denied.)".
[[nodiscard]] std::string TableReadFailureLine(uint32_t status);

class TableReadLog {
public:
    using LineWriter = std::function<void(const std::string& line)>;

    // Lines go to `write`; the program's go to WriteDiagnosticLine.
    explicit TableReadLog(LineWriter write);

    // One read ended with `status` (kNoError: it succeeded).
    void Note(uint32_t status);

private:
    LineWriter write_;
    bool inSpell_ = false;
};

// `fetch`, with every read's status noted in a log of its own that writes
// to `write`.
[[nodiscard]] IfTableFetcher WithTableReadLog(IfTableFetcher fetch, TableReadLog::LineWriter write);
// The same, writing where this system's programs write such lines.
[[nodiscard]] IfTableFetcher WithTableReadLog(IfTableFetcher fetch);

// ---- supplied by the platform's folder (core/linux/, core/windows/) ----

// The system's own text for an error code of the table call, without a
// line end: strerror's on Linux, FormatMessage's on Windows.
[[nodiscard]] std::string SystemErrorText(uint32_t code);

// Writes one line where this system's programs write what went wrong:
// standard error on Linux, the debugger's output on Windows (a GUI program
// there has no console). `line` has no line end.
void WriteDiagnosticLine(const std::string& line);
