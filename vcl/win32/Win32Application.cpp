#include "vcl/win32/Win32Application.h"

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
