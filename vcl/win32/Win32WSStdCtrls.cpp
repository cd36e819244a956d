// The handles of buttons, the check box, the list box, the drop-down list
// and the label on the system's BUTTON, LISTBOX, COMBOBOX and STATIC
// controls.
#include <algorithm>
#include <stdexcept>

#include "vcl/StdCtrls.h"
#include "vcl/win32/Win32Accessibility.h"
#include "vcl/win32/Win32WSControls.h"
#include "vcl/win32/Win32Windows.h"

namespace {

// Made hidden: the class library shows it once it is placed.
HWND MakeChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, TWSWinControl& parent)
{
    return CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | style, 0, 0, 0, 0,
                           Win32WindowOfHandle(&parent), nullptr, Win32Instance(), nullptr);
}

// A BUTTON control: a push button or a check box, whose click the system
// reports to the parent, after toggling a check box.
template <class Interface>
class TWin32WSButtonControl : public TWin32WSControl<Interface> {
public:
    TWin32WSButtonControl(TButtonControl& owner, TWSWinControl& parent, DWORD style, const char* what)
        : owner_(owner)
    {
        this->Attach(MakeChild(WC_BUTTONW, WS_TABSTOP | style, 0, parent), what);
        this->ApplyFont(Win32FontOf(this->hwnd_));
    }
    ~TWin32WSButtonControl() override { this->Destroy(); }

    void Command(WORD code) override
    {
        if (code == BN_CLICKED)
            Win32Guarded([this] { owner_.Clicked(); });
    }

protected:
    TButtonControl& owner_;
};

class TWin32WSButton final : public TWin32WSButtonControl<TWSButton> {
public:
    TWin32WSButton(TButton& owner, TWSWinControl& parent)
        : TWin32WSButtonControl(owner, parent, BS_PUSHBUTTON, "button")
    {
    }
};

// A click on the box reaches the parent as BN_CLICKED, whoever clicked:
// the mouse, Space, BM_CLICK (which Windows' UI Automation proxy sends for
// a check box's Toggle). A BM_SETCHECK from another program (an automation
// tool or a test driver that sets the state) changes it and tells the
// parent nothing; the box watches for such a change and runs the handler
// for it, once. The box's own click may set its state the same way just
// before its BN_CLICKED: so a change is looked at only after what is
// pending, and taken only if no BN_CLICKED has reported it meanwhile.
class TWin32WSCheckBox final : public TWin32WSButtonControl<TWSCheckBox> {
public:
    TWin32WSCheckBox(TCheckBox& owner, TWSWinControl& parent)
        : TWin32WSButtonControl(owner, parent, BS_AUTOCHECKBOX, "check box")
    {
        SetWindowSubclass(hwnd_, WatchCheck, kCheckWatch, reinterpret_cast<DWORD_PTR>(this));
    }
    ~TWin32WSCheckBox() override
    {
        if (IsWindow(hwnd_) && FromHandle(hwnd_) == this)
            RemoveWindowSubclass(hwnd_, WatchCheck, kCheckWatch);
    }

    bool GetChecked() const override { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // Set from code: it does not run the handler.
    void SetChecked(bool checked) override
    {
        settingFromCode_ = true;
        SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        settingFromCode_ = false;
        reported_ = GetChecked();
    }
    void Command(WORD code) override
    {
        if (code == BN_CLICKED)
            reported_ = GetChecked();
        TWin32WSButtonControl::Command(code);
    }

private:
    static constexpr UINT_PTR kCheckWatch = 2;

    static UINT CheckChangedMessage()
    {
        static const UINT message = RegisterWindowMessageW(L"Vantrel.CheckChanged");
        return message;
    }

    static LRESULT CALLBACK WatchCheck(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data)
    {
        auto* box = reinterpret_cast<TWin32WSCheckBox*>(data);
        if (message == WM_NCDESTROY)
            RemoveWindowSubclass(window, WatchCheck, kCheckWatch);
        if (message == CheckChangedMessage() && message != 0) {
            box->CheckChanged();
            return 0;
        }
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (message == BM_SETCHECK && !box->settingFromCode_ && box->GetChecked() != box->reported_)
            PostMessageW(window, CheckChangedMessage(), 0, 0);
        return result;
    }

    void CheckChanged()
    {
        const bool checked = GetChecked();
        if (checked == reported_)
            return;
        reported_ = checked;
        Win32Guarded([this] { owner_.Clicked(); });
    }

    bool settingFromCode_ = false;
    bool reported_ = false;  // the state the handler last ran for, or the program set
};

class TWin32WSListBox final : public TWin32WSControl<TWSListBox> {
public:
    TWin32WSListBox(TListBox& owner, TWSWinControl& parent) : owner_(owner)
    {
        Attach(
            MakeChild(WC_LISTBOXW, WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, parent),
            "list box");
        ApplyFont(Win32FontOf(hwnd_));
    }
    ~TWin32WSListBox() override
    {
        if (annotated_)
            Win32ClearAnnotations(hwnd_);
        Destroy();
    }

