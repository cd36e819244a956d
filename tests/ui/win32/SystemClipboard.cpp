#include "SystemClipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "WindowText.h"

std::wstring UnicodeOnTheClipboard()
{
    if (!OpenClipboard(nullptr))
        return L"(cannot open the clipboard)";
    std::wstring text = L"(none)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void PutUnicode(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // A clipboard opened without a window takes no data on Windows; Wine
    // takes it. Only Wine runs these tests.
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
}
