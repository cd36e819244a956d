// The handles of the application object and forms on Win32: the form is a
// top-level window of our own class; the application's handle runs the
// message loop of the Win32 application.
#include <vector>

#include "vcl/Forms.h"
#include "vcl/win32/Win32Application.h"
#include "vcl/win32/Win32DialogKeys.h"
#include "vcl/win32/Win32WSControls.h"
#include "vcl/win32/Win32Windows.h"

namespace {

const DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The dialog manager walks into the form's children for the keyboard.
const DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The main form while Run waits for it to close; a handle, not the object,
// since the form may be freed before Run returns.
HWND runningMainForm = nullptr;

const wchar_t* FormClass()
{
    static const bool registered =
        (Win32RegisterWindowClass(L"VantrelForm", Win32Container::WindowProc, true), true);
    (void)registered;
    return L"VantrelForm";
}

bool SameSize(SIZE a, SIZE b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

TBounds BoundsOf(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class TWin32WSForm final : public TWin32WSWinControl<TWSForm, Win32Container> {
public:
    explicit TWin32WSForm(TForm& owner) : owner_(owner)
    {
        Attach(CreateWindowExW(kFormExStyle, FormClass(), L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Win32Instance(), nullptr),
               "form");
    }

    ~TWin32WSForm() override
    {
        if (hwnd_ && hwnd_ == runningMainForm)
            PostQuitMessage(0);
        Destroy();
        if (font_)
            DeleteObject(font_);
    }

    HFONT Font() const override { return font_; }

    void SetVisible(bool visible) override
    {
        if (visible)
            Show();
        else
            ShowWindow(hwnd_, SW_HIDE);
    }

    TClientSize GetClientSize() const override
    {
        const SIZE now = PhysicalClient();
        if (clientSet_ && SameSize(now, clientPhysical_))
            return clientLogical_;
        return ClientSize();
    }

    void SetClientSize(TClientSize size) override
    {
        const UINT dpi = Win32WindowDpi(hwnd_);
        const SIZE wanted{Win32Scale(size.Width, dpi), Win32Scale(size.Height, dpi)};
        SIZE outer = Win32FrameFor(wanted, kFormStyle, kFormExStyle, dpi);
        SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame drawn may differ from the system metrics' (Wine draws
        // its own); the client area is what counts.
        const SIZE got = PhysicalClient();
        if (!SameSize(got, wanted)) {
            outer.cx += wanted.cx - got.cx;
            outer.cy += wanted.cy - got.cy;
            SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        clientLogical_ = size;
        clientPhysical_ = PhysicalClient();
        clientSet_ = true;
    }

    void SetMinClientSize(TClientSize size) override { minClient_ = size; }

    void SetFont(const std::string& name, int height) override
    {
        fontName_ = name;
        fontHeight_ = height;
        MakeFont();
    }

    void Show() override
    {
        const bool shown = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
        if (!shown)
            KeepInWorkArea();
        ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
        if (shown)  // already there, perhaps behind another window
            SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
    }

    void Close() override { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

    bool Showing() const override { return IsWindowVisible(hwnd_) != FALSE; }

    // The form's active control: the last one inside that had the focus.
    // Only the focused push button is framed as the one Enter presses.
    void ControlFocused(HWND control) noexcept override
    {
        activeControl_ = control;
        FrameDefaultButton(control);
    }

    bool EscapePressed() override
    {
        bool taken = false;
        Win32Guarded([&] { taken = owner_.EscapePressed(); });
        return taken;
    }

protected:
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                Win32Guarded([this] { owner_.Resized(); });
            result = 0;
            return true;
        case WM_GETMINMAXINFO: {
            if (minClient_.Width <= 0 && minClient_.Height <= 0)
                return false;
            const SIZE least = MinimumFrame();
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = least.cx;
            info->ptMinTrackSize.y = least.cy;
            result = 0;
            return true;
        }
        case WM_CLOSE:
            // The form stays until the class library frees it; closing hides
            // it, and for the main form ends the message loop.
            ShowWindow(hwnd_, SW_HIDE);
            if (hwnd_ == runningMainForm) {
                CloseOtherForms();
                PostQuitMessage(0);
            }
            result = 0;
            return true;
        case WM_ACTIVATE:
            // A minimised window has no focus to give.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
                FocusActiveControl();
            result = 0;
            return true;
        case WM_SETFOCUS:
            // The form itself given the focus (the system gives it on a
            // restore): on to the active control, as a dialog does.
            FocusActiveControl();
            result = 0;
            return true;
        case WM_DPICHANGED:
            DpiChanged(*reinterpret_cast<const RECT*>(lParam));
            result = 0;
            return true;
        case DM_GETDEFID:
            result = FocusedPushButton();
            return true;
        default:
            return Win32Container::Message(message, wParam, lParam, result);
        }
    }

private:
    // The dialog manager asks which button Enter presses: the push button
    // that has the focus, as in a dialog, where a focused button is the
    // default one. Elsewhere Enter presses nothing.
    LRESULT FocusedPushButton() const
    {
        HWND focus = GetFocus();
        if (!focus || !IsChild(hwnd_, focus))
            return 0;
        const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            return 0;
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
    }

    // What the frame adds around the client area: as drawn when the window
    // has a size, else as the system metrics say.
    SIZE Frame(UINT dpi) const
    {
        RECT outer{};
        RECT client{};
        if (GetWindowRect(hwnd_, &outer) && GetClientRect(hwnd_, &client) && client.right > 0 &&
            client.bottom > 0 && !IsIconic(hwnd_))
            return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
        return Win32FrameFor({0, 0}, kFormStyle, kFormExStyle, dpi);
    }

    SIZE PhysicalClient() const
    {
        RECT client{};
        GetClientRect(hwnd_, &client);
        return {client.right, client.bottom};
    }

    void MakeFont()
    {
        const UINT dpi = Win32WindowDpi(hwnd_);
        HFONT font = CreateFontA(Win32Scale(fontHeight_, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, fontName_.c_str());
        if (!font)
            return;  // the controls keep the font they have
        ForEachChild([font](Win32Window& child) { child.ApplyFont(font); });
        if (font_)
            DeleteObject(font_);
        font_ = font;
    }

    template <class Action>
    void ForEachChild(Action action)
    {
        EnumChildWindows(
            hwnd_,
            [](HWND child, LPARAM data) -> BOOL {
                if (Win32Window* window = FromHandle(child))
                    (*reinterpret_cast<Action*>(data))(*window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&action));
    }

    // The keyboard goes back to the active control whenever the form is
    // active again (restored, or switched back to); the first time, and
    // when that control is gone or out of reach, to the first control in
    // the tab order.
    void FocusActiveControl()
    {
        HWND target = activeControl_;
        if (!target || !IsWindow(target) || !IsChild(hwnd_, target) || !IsWindowVisible(target) ||
            !IsWindowEnabled(target)) {
            const std::vector<HWND> stops = Win32TabStops(hwnd_);
            target = stops.empty() ? nullptr : stops.front();
        }
        if (target && GetFocus() != target)
            SetFocus(target);
    }

    void FrameDefaultButton(HWND focused)
    {
        EnumChildWindows(
            hwnd_,
            [](HWND child, LPARAM data) -> BOOL {
                const LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
                if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                    return TRUE;
                const bool framed = (code & DLGC_DEFPUSHBUTTON) != 0;
                const bool wanted = child == reinterpret_cast<HWND>(data);
                if (framed != wanted)
                    SendMessageW(child, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(focused));
    }

    // The program's other forms go with its main form.
    void CloseOtherForms()
    {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM self) -> BOOL {
                if (window != reinterpret_cast<HWND>(self) && IsWindowVisible(window) &&
                    dynamic_cast<TWin32WSForm*>(FromHandle(window)))
                    SendMessageW(window, WM_CLOSE, 0, 0);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(hwnd_));
    }

    // The smallest outer size the user may give the form.
    SIZE MinimumFrame() const
    {
        const UINT dpi = Win32WindowDpi(hwnd_);
        const SIZE frame = Frame(dpi);
        return {Win32Scale(minClient_.Width, dpi) + frame.cx, Win32Scale(minClient_.Height, dpi) + frame.cy};
    }

    // The whole frame, with its caption's buttons, where the user can reach
    // it: inside the work area of its monitor, moved there and, only when it
    // is larger, made smaller but not below the form's minimum.
    void KeepInWorkArea()
    {
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        const SIZE least = MinimumFrame();
        const TBounds now = BoundsOf(outer);
        const TBounds fit = FitFrameInto(now, BoundsOf(monitor.rcWork), {least.cx, least.cy});
        if (fit != now)
            SetWindowPos(hwnd_, nullptr, fit.Left, fit.Top, fit.Width, fit.Height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void DpiChanged(const RECT& suggested)
    {
        // Font first: the page control's tab row takes its height from it.
        MakeFont();
        ForEachChild([](Win32Window& child) { child.ApplyDpi(); });
        // The new frame sizes the client area, which places the controls.
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (clientSet_) {
            clientPhysical_ = PhysicalClient();
            clientLogical_ = ClientSize();
        }
    }

    TForm& owner_;
    HFONT font_ = nullptr;
    std::string fontName_;
    int fontHeight_ = 0;
    TClientSize minClient_{};
    // The client size last set, read back exactly while it is unchanged.
    TClientSize clientLogical_{};
    SIZE clientPhysical_{};
    bool clientSet_ = false;
    HWND activeControl_ = nullptr;
};

class TWin32WSApplication final : public TWSApplication {
public:
    void Initialize() override {}

    // Each form's caption is its window's title; the application has no
    // window of its own to name.
    void SetTitle(const std::string& /*title*/) override {}

    int Run(TWSForm& mainForm) override
    {
        const HWND outer = runningMainForm;
        runningMainForm = Win32WindowOfHandle(&mainForm);
        struct Restore {
            HWND outer;
            ~Restore() { runningMainForm = outer; }
        } restore{outer};
        mainForm.Show();
        return application_.Exec();
    }

    void ProcessMessages() override { application_.ProcessMessages(); }

    void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type) override
    {
        application_.MessageBox(caption, text, type);
    }

    void SetClipboardText(const std::string& text) override { application_.SetClipboardText(text); }

    std::string ClipboardText() const override { return application_.ClipboardText(); }

private:
    Win32Application application_;
};

}  // namespace

bool WSDisplayAvailable(std::string& reason)
{
    return Win32Application::DisplayAvailable(reason);
}

std::unique_ptr<TWSApplication> CreateWSApplication(TApplication&, int&, char**)
{
    return std::make_unique<TWin32WSApplication>();
}

std::unique_ptr<TWSForm> CreateWSForm(TForm& form)
{
    return std::make_unique<TWin32WSForm>(form);
}
