/*
 * Converts between UTF-16 and UTF-8, and reads a window's class name and text through the same
 * conversion. Each conversion calls the Windows function twice, first without a buffer to learn
 * the length, then to fill a string of exactly that length.
 */
#include "WindowText.h"

std::string Utf8(const std::wstring& wide)
{
    // The call fails for a length of zero, so empty input is answered here.
    if (wide.empty())
        return {};
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, text.data(), length, nullptr, nullptr);
    return text;
}

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int utf8Length = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Length, wide.data(), length);
    return wide;
}

std::string ClassOf(HWND window)
{
    // Class names are at most 256 characters.
    wchar_t name[257] = {};
    GetClassNameW(window, name, 257);
    return Utf8(name);
}

std::string TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // GetWindowTextLengthW may report more than the text holds, so the string is cut to what was
    // really copied, which also drops the terminator.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return Utf8(text);
}
