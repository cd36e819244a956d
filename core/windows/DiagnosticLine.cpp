// Windows's side of TableReadLog.h: FormatMessage's text and the debugger's
// output, which a debugger or a monitor such as DebugView shows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "core/table/TableReadLog.h"
#include "core/windows/Utf8Text.h"

std::string SystemErrorText(uint32_t code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "no text for this code";
    // The system's messages end with a line break, or with the space that
    // the width mask leaves in its place.
    int kept = static_cast<int>(length);
    while (kept > 0 && (text[kept - 1] == L' ' || text[kept - 1] == L'\r' || text[kept - 1] == L'\n'))
        --kept;
    std::string utf8 = Utf8Of(text, static_cast<size_t>(kept));
    LocalFree(text);
    return utf8;
}

void WriteDiagnosticLine(const std::string& line)
{
    OutputDebugStringW(WideOf(line + "\n").c_str());
}
