// Linux's side of TableReadLog.h: errno's text and standard error.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/table/TableReadLog.h"

std::string SystemErrorText(uint32_t code)
{
    char text[256] = {};
    // The GNU strerror_r: its text may be a static one rather than `text`.
    return strerror_r(static_cast<int>(code), text, sizeof text);
}

void WriteDiagnosticLine(const std::string& line)
{
    // One write, so that the line is not broken by another thread's output.
    const std::string whole = line + "\n";
    size_t written = 0;
    while (written < whole.size()) {
        const ssize_t result = ::write(STDERR_FILENO, whole.data() + written, whole.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return;  // nowhere to say it: the message box still says the read failed
        written += static_cast<size_t>(result);
    }
}
