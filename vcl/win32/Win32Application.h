// The Win32 application: the window thread set up for our windows (DPI
// awareness, the common controls, COM), its message loop, which gives our
// forms their keyboard navigation first and throws again what a callback
// left, and the clipboard.
#pragma once

#include <string>

#include "vcl/WidgetSet.h"
#include "vcl/win32/Win32Windows.h"

class Win32Application {
public:
    Win32Application();
    ~Win32Application();
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    // Whether a window can be shown here; if not, `reason` says why.
    static bool DisplayAvailable(std::string& reason);

    // Runs the message loop until WM_QUIT and returns its code.
    int Exec();
    // Handles the messages waiting, without waiting for more.
    void ProcessMessages();
    // A modal box with one OK button; returns when it is closed.
    void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type);

    // Unicode text on the clipboard, with CRLF between the lines ('\n' in
    // `text`); throws when the clipboard stays taken.
    void SetClipboardText(const std::string& text);
    // The clipboard's Unicode text with '\n' between the lines; empty when
    // it holds none.
    std::string ClipboardText() const;

private:
    // Opened for this thread, owned by a window of ours while it is open.
    class OpenedClipboard;
    HWND ClipboardOwner() const;

    bool comInitialized_ = false;
    mutable HWND clipboardOwner_ = nullptr;  // made on first use
};
