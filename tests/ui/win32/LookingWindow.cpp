/*
 * Pairs the making and the ending of a timer-driven message-only window, which borrows the
 * caller's state and never frees it.
 */
#include "LookingWindow.h"

#include <stdexcept>

HWND MakeLookingWindow(const wchar_t* className, WNDPROC proc, void* state)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // The class outlives its windows, so a later call finds it registered and keeps the first
    // call's `proc`.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("cannot register a looking window's class");
    HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw std::runtime_error("cannot make a looking window");
    // Messages sent during CreateWindowExW come before this, so `proc` must cope with null state.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    SetTimer(window, kLookTimer, 5, nullptr);
    return window;
}

void EndLookingWindow(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // This also ends the timer; only the creating thread may do it.
    DestroyWindow(window);
}