    void SetText(const std::string&) override {}  // a list has no caption

    // Windows' own proxy names a list after a label before it, which ours
    // lack: the name is annotated. A list box does not draw its window
    // text; readers that name a control by it (and Wine's proxy) read it.
    void SetAccessibleName(const std::string& name) override
    {
        TWin32WSControl::SetText(name);
        annotated_ = Win32AnnotateName(hwnd_, name) || annotated_;
    }

    void SetItemHeight(int height) override
    {
        itemHeight_ = height;
        ApplyItemHeight();
    }

    void ApplyFont(HFONT font) override
    {
        // A new font sets the rows' height from the font's; ours is fixed.
        Win32Window::ApplyFont(font);
        ApplyItemHeight();
    }

    void ApplyDpi() override
    {
        Win32Window::ApplyDpi();
        ApplyItemHeight();
    }

    void ShowLines(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten) override;

    int GetItemIndex() const override
    {
        const LRESULT row = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
        return row == LB_ERR ? -1 : static_cast<int>(row);
    }

    bool ContextMenu(const POINT* where) override
    {
        const POINT at = where ? *where : KeyboardMenuPoint();
        bool shown = false;
        Win32Guarded([&] { shown = owner_.ContextPopup({at.x, at.y}); });
        return shown;
    }

    bool ShortCut(TShortCut shortCut) override
    {
        bool taken = false;
        Win32Guarded([&] { taken = owner_.PopupShortCut(shortCut); });
        return taken;
    }

private:
    // Where the menu asked for by a key opens: under the selected row as
    // far as it is in sight, else at the list's top left.
    POINT KeyboardMenuPoint() const
    {
        RECT client{};
        GetClientRect(hwnd_, &client);
        POINT at{client.left, client.top};
        const LRESULT row = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
        RECT rect{};
        if (row != LB_ERR && SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(row),
                                          reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            at = {rect.left, std::clamp(rect.bottom, client.top, client.bottom)};
        ClientToScreen(hwnd_, &at);
        return at;
    }

    void ApplyItemHeight()
    {
        if (itemHeight_ > 0)
            SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, Win32Scale(itemHeight_, Win32WindowDpi(hwnd_)));
    }

    // Puts `line` at row `index` (-1: at the end); false when the list is
    // out of room.
    bool Insert(int index, const std::string& line)
    {
        const LRESULT result = SendMessageA(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(line.c_str()));
        return result != LB_ERR && result != LB_ERRSPACE;
    }

    void Repaint(const TLineRuns& changedRuns, size_t tailFrom, bool tailChanged, int topBefore,
                 const RECT& clientBefore, HRGN pending);

    TListBox& owner_;
    int itemHeight_ = 0;
    bool annotated_ = false;
};

// A drop-down list to pick from, with no text to type. Its height is the
// list's when dropped; the system sizes the closed field to its font.
class TWin32WSComboBox final : public TWin32WSControl<TWSComboBox> {
public:
    TWin32WSComboBox(TComboBox& owner, TWSWinControl& parent) : owner_(owner)
    {
        Attach(MakeChild(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, parent),
               "drop-down list");
        ApplyFont(Win32FontOf(hwnd_));
    }
    ~TWin32WSComboBox() override
    {
        if (annotated_)
            Win32ClearAnnotations(hwnd_);
        Destroy();
    }

    void SetText(const std::string&) override {}  // the chosen line is its text

    void SetAccessibleName(const std::string& name) override
    {
        annotated_ = Win32AnnotateName(hwnd_, name) || annotated_;
    }

    // The system reports no selection the program makes, only the user's.
    void SetItems(const std::vector<std::string>& items, int itemIndex) override
    {
        SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : items) {
            const LRESULT added =
                SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            if (added == CB_ERR || added == CB_ERRSPACE)
                throw std::runtime_error("the drop-down list cannot hold " + std::to_string(items.size()) +
                                         " lines");
        }
        SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex), 0);
        reported_ = GetItemIndex();
    }

    int GetItemIndex() const override
    {
        const LRESULT row = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
        return row == CB_ERR ? -1 : static_cast<int>(row);
    }

    // The system also reports a key that left the line as it was (Down on
    // the last one under Wine): only a new line is a change.
    void Command(WORD code) override
    {
        if (code != CBN_SELCHANGE || GetItemIndex() == reported_)
            return;
        reported_ = GetItemIndex();
        Win32Guarded([this] { owner_.Changed(); });
    }

private:
    TComboBox& owner_;
    int reported_ = -1;  // the line last set or reported
    bool annotated_ = false;
};

// Static text: no tab stop, and its text is the name a screen reader
// reads.
class TWin32WSLabel final : public TWin32WSControl<TWSLabel> {
public:
    explicit TWin32WSLabel(TWSWinControl& parent)
    {
        Attach(MakeChild(WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, parent), "label");
        ApplyFont(Win32FontOf(hwnd_));
    }
    ~TWin32WSLabel() override { Destroy(); }
};

