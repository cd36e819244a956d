// The clipboard as other programs see it: Unicode text with CRLF between
// the lines, converted from the system's code page as the window texts
// are; what other programs put there reads back with '\n'. A clipboard
// another program holds gives a clear error and leaves what was there.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "SystemClipboard.h"
#include "WindowText.h"
#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"

namespace {

std::string Printable(const std::wstring& text)
{
    std::string printable;
    for (wchar_t c : text) {
        if (c == L'\r')
            printable += "\\r";
        else if (c == L'\n')
            printable += "\\n";
        else if (c < 0x80)
            printable += static_cast<char>(c);
        else
            printable += "\\u" + std::to_string(static_cast<unsigned>(c));
    }
    return printable;
}

TEST(ClipboardTest, TextGoesOnAsUnicodeWithCrLfAndReadsBackAsItWas)
{
    struct Case {
        const char* name;
        std::string text;
        std::wstring unicode;
    };
    std::vector<Case> cases{
        {"one line", "Descr = eth0", L"Descr = eth0"},
        {"lines", "a = 1\nb = 2\nc = 3", L"a = 1\r\nb = 2\r\nc = 3"},
        {"a line break at the end", "a\n", L"a\r\n"},
        {"empty lines", "\n\na\n\n", L"\r\n\r\na\r\n\r\n"},
        {"nothing", "", L""},
    };
    // Windows-1252 is the code page of an English system, Wine's too.
    if (GetACP() == 1252)
        cases.push_back({"8-bit text in the system's code page", "\x80 caf\xe9", L"\u20ac caf\u00e9"});
    else
        std::printf("the system's code page is %u, not 1252: no case of 8-bit text\n", GetACP());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case replaces the text of the one before. The first check reads the Unicode form,
        // the second the way back: "a\n" must be stored as "a\r\n" and still read as "a\n".
        Clipboard().SetAsText(test.text);
        EXPECT_EQ(Printable(UnicodeOnTheClipboard()), Printable(test.unicode));
        EXPECT_EQ(Clipboard().AsText(), test.text);
    }
}

TEST(ClipboardTest, WhatAnotherProgramPutThereReadsWithLineFeeds)
{
    PutUnicode(L"x = 1\r\ny = 2\r\n");
    EXPECT_EQ(Clipboard().AsText(), "x = 1\ny = 2\n");
    // Emptying needs the clipboard open and leaves no text format on it at all, unlike a stored
    // empty string; reading must then give "" and not an error.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(Clipboard().AsText(), "");
}

TEST(ClipboardTest, AClipboardAnotherProgramHoldsGivesAClearErrorAndLosesNothing)
{
    Clipboard().SetAsText("kept");
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool release = false;
    // Stands for the other program: it keeps the clipboard open until told to release it, and
    // closes it on the thread that opened it.
    std::thread other([&] {
        const bool opened = OpenClipboard(nullptr) != FALSE;
        {
            std::lock_guard<std::mutex> lock(mutex);
            holding = opened;
            // A failed open sets release at once, so the test's wait ends with holding still false
            // and this thread's own wait returns immediately.
            release = !opened;
        }
        changed.notify_all();
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return release; });
        if (opened)
            CloseClipboard();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return holding || release; });
    }
    ASSERT_TRUE(holding) << "the other thread could not open the clipboard";
    try {
        Clipboard().SetAsText("lost");
        ADD_FAILURE() << "no error while another program held the clipboard";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot open the clipboard"), std::string::npos)
            << error.what();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    // Joining first makes sure the clipboard is closed again before the read below; "kept" then
    // shows that the refused write did not empty it.
    other.join();
    EXPECT_EQ(Clipboard().AsText(), "kept");
}

}  // namespace
