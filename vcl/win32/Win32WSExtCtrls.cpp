// The handle of the window timer: SetTimer on a message-only window of its
// own, so a tick finds its timer through the window and needs no table of
// timers. The paint box's: a child window of our own class that paints
// through a bitmap, so the screen never shows a picture half drawn.
#include <stdexcept>

#include "vcl/ExtCtrls.h"
#include "vcl/win32/Win32Accessibility.h"
#include "vcl/win32/Win32WSControls.h"
#include "vcl/win32/Win32WSGraphics.h"
#include "vcl/win32/Win32Windows.h"

namespace {

const UINT_PTR kTimerId = 1;

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const wchar_t* TimerClass()
{
    static const bool registered = (Win32RegisterWindowClass(L"VantrelTimer", TimerProc, false), true);
    (void)registered;
    return L"VantrelTimer";
}

class TWin32WSTimer final : public TWSTimer, public Win32Window {
public:
    explicit TWin32WSTimer(TTimer& owner) : owner_(owner)
    {
        Attach(CreateWindowExW(0, TimerClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Win32Instance(),
                               nullptr),
               "timer");
    }
    ~TWin32WSTimer() override { Destroy(); }

    void Restart(unsigned interval, bool enabled) override
    {
        KillTimer(hwnd_, kTimerId);
        if (enabled && interval > 0 && !SetTimer(hwnd_, kTimerId, interval, nullptr))
            throw std::runtime_error("cannot start the timer: error " + std::to_string(GetLastError()));
    }

    void Tick()
    {
        Win32Guarded([this] { owner_.Timer(); });
    }

private:
    TTimer& owner_;
};

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kTimerId) {
        if (auto* timer = dynamic_cast<TWin32WSTimer*>(Win32Window::FromHandle(window))) {
            timer->Tick();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PaintBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const wchar_t* PaintBoxClass()
{
    static const bool registered = (Win32RegisterWindowClass(L"VantrelPaintBox", PaintBoxProc, false), true);
    (void)registered;
    return L"VantrelPaintBox";
}

class TWin32WSPaintBox final : public TWin32WSControl<TWSPaintBox> {
public:
    TWin32WSPaintBox(TPaintBox& owner, TWSWinControl& parent) : owner_(owner)
    {
        Attach(CreateWindowExW(0, PaintBoxClass(), L"", WS_CHILD, 0, 0, 0, 0, Win32WindowOfHandle(&parent),
                               nullptr, Win32Instance(), nullptr),
               "paint box");
    }
    ~TWin32WSPaintBox() override
    {
        if (annotated_)
            Win32ClearAnnotations(hwnd_);
        Destroy();
    }

    // What it shows is its picture; the name goes to assistive tools.
    void SetText(const std::string&) override {}

    void Invalidate() override { ::InvalidateRect(hwnd_, nullptr, FALSE); }

    void InvalidateRect(const TRect& rect) override
    {
        const RECT scaled = Scaled(rect);
        ::InvalidateRect(hwnd_, &scaled, FALSE);
    }

    void Scroll(const TRect& rect, int dx) override
    {
        const UINT dpi = Win32WindowDpi(hwnd_);
        // Only a move by whole screen pixels keeps the picture as drawn.
        if (dx * static_cast<int>(dpi) % 96 != 0) {
            InvalidateRect(rect);
            return;
        }
        const RECT scaled = Scaled(rect);
        ScrollWindowEx(hwnd_, Win32Scale(dx, dpi), 0, &scaled, &scaled, nullptr, nullptr, SW_INVALIDATE);
    }

    // Readers that name a window by its text (Wine's proxy) read the name
    // there; the annotations are for Windows' own.
    void SetAccessibleName(const std::string& name) override
    {
        SetWindowTextA(hwnd_, name.c_str());
        annotated_ = Win32AnnotateName(hwnd_, name) || annotated_;
    }

    void SetAccessibleDescription(const std::string& description) override
    {
        annotated_ = Win32AnnotateDescription(hwnd_, description) || annotated_;
    }

    void Paint();

private:
    RECT Scaled(const TRect& rect) const
    {
        const UINT dpi = Win32WindowDpi(hwnd_);
        return {Win32Scale(rect.Left, dpi), Win32Scale(rect.Top, dpi), Win32Scale(rect.Right, dpi),
                Win32Scale(rect.Bottom, dpi)};
    }

    TPaintBox& owner_;
    bool annotated_ = false;
};

void TWin32WSPaintBox::Paint()
{
    PAINTSTRUCT paint{};
    HDC screen = BeginPaint(hwnd_, &paint);
    const RECT& dirty = paint.rcPaint;
    // A bitmap of the part painted only, at its place in the box.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap =
        memory ? CreateCompatibleBitmap(screen, dirty.right - dirty.left, dirty.bottom - dirty.top) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetViewportOrgEx(memory, -dirty.left, -dirty.top, nullptr);
        // What the program leaves undrawn shows the form behind it.
        FillRect(memory, &dirty, GetSysColorBrush(COLOR_BTNFACE));
        {
            TWin32WSCanvas canvas(memory, Win32WindowDpi(hwnd_), Win32FontOf(hwnd_), dirty);
            Win32Guarded([&] { owner_.Paint(canvas); });
        }
        BitBlt(screen, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
               paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top,
               SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    EndPaint(hwnd_, &paint);
}

LRESULT CALLBACK PaintBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = dynamic_cast<TWin32WSPaintBox*>(Win32Window::FromHandle(window));
    if (box) {
        switch (message) {
        case WM_PAINT:
            box->Paint();
            return 0;
        case WM_ERASEBKGND:  // the paint covers all of it
            return 1;
        case WM_SIZE:  // the picture is laid out on the whole box
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<TWSTimer> CreateWSTimer(TTimer& timer)
{
    return std::make_unique<TWin32WSTimer>(timer);
}

std::unique_ptr<TWSPaintBox> CreateWSPaintBox(TPaintBox& paintBox, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSPaintBox>(paintBox, parent);
}
