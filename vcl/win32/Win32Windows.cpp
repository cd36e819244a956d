#include "vcl/win32/Win32Windows.h"

#include <algorithm>
#include <stdexcept>

#include <windowsx.h>

namespace {

// Our object on each of our windows; a property rather than the user data,
// which a system control may use for its own ends.
const wchar_t kObjectProperty[] = L"Vantrel.Window";

// Loaded at run time: Windows before 10 1607 lacks them, and the program
// must start there too.
template <class Function>
Function User32Function(const char* name)
{
    static HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)))
                  : nullptr;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI*)();
using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

std::exception_ptr pendingError;

const UINT_PTR kFocusWatch = 1;

// Sits before the procedure of every child window and tells its top-level
// window where the keyboard focus went, whoever moved it: a key, a click,
// the program, the system.
LRESULT CALLBACK WatchFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, WatchFocus, kFocusWatch);
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
        if (Win32Container* form = Win32FormOf(window))
            form->ControlFocused(window);
    }
    return result;
}

}  // namespace

void Win32RegisterWindowClass(const wchar_t* name, WNDPROC procedure, bool withIcon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Win32Instance();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (withIcon) {
        // The program's icon; test programs without one get the system's.
        windowClass.hIcon = static_cast<HICON>(LoadImageW(Win32Instance(), L"MAINICON", IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON),
                                                          GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(Win32Instance(), L"MAINICON", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        if (!windowClass.hIcon)
            windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    }
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("cannot register the window class: error " + std::to_string(GetLastError()));
}

UINT Win32SystemDpi()
{
    static const UINT dpi = [] {
        if (auto forSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem"))
            return forSystem();
        HDC screen = GetDC(nullptr);
        const int pixels = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
        if (screen)
            ReleaseDC(nullptr, screen);
        return static_cast<UINT>(pixels > 0 ? pixels : 96);
    }();
    return dpi;
}

UINT Win32WindowDpi(HWND window)
{
    static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (forWindow && window) {
        if (const UINT dpi = forWindow(window))
            return dpi;
    }
    return Win32SystemDpi();
}

SIZE Win32FrameFor(SIZE client, DWORD style, DWORD exStyle, UINT dpi)
{
    static const auto forDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, client.cx, client.cy};
    if (forDpi)
        forDpi(&rect, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void Win32KeepPending(std::exception_ptr error) noexcept
{
    if (!pendingError)
        pendingError = std::move(error);
}

void Win32ThrowPending()
{
    if (pendingError) {
        std::exception_ptr error = std::move(pendingError);
        pendingError = nullptr;
        std::rethrow_exception(error);
    }
}

HINSTANCE Win32Instance()
{
    return GetModuleHandleW(nullptr);
}

std::wstring Win32WideText(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Win32NarrowText(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

Win32Window::~Win32Window()
{
    Destroy();
}

Win32Window* Win32Window::FromHandle(HWND window)
{
    return window ? static_cast<Win32Window*>(GetPropW(window, kObjectProperty)) : nullptr;
}

void Win32Window::Attach(HWND window, const char* what)
{
    if (!window)
        throw std::runtime_error(std::string("cannot make the native ") + what + ": error " +
                                 std::to_string(GetLastError()));
    hwnd_ = window;
    SetPropW(hwnd_, kObjectProperty, this);
    static int nextId = 1000;
    if (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD) {
        SetWindowLongPtrW(hwnd_, GWLP_ID, nextId++);
        SetWindowSubclass(hwnd_, WatchFocus, kFocusWatch, 0);
    }
}

void Win32Window::Destroy()
{
    if (!hwnd_)
        return;
    // A parent destroyed first took this window with it; its handle may
    // since name another window.
    if (IsWindow(hwnd_) && FromHandle(hwnd_) == this) {
        RemovePropW(hwnd_, kObjectProperty);
        DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
}

void Win32Window::ApplyFont(HFONT font)
{
    if (font)
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Win32Window::ApplyDpi()
{
    if (placed_)
        Place(logical_, true);
}

namespace {

RECT RectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    if (parent)
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void Win32Window::Place(const TBounds& bounds)
{
    Place(bounds, false);
}

void Win32Window::Place(const TBounds& bounds, bool rescale)
{
    // Sizes scale on their own, not as the difference of scaled edges, so
    // that a size read back unscaled is the size set. What reads back as
    // asked already stays as it is: a value read and written back (Left of
    // a form whose Width is odd at 150 %) must not move anything.
    const UINT dpi = Win32WindowDpi(hwnd_);
    const RECT now = RectInParent(hwnd_);
    const TBounds current = Placed();
    const auto keepOrScale = [dpi, rescale](int wanted, int shown, int physical) {
        return wanted == shown && !rescale ? physical : Win32Scale(wanted, dpi);
    };
    SetWindowPos(hwnd_, nullptr, keepOrScale(bounds.Left, current.Left, now.left),
                 keepOrScale(bounds.Top, current.Top, now.top),
                 keepOrScale(bounds.Width, current.Width, now.right - now.left),
                 keepOrScale(bounds.Height, current.Height, now.bottom - now.top), kWin32MoveChild);
    logical_ = bounds;
    physical_ = RectInParent(hwnd_);
    placed_ = true;
}

TBounds Win32Window::Placed() const
{
    const RECT now = RectInParent(hwnd_);
    if (placed_ && now == physical_)
        return logical_;
    const UINT dpi = Win32WindowDpi(hwnd_);
    return {Win32Unscale(now.left, dpi), Win32Unscale(now.top, dpi), Win32Unscale(now.right - now.left, dpi),
            Win32Unscale(now.bottom - now.top, dpi)};
}

TClientSize Win32Window::ClientSize() const
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    const UINT dpi = Win32WindowDpi(hwnd_);
    return {Win32Unscale(client.right, dpi), Win32Unscale(client.bottom, dpi)};
}

LRESULT CALLBACK Win32Container::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may unwind the system's frames below; the message loop
    // throws it again.
    try {
        if (auto* self = dynamic_cast<Win32Container*>(FromHandle(window))) {
            LRESULT result = 0;
            if (self->Message(message, wParam, lParam, result))
                return result;
        }
    } catch (...) {
        Win32KeepPending(std::current_exception());
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Container::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        // From a control: lParam is its window. Menus and accelerators
        // (lParam 0) are not ours.
        if (Win32Window* control = FromHandle(reinterpret_cast<HWND>(lParam))) {
            control->Command(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_CONTEXTMENU: {
        // wParam is the window the user asked in, this one or a control
        // inside whose window procedure passed the message up; lParam -1
        // is the keyboard (the Menu key, Shift+F10).
        Win32Window* control = FromHandle(reinterpret_cast<HWND>(wParam));
        const POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!control || !control->ContextMenu(lParam == -1 ? nullptr : &where))
            return false;
        result = 0;
        return true;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (Win32Window* control = FromHandle(header->hwndFrom))
            return control->Notify(*header, result);
        return false;
    }
    default:
        return false;
    }
}

Win32Container* Win32FormOf(HWND window)
{
    return window ? dynamic_cast<Win32Container*>(Win32Window::FromHandle(GetAncestor(window, GA_ROOT)))
                  : nullptr;
}

HFONT Win32FontOf(HWND window)
{
    const Win32Container* form = Win32FormOf(window);
    return form ? form->Font() : nullptr;
}