bool InRuns(const TLineRuns& runs, size_t row)
{
    return std::any_of(runs.begin(), runs.end(),
                       [row](const auto& run) { return row >= run.first && row < run.second; });
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rewritten rows are replaced in place, rows are added or removed at the
// tail only. The list draws nothing meanwhile and then repaints the rows
// that changed, once, at the scroll position it had.
void TWin32WSListBox::ShowLines(const std::vector<std::string>& lines, size_t count,
                                const TLineRuns& rewritten)
{
    count = std::min(count, lines.size());
    const LRESULT held = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    const size_t before = held == LB_ERR ? 0 : static_cast<size_t>(held);
    const int topBefore = static_cast<int>(SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0));
    // The line a screen reader is on: the caret's, while the list has the
    // keyboard's focus.
    const int focusedRow =
        GetFocus() == hwnd_ ? static_cast<int>(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0)) : LB_ERR;
    RECT clientBefore{};
    GetClientRect(hwnd_, &clientBefore);
    // What was waiting to be painted already, kept through the change.
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    if (pending && GetUpdateRgn(hwnd_, pending, FALSE) == ERROR) {
        DeleteObject(pending);
        pending = nullptr;
    }

    // Turning redraw off and on again would show a hidden list.
    const bool drawn = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
    if (drawn)
        SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);

    bool outOfRoom = false;
    TLineRuns changedRuns;  // the rewritten rows the list held
    const size_t common = std::min(before, count);
    for (const auto& [first, end] : rewritten) {
        const size_t last = std::min(end, common);
        for (size_t i = first; i < last && !outOfRoom; ++i) {
            SendMessageW(hwnd_, LB_DELETESTRING, i, 0);
            outOfRoom = !Insert(static_cast<int>(i), lines[i]);
        }
        if (first < last)
            changedRuns.emplace_back(first, last);
    }
    for (size_t i = before; i < count && !outOfRoom; ++i)
        outOfRoom = !Insert(-1, lines[i]);
    for (size_t i = before; i > count && !outOfRoom; --i)
        SendMessageW(hwnd_, LB_DELETESTRING, i - 1, 0);
    if (outOfRoom)  // the layer gives every line again on the next refill
        SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    else if (topBefore >= 0 && static_cast<size_t>(topBefore) < count)
        SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(topBefore), 0);

    if (drawn) {
        SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        Repaint(changedRuns, std::min(before, count), before != count || outOfRoom, topBefore, clientBefore,
                pending);
    }
    if (pending)
        DeleteObject(pending);
    if (outOfRoom)
        throw std::runtime_error("the list box cannot hold " + std::to_string(count) + " lines");
    if (focusedRow >= 0 && InRuns(changedRuns, static_cast<size_t>(focusedRow)))
        Win32TellItemRenamed(hwnd_, focusedRow);
}

void TWin32WSListBox::Repaint(const TLineRuns& changedRuns, size_t tailFrom, bool tailChanged, int topBefore,
                              const RECT& clientBefore, HRGN pending)
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int top = static_cast<int>(SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0));
    if (top != topBefore || !SameRect(client, clientBefore)) {
        // Scrolled, or the scroll bar came or went: every row moved.
        InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    // The list may have marked itself whole when redraw came back on.
    ValidateRect(hwnd_, nullptr);
    if (pending)
        InvalidateRgn(hwnd_, pending, TRUE);
    const int rowHeight = static_cast<int>(SendMessageW(hwnd_, LB_GETITEMHEIGHT, 0, 0));
    if (rowHeight <= 0) {
        InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    const auto rowTop = [&](size_t row) { return (static_cast<int>(row) - top) * rowHeight; };
    for (const auto& [first, last] : changedRuns) {
        RECT rows{client.left, std::max(rowTop(first), 0), client.right,
                  std::min(rowTop(last), static_cast<int>(client.bottom))};
        if (rows.top < rows.bottom)
            InvalidateRect(hwnd_, &rows, FALSE);  // each row paints its whole width
    }
    if (tailChanged) {
        RECT tail{client.left, std::max(rowTop(tailFrom), 0), client.right, client.bottom};
        if (tail.top < tail.bottom)
            InvalidateRect(hwnd_, &tail, TRUE);
    }
}

}  // namespace

std::unique_ptr<TWSButton> CreateWSButton(TButton& button, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSButton>(button, parent);
}

std::unique_ptr<TWSCheckBox> CreateWSCheckBox(TCheckBox& checkBox, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSCheckBox>(checkBox, parent);
}

std::unique_ptr<TWSListBox> CreateWSListBox(TListBox& listBox, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSListBox>(listBox, parent);
}

std::unique_ptr<TWSComboBox> CreateWSComboBox(TComboBox& comboBox, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSComboBox>(comboBox, parent);
}

std::unique_ptr<TWSLabel> CreateWSLabel(TLabel&, TWSWinControl& parent)
{
    return std::make_unique<TWin32WSLabel>(parent);
}
