// The handles of the form, a top-level window of our own class, and of the
// application: message loop, message box, the display check.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include <objbase.h>

#include "vcl/Forms.h"
#include "vcl/win32/Win32WSControls.h"
#include "vcl/win32/Win32Widgets.h"

namespace {

const DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The dialog manager walks into the form's children for the keyboard.
const DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The main form while Run waits for it to close.
HWND runningMainForm = nullptr;

const wchar_t* FormClass()
{
    static const bool registered =
        (RegisterWindowClass(L"VantrelForm", Win32Container::WindowProc, true), true);
    (void)registered;
    return L"VantrelForm";
}

bool SameSize(SIZE a, SIZE b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

// The windows Tab visits inside `parent`, in z-order (the tab order):
// each shown and enabled window with WS_TABSTOP and, inside one with
// WS_EX_CONTROLPARENT, those it holds. Unlike the dialog manager's walk,
// a window that holds controls and takes the focus itself is visited too,
// before what it holds: the page control's tab row, then its page's list.
void CollectTabStops(HWND parent, std::vector<HWND>& stops)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        if (style & WS_TABSTOP)
            stops.push_back(child);
        if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabStops(child, stops);
    }
}

class TWin32WSForm final : public TWin32WSWinControl<TWSForm, Win32Container> {
public:
    explicit TWin32WSForm(TForm& owner) : owner_(owner)
    {
        Attach(CreateWindowExW(kFormExStyle, FormClass(), L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), nullptr),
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
        const UINT dpi = WindowDpi(hwnd_);
        const SIZE wanted{Scale(size.Width, dpi), Scale(size.Height, dpi)};
        SIZE outer = FrameFor(wanted, kFormStyle, kFormExStyle, dpi);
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
        if (!(GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE))
            KeepInWorkArea();
        ShowWindow(hwnd_, SW_SHOW);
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

protected:
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                Guarded([this] { owner_.Resized(); });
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
            if (hwnd_ == runningMainForm)
                PostQuitMessage(0);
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
        return FrameFor({0, 0}, kFormStyle, kFormExStyle, dpi);
    }

    SIZE PhysicalClient() const
    {
        RECT client{};
        GetClientRect(hwnd_, &client);
        return {client.right, client.bottom};
    }

    void MakeFont()
    {
        const UINT dpi = WindowDpi(hwnd_);
        HFONT font = CreateFontA(Scale(fontHeight_, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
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
            std::vector<HWND> stops;
            CollectTabStops(hwnd_, stops);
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

    // The smallest outer size the user may give the form.
    SIZE MinimumFrame() const
    {
        const UINT dpi = WindowDpi(hwnd_);
        const SIZE frame = Frame(dpi);
        return {Scale(minClient_.Width, dpi) + frame.cx, Scale(minClient_.Height, dpi) + frame.cy};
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
        const RECT& work = monitor.rcWork;
        const SIZE least = MinimumFrame();
        const LONG width = std::max(std::min(outer.right - outer.left, work.right - work.left), least.cx);
        const LONG height = std::max(std::min(outer.bottom - outer.top, work.bottom - work.top), least.cy);
        const LONG left = std::max(work.left, std::min(outer.left, work.right - width));
        const LONG top = std::max(work.top, std::min(outer.top, work.bottom - height));
        if (left == outer.left && top == outer.top && width == outer.right - outer.left &&
            height == outer.bottom - outer.top)
            return;
        SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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

bool IsOurForm(HWND window)
{
    return window && dynamic_cast<TWin32WSForm*>(Win32Window::FromHandle(window)) != nullptr;
}

// Ctrl+Tab and the like, which the dialog manager leaves to the control
// holding the focus or one around it.
bool DialogKey(const MSG& message, HWND root)
{
    if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0)
        return false;
    if (message.wParam != VK_TAB && message.wParam != VK_NEXT && message.wParam != VK_PRIOR)
        return false;
    for (HWND window = message.hwnd; window && window != root; window = GetParent(window)) {
        Win32Window* control = Win32Window::FromHandle(window);
        if (control && control->DialogKey(message))
            return true;
    }
    return false;
}

// Tab and Shift+Tab move the focus round the tab stops; a control that
// asks for Tab itself keeps it.
bool TabKey(MSG& message, HWND root)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_MENU) < 0)
        return false;
    if (message.hwnd &&
        (SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message)) &
         (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return false;
    std::vector<HWND> stops;
    CollectTabStops(root, stops);
    if (stops.empty())
        return false;
    const bool back = GetKeyState(VK_SHIFT) < 0;
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    size_t next = back ? stops.size() - 1 : 0;
    if (at != stops.end()) {
        const size_t now = static_cast<size_t>(at - stops.begin());
        next = (now + (back ? stops.size() - 1 : 1)) % stops.size();
    }
    SetFocus(stops[next]);
    return true;
}

// Keyboard navigation inside our forms, then the usual dispatch. Enter
// goes to the dialog manager, which asks the form for its default button.
void Dispatch(MSG& message)
{
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (IsOurForm(root) &&
        (DialogKey(message, root) || TabKey(message, root) || IsDialogMessageW(root, &message)))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

using SetAwarenessFunction = BOOL(WINAPI*)(HANDLE);

class TWin32WSApplication final : public TWSApplication {
public:
    TWin32WSApplication()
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

    ~TWin32WSApplication() override
    {
        if (comInitialized_)
            CoUninitialize();
    }

    void Initialize() override {}

    void SetTitle(const std::string& title) override { title_ = title; }

    int Run(TWSForm& mainForm) override
    {
        HWND form = WidgetOf(&mainForm);
        const HWND outer = runningMainForm;
        runningMainForm = form;
        struct Restore {
            HWND outer;
            ~Restore() { runningMainForm = outer; }
        } restore{outer};
        mainForm.Show();
        MSG message{};
        for (;;) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == -1)
                throw std::runtime_error("the message loop failed: error " + std::to_string(GetLastError()));
            if (!got)
                return static_cast<int>(message.wParam);
            Dispatch(message);
            ThrowPending();
        }
    }

    void ProcessMessages() override
    {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // For the loop that waits for it.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            Dispatch(message);
            ThrowPending();
        }
    }

    void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type) override
    {
        // Owned by the active form, which waits for it; without one the box
        // stops every window of the thread.
        HWND active = GetActiveWindow();
        HWND owner = (IsOurForm(active) && IsWindowVisible(active)) ? active : nullptr;
        const UINT icon = type == mtError ? MB_ICONERROR : 0;
        MessageBoxA(owner, text.c_str(), caption.c_str(),
                    MB_OK | icon | (owner ? MB_APPLMODAL : MB_TASKMODAL));
    }

private:
    std::string title_;
    bool comInitialized_ = false;
};

}  // namespace

bool WSDisplayAvailable(std::string& reason)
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
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, Instance(), nullptr);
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

std::unique_ptr<TWSApplication> CreateWSApplication(TApplication&, int&, char**)
{
    return std::make_unique<TWin32WSApplication>();
}

std::unique_ptr<TWSForm> CreateWSForm(TForm& form)
{
    return std::make_unique<TWin32WSForm>(form);
}
