// What every native window of the Win32 backend shares: finding our object
// from a handle, placement in pixels at 96 dpi scaled to the window's DPI,
// the form's font, and callbacks that never unwind a window procedure.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>

// The application's handle has a MessageBox of its own, the canvas a
// TextOut.
#undef MessageBox
#undef TextOut

#include <exception>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/ShortCut.h"
#include "vcl/WidgetSet.h"

// The window's DPI: per window where the system knows it (Windows 10 1607
// and later), else the screen's.
UINT Win32WindowDpi(HWND window);
// The DPI of the screen, for windows not made yet.
UINT Win32SystemDpi();
inline int Win32Scale(int value, UINT dpi)
{
    return MulDiv(value, static_cast<int>(dpi), 96);
}
inline int Win32Unscale(int value, UINT dpi)
{
    return MulDiv(value, 96, static_cast<int>(dpi));
}

// The outer size of a window with this client size, style and DPI.
SIZE Win32FrameFor(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// Runs a callback into the class library from a window procedure. The
// class library reports a handler's exception itself; anything that still
// comes out (no application object) waits for the message loop, which
// throws it again outside every window procedure.
template <class Callback>
void Win32Guarded(Callback&& callback) noexcept;
// Keeps the first exception that came out of a callback.
void Win32KeepPending(std::exception_ptr error) noexcept;
// Throws what a callback left, if anything.
void Win32ThrowPending();

// The module of the program, whose resources hold the icon.
HINSTANCE Win32Instance();

// 8-bit text is in the system's code page, as the window texts are.
std::wstring Win32WideText(const std::string& text);
std::string Win32NarrowText(const std::wstring& text);

// One native window of ours or a system control we made.
class Win32Window {
public:
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND Hwnd() const { return hwnd_; }
    static Win32Window* FromHandle(HWND window);

    // Sent by the parent's window procedure for this control.
    virtual void Command(WORD /*code*/) {}
    virtual bool Notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // A key for the dialog manager pressed inside this window (Ctrl+Tab);
    // true when this window took it.
    virtual bool DialogKey(const MSG& /*message*/) { return false; }
    // The user asked for this window's context menu: with the mouse at
    // `where` on the screen, or from the keyboard (null); true when a menu
    // was shown.
    virtual bool ContextMenu(const POINT* /*where*/) { return false; }
    // A key with Ctrl or Alt while this window has the focus; true when it
    // took it.
    virtual bool ShortCut(TShortCut /*shortCut*/) { return false; }

    // The form's font, or a DPI change: set it again and place the window
    // at the new scale.
    virtual void ApplyFont(HFONT font);
    virtual void ApplyDpi();

protected:
    Win32Window() = default;
    // Takes the window made for this object; null handles throw.
    void Attach(HWND window, const char* what);
    // Destroys the window, unless it already went with its parent.
    void Destroy();

    // Placement relative to the parent's client area, in 96-dpi pixels.
    void Place(const TBounds& bounds);
    // `rescale`: at the window's DPI now, even what reads back as asked.
    void Place(const TBounds& bounds, bool rescale);
    TBounds Placed() const;
    // Client size in 96-dpi pixels.
    TClientSize ClientSize() const;

    HWND hwnd_ = nullptr;

private:
    TBounds logical_{};
    RECT physical_{};  // where `logical_` put it; read back as `logical_`
    bool placed_ = false;
};

// A native window that holds controls: the form and the pages.
class Win32Container : public Win32Window {
public:
    // Our window procedure for both; messages it does not take go to
    // Message, then to the system.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The form's font, which the controls inside use too.
    virtual HFONT Font() const { return nullptr; }
    // The keyboard focus went to `control`, a window inside this top-level
    // one.
    virtual void ControlFocused(HWND /*control*/) noexcept {}
    // Escape that no control inside took; true when the window acted on it.
    virtual bool EscapePressed() { return false; }

protected:
    // Handles `message`; false lets the system do its default.
    virtual bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};

// How a control is moved or sized: it paints itself again where it lands.
// The controls of a layout move one after another, and a sibling placed
// before may already cover where a control was; the pixels copied from
// there would be the sibling's, or nothing (a button left blank where the
// window grows).
constexpr UINT kWin32MoveChild = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;

// Registers a window class of ours once; throws when the system refuses.
void Win32RegisterWindowClass(const wchar_t* name, WNDPROC procedure, bool withIcon);

// The form that holds `window`, or is it: our top-level window above it;
// null when that is not one of ours.
Win32Container* Win32FormOf(HWND window);

// The form's font of the window's top-level form; null before it is set.
HFONT Win32FontOf(HWND window);

template <class Callback>
void Win32Guarded(Callback&& callback) noexcept
{
    try {
        RunHandler(callback);
    } catch (...) {
        Win32KeepPending(std::current_exception());
    }
}
