#include "vcl/win32/Win32Application.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <objbase.h>

#include "vcl/win32/Win32DialogKeys.h"

namespace {

using SetAwarenessFunction = BOOL(WINAPI*)(HANDLE);

void Dispatch(MSG& message)
{
    if (Win32DialogKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

Win32Application::Win32Application()
{
    // The manifest asks for it; test programs without one ask here.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (auto setAwareness = reinterpret_cast<SetAwarenessFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetProcessDpiAwarenessContext"))))
        setAwareness(reinterpret_cast<HANDLE>(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The window thread is a single-threaded apartment: the lists' names
    // are annotated through a COM object.
    comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

Win32Application::~Win32Application()
{
    if (clipboardOwner_)
        DestroyWindow(clipboardOwner_);
    if (comInitialized_)
        CoUninitialize();
}

bool Win32Application::DisplayAvailable(std::string& reason)
{
    // A service's window station shows nothing to anybody.
    USEROBJECTFLAGS flags{};
    if (GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr) &&
        !(flags.dwFlags & WSF_VISIBLE)) {
        reason = "the window station is not interactive (no desktop to show a window on)";
        return false;
    }
    // Wine without an X display still hands out a screen DC; only making a
    // window tells.
    HWND probe =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, Win32Instance(), nullptr);
    if (!probe) {
        const DWORD error = GetLastError();
        reason = "cannot open a window on this desktop (no display?)";
        if (error)
            reason += ": error " + std::to_string(error);
        return false;
    }
    DestroyWindow(probe);
    return true;
}

int Win32Application::Exec()
{
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1)
            throw std::runtime_error("the message loop failed: error " + std::to_string(GetLastError()));
        if (!got)
            return static_cast<int>(message.wParam);
        Dispatch(message);
        Win32ThrowPending();
    }
}

void Win32Application::ProcessMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that waits for it.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        Dispatch(message);
        Win32ThrowPending();
    }
}

void Win32Application::MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type)
{
    // Owned by the active form, which waits for it; without one the box
    // stops every window of the thread.
    HWND active = GetActiveWindow();
    HWND owner = (Win32FormOf(active) && IsWindowVisible(active)) ? active : nullptr;
    const UINT icon = type == mtError ? MB_ICONERROR : 0;
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | icon | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

namespace {

// Lines apart by '\n' become lines apart by CRLF, and back.
std::string WithCrLf(const std::string& text)
{
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            converted += '\r';
        converted += text[i];
    }
    return converted;
}

std::string WithoutCrLf(const std::string& text)
{
    std::string converted;
    converted.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            converted += text[i];
    }
    return converted;
}

}  // namespace

class Win32Application::OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner)
    {
        // Another program may hold it for a moment.
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_)
                Sleep(10);
        }
        if (!open_)
            throw std::runtime_error("cannot open the clipboard: error " + std::to_string(GetLastError()));
    }
    ~OpenedClipboard() { CloseClipboard(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

private:
    bool open_ = false;
};

HWND Win32Application::ClipboardOwner() const
{
    // A clipboard opened without a window cannot be given data.
    if (!clipboardOwner_)
        clipboardOwner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          Win32Instance(), nullptr);
    if (!clipboardOwner_)
        throw std::runtime_error("cannot make the clipboard's window: error " +
                                 std::to_string(GetLastError()));
    return clipboardOwner_;
}

void Win32Application::SetClipboardText(const std::string& text)
{
    const std::wstring wide = Win32WideText(WithCrLf(text));
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        throw std::runtime_error("no memory for the clipboard's " + std::to_string(bytes) + " bytes");
    if (void* locked = GlobalLock(memory)) {
        memcpy(locked, wide.c_str(), bytes);
        GlobalUnlock(memory);
    }
    const OpenedClipboard clipboard(ClipboardOwner());
    // The clipboard owns the memory once it took it.
    if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
        const DWORD error = GetLastError();
        GlobalFree(memory);
        throw std::runtime_error("cannot put the text on the clipboard: error " + std::to_string(error));
    }
}

std::string Win32Application::ClipboardText() const
{
    const OpenedClipboard clipboard(ClipboardOwner());
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return "";
    const auto* locked = static_cast<const wchar_t*>(GlobalLock(data));
    if (!locked)
        return "";
    // Up to the terminating zero, never past the memory.
    const size_t most = GlobalSize(data) / sizeof(wchar_t);
    std::wstring wide(locked, std::find(locked, locked + most, L'\0'));
    GlobalUnlock(data);
    return WithoutCrLf(Win32NarrowText(wide));
}
