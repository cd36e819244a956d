// The handles of the page control on the common tab control and of its
// pages, windows of our own over the tab control's display area.
#include <algorithm>
#include <stdexcept>

#include "vcl/ComCtrls.h"
#include "vcl/win32/Win32WSControls.h"
#include "vcl/win32/Win32Windows.h"

namespace {

const wchar_t* PageClass()
{
    static const bool registered =
        (Win32RegisterWindowClass(L"VantrelPage", Win32Container::WindowProc, false), true);
    (void)registered;
    return L"VantrelPage";
}

class TWin32WSTabSheet;

class TWin32WSPageControl final : public TWin32WSWinControl<TWSPageControl> {
public:
    explicit TWin32WSPageControl(TWSWinControl& parent)
    {
        // One row of tabs, with arrows when they do not fit. The dialog
        // manager walks on into the shown page.
        Attach(CreateWindowExW(
                   WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"",
                   WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_TABS | TCS_SINGLELINE, 0,
                   0, 0, 0, Win32WindowOfHandle(&parent), nullptr, Win32Instance(), nullptr),
               "page control");
        ApplyFont(Win32FontOf(hwnd_));
    }
    ~TWin32WSPageControl() override;

    void SetText(const std::string&) override {}

    void SetBounds(const TBounds& bounds) override
    {
        Place(bounds);
        Layout();
    }

    TWSTabSheet* GetActivePage() const override;
    void SetActivePage(TWSTabSheet* page) override;

    void ApplyFont(HFONT font) override
    {
        Win32Window::ApplyFont(font);
        Layout();
    }

    void ApplyDpi() override
    {
        Win32Window::ApplyDpi();
        Layout();
    }

    bool Notify(const NMHDR& header, LRESULT& result) override
    {
        if (header.code != static_cast<UINT>(TCN_SELCHANGE))
            return false;
        const int selected = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
        active_ = SheetAtTab(selected);
        ShowActive();
        result = 0;
        return true;
    }

    // Ctrl+Tab and Ctrl+PageDown show the next page with a tab, with Shift
    // or Ctrl+PageUp the one before, round the end.
    bool DialogKey(const MSG& message) override
    {
        const bool back =
            message.wParam == VK_PRIOR || (message.wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        const int count = static_cast<int>(SendMessageW(hwnd_, TCM_GETITEMCOUNT, 0, 0));
        if (count == 0)
            return true;
        const int selected = TabOf(active_);
        const int next = selected < 0 ? 0 : (selected + (back ? count - 1 : 1)) % count;
        active_ = SheetAtTab(next);
        ShowActive();
        return true;
    }

    // For the pages.
    void Add(TWin32WSTabSheet& sheet);
    void Remove(TWin32WSTabSheet& sheet);
    void ShowTab(TWin32WSTabSheet& sheet, bool visible);
    void Retitle(TWin32WSTabSheet& sheet);

private:
    // The tab of `sheet`, -1 when it has none.
    int TabOf(const TWin32WSTabSheet* sheet) const;
    TWin32WSTabSheet* SheetAtTab(int tab) const;
    void InsertTab(TWin32WSTabSheet& sheet);
    // A tab's text, set or inserted.
    LRESULT SendTabItem(UINT message, int tab, std::string text);
    // The page shown, its tab selected; the others hidden.
    void ShowActive();
    // The page that a page control shows when the shown one loses its tab
    // or goes: the next with a tab, else the one before.
    TWin32WSTabSheet* Successor(const TWin32WSTabSheet& leaving) const;
    // Every page over the display area.
    void Layout();

    std::vector<TWin32WSTabSheet*> sheets_;  // in the order they were made
    TWin32WSTabSheet* active_ = nullptr;
};

class TWin32WSTabSheet final : public TWin32WSWinControl<TWSTabSheet, Win32Container> {
public:
    TWin32WSTabSheet(TTabSheet& owner, TWin32WSPageControl& pages) : owner_(owner), pages_(&pages)
    {
        Attach(CreateWindowExW(WS_EX_CONTROLPARENT, PageClass(), L"",
                               WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, pages.Hwnd(),
                               nullptr, Win32Instance(), nullptr),
               "page");
        pages_->Add(*this);
    }

    ~TWin32WSTabSheet() override
    {
        if (pages_)
            pages_->Remove(*this);
        Destroy();
    }

    // The page control places and shows its pages.
    void SetBounds(const TBounds&) override {}
    void SetVisible(bool) override {}

    void SetText(const std::string& text) override
    {
        text_ = text;
        if (pages_)
            pages_->Retitle(*this);
    }

    void SetTabVisible(bool visible) override
    {
        if (pages_)
            pages_->ShowTab(*this, visible);
    }
    bool GetTabVisible() const override { return tabVisible_; }

    // For the page control.
    const std::string& Text() const { return text_; }
    bool tabVisible_ = true;
    void Detach() { pages_ = nullptr; }
    void Cover(const RECT& area)
    {
        SetWindowPos(hwnd_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     kWin32MoveChild);
    }

protected:
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_SIZE) {
            Win32Guarded([this] { owner_.Resized(); });
            result = 0;
            return true;
        }
        return Win32Container::Message(message, wParam, lParam, result);
    }

private:
    TTabSheet& owner_;
    TWin32WSPageControl* pages_;
    std::string text_;
};

TWin32WSPageControl::~TWin32WSPageControl()
{
    for (TWin32WSTabSheet* sheet : sheets_)
        sheet->Detach();
    Destroy();
}

TWSTabSheet* TWin32WSPageControl::GetActivePage() const
{
    return active_;
}

void TWin32WSPageControl::SetActivePage(TWSTabSheet* page)
{
    auto* sheet = dynamic_cast<TWin32WSTabSheet*>(page);
    if (page && std::find(sheets_.begin(), sheets_.end(), sheet) == sheets_.end())
        throw std::invalid_argument("the page is not a page of this page control");
    active_ = sheet;
    ShowActive();
}

void TWin32WSPageControl::Add(TWin32WSTabSheet& sheet)
{
    sheets_.push_back(&sheet);
    InsertTab(sheet);
    if (!active_)
        active_ = &sheet;
    Layout();
    ShowActive();
}

void TWin32WSPageControl::Remove(TWin32WSTabSheet& sheet)
{
    if (active_ == &sheet)
        active_ = Successor(sheet);
    const int tab = TabOf(&sheet);
    if (tab >= 0)
        SendMessageW(hwnd_, TCM_DELETEITEM, static_cast<WPARAM>(tab), 0);
    sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), &sheet), sheets_.end());
    ShowActive();
}

void TWin32WSPageControl::ShowTab(TWin32WSTabSheet& sheet, bool visible)
{
    if (sheet.tabVisible_ == visible)
        return;
    if (visible) {
        sheet.tabVisible_ = true;
        InsertTab(sheet);
        if (!active_)
            active_ = &sheet;
    } else {
        if (active_ == &sheet)
            active_ = Successor(sheet);
        SendMessageW(hwnd_, TCM_DELETEITEM, static_cast<WPARAM>(TabOf(&sheet)), 0);
        sheet.tabVisible_ = false;
    }
    ShowActive();
}

void TWin32WSPageControl::Retitle(TWin32WSTabSheet& sheet)
{
    const int tab = TabOf(&sheet);
    if (tab < 0)
        return;
    SendTabItem(TCM_SETITEMA, tab, sheet.Text());
}

LRESULT TWin32WSPageControl::SendTabItem(UINT message, int tab, std::string text)
{
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    return SendMessageA(hwnd_, message, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
}

int TWin32WSPageControl::TabOf(const TWin32WSTabSheet* sheet) const
{
    if (!sheet || !sheet->tabVisible_)
        return -1;
    int tab = 0;
    for (const TWin32WSTabSheet* each : sheets_) {
        if (each == sheet)
            return tab;
        if (each->tabVisible_)
            ++tab;
    }
    return -1;
}

TWin32WSTabSheet* TWin32WSPageControl::SheetAtTab(int tab) const
{
    for (TWin32WSTabSheet* each : sheets_) {
        if (each->tabVisible_ && tab-- == 0)
            return each;
    }
    return nullptr;
}

void TWin32WSPageControl::InsertTab(TWin32WSTabSheet& sheet)
{
    const int tab = TabOf(&sheet);
    if (tab < 0)
        return;
    const std::string text = sheet.Text();
    if (SendTabItem(TCM_INSERTITEMA, tab, text) < 0)
        throw std::runtime_error("cannot add the tab of page '" + text + "'");
}

void TWin32WSPageControl::ShowActive()
{
    const int tab = TabOf(active_);
    SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    // Left and Right move from the tab with the keyboard's focus, which
    // Wine's control leaves at its old index when tabs before it go, and
    // does not move while the selection stays: selecting none, then the
    // tab, puts both on it.
    if (tab >= 0 && SendMessageW(hwnd_, TCM_GETCURFOCUS, 0, 0) != tab) {
        SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    }
    // Show the new page before hiding the old, so nothing behind flashes.
    if (active_)
        ShowWindow(active_->Hwnd(), SW_SHOWNA);
    HWND focus = GetFocus();
    bool focusHidden = false;
    for (TWin32WSTabSheet* each : sheets_) {
        // By style: inside a hidden form nothing counts as visible.
        if (each == active_ || !(GetWindowLongW(each->Hwnd(), GWL_STYLE) & WS_VISIBLE))
            continue;
        focusHidden |= focus && IsChild(each->Hwnd(), focus);
        ShowWindow(each->Hwnd(), SW_HIDE);
    }
    // The keyboard goes on in the page shown, or on the tabs.
    if (focusHidden) {
        HWND first = active_ ? GetNextDlgTabItem(active_->Hwnd(), nullptr, FALSE) : nullptr;
        SetFocus(first && IsChild(active_->Hwnd(), first) ? first : hwnd_);
    }
}

TWin32WSTabSheet* TWin32WSPageControl::Successor(const TWin32WSTabSheet& leaving) const
{
    const auto at = std::find(sheets_.begin(), sheets_.end(), &leaving);
    for (auto next = at == sheets_.end() ? at : at + 1; next != sheets_.end(); ++next) {
        if ((*next)->tabVisible_)
            return *next;
    }
    for (auto previous = at; previous != sheets_.begin();) {
        --previous;
        if ((*previous)->tabVisible_)
            return *previous;
    }
    return nullptr;
}

void TWin32WSPageControl::Layout()
{
    RECT area{};
    GetClientRect(hwnd_, &area);
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    if (area.right < area.left)
        area.right = area.left;
    if (area.bottom < area.top)
        area.bottom = area.top;
    for (TWin32WSTabSheet* sheet : sheets_)
        sheet->Cover(area);
}

}  // namespace

std::unique_ptr<TWSPageControl> CreateWSPageControl(TPageControl&, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSPageControl>(parent);
}

std::unique_ptr<TWSTabSheet> CreateWSTabSheet(TTabSheet& sheet, TWSPageControl& pageControl)
{
    auto* pages = dynamic_cast<TWin32WSPageControl*>(&pageControl);
    if (!pages)
        throw std::logic_error("a page needs a page control of the same widget set");
    return std::make_unique<TWin32WSTabSheet>(sheet, *pages);
}
