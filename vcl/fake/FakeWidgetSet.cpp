#include "vcl/fake/FakeWidgetSet.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

FakeScreen& Screen()
{
    static FakeScreen screen;
    return screen;
}

namespace {

class TFakeWSWinControl : public TWSWinControl {
public:
    explicit TFakeWSWinControl(TWinControl& control) : control_(control) {}
    ~TFakeWSWinControl() override { Screen().destroyed.push_back(text_); }
    void SetBounds(const TBounds& bounds) override
    {
        const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
        bounds_ = bounds;
        if (resized)
            control_.Resized();
    }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void SetText(const std::string& text) override { text_ = text; }
    TClientSize GetClientSize() const override { return {bounds_.Width, bounds_.Height}; }
    void SetTabOrder(const std::vector<TWSControl*>& children) override { tabOrder_ = children; }

    TWinControl& control_;
    TBounds bounds_;
    bool visible_ = true;
    std::string text_;
    std::vector<TWSControl*> tabOrder_;
};

class TFakeWSButton : public TWSButton {
public:
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override { text_ = text; }
    ~TFakeWSButton() override { Screen().destroyed.push_back(text_); }
    TBounds bounds_;
    std::string text_;
};

class TFakeWSCheckBox : public TWSCheckBox {
public:
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    bool GetChecked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    TBounds bounds_;
    bool checked_ = false;
};

class TFakeWSListBox : public TWSListBox {
public:
    explicit TFakeWSListBox(TListBox& list) : list_(list) {}
    ~TFakeWSListBox() override { Screen().destroyed.push_back(list_.Name); }
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    void SetItemHeight(int) override {}
    void SetAccessibleName(const std::string& name) override { names_.push_back(name); }
    // Applies the change as a native list would: only the rewritten rows it
    // holds take new text, so rows the layer failed to name keep the old.
    void ShowLines(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten) override
    {
        if (failNext_) {
            // As a native list out of room: left empty, the hand-over fails.
            failNext_ = false;
            shown_.clear();
            throw std::runtime_error("the list box cannot hold " + std::to_string(count) + " lines");
        }
        const size_t held = std::min(shown_.size(), count);
        for (const auto& [first, last] : rewritten)
            for (size_t i = first; i < std::min(last, held); ++i)
                shown_[i] = lines[i];
        shown_.resize(held);
        shown_.insert(shown_.end(), lines.begin() + static_cast<std::ptrdiff_t>(held),
                      lines.begin() + static_cast<std::ptrdiff_t>(count));
        rewritten_ = rewritten;
        ++handOvers_;
    }
    int GetItemIndex() const override
    {
        return itemIndex_ < static_cast<int>(shown_.size()) ? itemIndex_ : -1;
    }
    TListBox& list_;
    TBounds bounds_;
    int itemIndex_ = -1;
    std::vector<std::string> shown_;
    TLineRuns rewritten_;
    std::vector<std::string> names_;
    int handOvers_ = 0;
    bool failNext_ = false;
};

class TFakeWSComboBox : public TWSComboBox {
public:
    explicit TFakeWSComboBox(TComboBox& combo) : combo_(combo) {}
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    void SetAccessibleName(const std::string& name) override { name_ = name; }
    void SetItems(const std::vector<std::string>& items, int itemIndex) override
    {
        items_ = items;
        index_ = itemIndex;
    }
    int GetItemIndex() const override { return index_; }
    TComboBox& combo_;
    TBounds bounds_;
    std::string name_;
    std::vector<std::string> items_;
    int index_ = -1;
};

class TFakeWSLabel : public TWSLabel {
public:
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override { text_ = text; }
    void SetFocusControl(TWSControl* control) override { focusControl_ = control; }
    TBounds bounds_;
    std::string text_;
    TWSControl* focusControl_ = nullptr;
};

std::string PointText(TPoint point)
{
    return std::to_string(point.X) + "," + std::to_string(point.Y);
}

std::string RectText(const TRect& r)
{
    return PointText({r.Left, r.Top}) + " " + PointText({r.Right, r.Bottom});
}

// Writes each drawing call as a line of text.
class TFakeWSCanvas : public TWSCanvas {
public:
    void SetPen(TColor color, TPenStyle style, int width) override
    {
        static const char* const kStyles[] = {"solid"};
        Note("pen " + Hex(color) + " " + kStyles[style] + " " + std::to_string(width));
    }
    void SetBrushColor(TColor color) override { Note("brush " + Hex(color)); }
    void SetFontColor(TColor color) override { Note("font " + Hex(color)); }
    void FillRect(const TRect& r) override { Note("fill " + RectText(r)); }
    void Polyline(const std::vector<TPoint>& points) override
    {
        std::string line = "polyline";
        for (const TPoint& point : points)
            line += " " + PointText(point);
        Note(line);
    }
    void TextOut(int x, int y, const std::string& text) override
    {
        Note("text " + PointText({x, y}) + " " + text);
    }
    TSize TextExtent(const std::string& text) override
    {
        return {FakeScreen::kCharWidth * static_cast<int>(text.size()), FakeScreen::kTextHeight};
    }
    TRect ClipRect() override { return clip; }
    void IntersectClipRect(const TRect& r) override { Note("clip " + RectText(r)); }
    TRect clip;
    std::vector<std::string> calls;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
    static std::string Hex(TColor color)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", color);
        return text;
    }
};

class TFakeWSPaintBox : public TWSPaintBox {
public:
    explicit TFakeWSPaintBox(TPaintBox& box) : box_(box) {}
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    void Invalidate() override
    {
        ++invalidations_;
        requests_.push_back("all");
    }
    void InvalidateRect(const TRect& r) override { requests_.push_back("rect " + RectText(r)); }
    void Scroll(const TRect& r, int dx) override
    {
        requests_.push_back("scroll " + RectText(r) + " by " + std::to_string(dx));
    }
    void SetAccessibleName(const std::string& name) override { name_ = name; }
    void SetAccessibleDescription(const std::string& description) override { description_ = description; }
    TPaintBox& box_;
    TBounds bounds_;
    int invalidations_ = 0;
    std::vector<std::string> requests_;
    std::string name_;
    std::string description_;
};

class TFakeWSPopupMenu : public TWSPopupMenu {
public:
    int Popup(const std::vector<TMenuEntry>& entries, TWSControl&, TPoint where) override
    {
        Screen().menus.push_back({entries, where});
        return Screen().chooseMenuEntry ? Screen().chooseMenuEntry(entries) : -1;
    }
};

class TFakeWSTabSheet;

class TFakeWSPageControl : public TWSPageControl {
public:
    explicit TFakeWSPageControl(TPageControl& control) : control_(control) {}
    ~TFakeWSPageControl() override { Screen().destroyed.push_back(control_.Name); }
    void SetBounds(const TBounds& bounds) override;
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    TClientSize GetClientSize() const override { return {bounds_.Width, bounds_.Height}; }
    void SetTabOrder(const std::vector<TWSControl*>&) override {}
    TWSTabSheet* GetActivePage() const override;
    void SetActivePage(TWSTabSheet* page) override;

    TPageControl& control_;
    TBounds bounds_;
    std::vector<TFakeWSTabSheet*> sheets_;
    TFakeWSTabSheet* active_ = nullptr;
};

class TFakeWSTabSheet : public TWSTabSheet {
public:
    TFakeWSTabSheet(TTabSheet& sheet, TFakeWSPageControl& pages) : sheet_(sheet), pages_(pages)
    {
        pages_.sheets_.push_back(this);
    }
    ~TFakeWSTabSheet() override
    {
        Screen().destroyed.push_back(text_);
        auto& sheets = pages_.sheets_;
        sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
        if (pages_.active_ == this)
            pages_.active_ = nullptr;
    }
    void SetBounds(const TBounds&) override {}
    TBounds GetBounds() const override
    {
        const TBounds pages = pages_.bounds_;
        return {0, FakeScreen::kTabHeight, pages.Width, std::max(0, pages.Height - FakeScreen::kTabHeight)};
    }
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override { text_ = text; }
    TClientSize GetClientSize() const override
    {
        const TBounds bounds = GetBounds();
        return {bounds.Width, bounds.Height};
    }
    void SetTabOrder(const std::vector<TWSControl*>&) override {}
    void SetTabVisible(bool visible) override
    {
        tabVisible_ = visible;
        // Like a page control: the shown page moves on when its tab goes.
        if (!visible && pages_.active_ == this) {
            pages_.active_ = nullptr;
            for (TFakeWSTabSheet* sheet : pages_.sheets_) {
                if (sheet->tabVisible_) {
                    pages_.active_ = sheet;
                    break;
                }
            }
        }
    }
    bool GetTabVisible() const override { return tabVisible_; }

    TTabSheet& sheet_;
    TFakeWSPageControl& pages_;
    std::string text_;
    bool tabVisible_ = true;
};

void TFakeWSPageControl::SetBounds(const TBounds& bounds)
{
    bounds_ = bounds;
    for (TFakeWSTabSheet* sheet : sheets_)
        sheet->sheet_.Resized();
}

TWSTabSheet* TFakeWSPageControl::GetActivePage() const
{
    return active_;
}

void TFakeWSPageControl::SetActivePage(TWSTabSheet* page)
{
    active_ = static_cast<TFakeWSTabSheet*>(page);
}

class TFakeWSForm : public TWSForm {
public:
    explicit TFakeWSForm(TForm& form) : form_(form) {}
    ~TFakeWSForm() override { Screen().destroyed.push_back(text_); }
    void SetBounds(const TBounds& bounds) override { position_ = {bounds.Left, bounds.Top}; }
    TBounds GetBounds() const override
    {
        return {position_.Width, position_.Height, client_.Width, client_.Height};
    }
    void SetVisible(bool visible) override { showing_ = visible; }
    void SetText(const std::string& text) override { text_ = text; }
    TClientSize GetClientSize() const override { return client_; }
    void SetTabOrder(const std::vector<TWSControl*>& children) override { tabOrder_ = children; }
    void SetClientSize(TClientSize size) override
    {
        client_ = size;
        form_.Resized();
    }
    void SetMinClientSize(TClientSize size) override { minClient_ = size; }
    void SetFont(const std::string& name, int height) override
    {
        fontName_ = name;
        fontHeight_ = height;
    }
    void Show() override
    {
        showing_ = true;
        ++shows_;
    }
    void Close() override { showing_ = false; }
    bool Showing() const override { return showing_; }

    TForm& form_;
    TClientSize position_;  // Left, Top
    TClientSize client_;
    TClientSize minClient_;
    std::string text_;
    std::string fontName_;
    int fontHeight_ = 0;
    bool showing_ = false;
    int shows_ = 0;
    std::vector<TWSControl*> tabOrder_;
};

class TFakeWSTimer : public TWSTimer {
public:
    void Restart(unsigned interval, bool enabled) override
    {
        interval_ = interval;
        enabled_ = enabled;
    }
    unsigned interval_ = 0;
    bool enabled_ = false;
};

class TFakeWSApplication : public TWSApplication {
public:
    void Initialize() override {}
    void SetTitle(const std::string&) override {}
    int Run(TWSForm& mainForm) override
    {
        mainForm.Show();
        return 0;
    }
    void ProcessMessages() override {}
    void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type) override
    {
        Screen().boxes.push_back({caption, text, type});
        if (Screen().whileBoxOpen)
            Screen().whileBoxOpen();
    }
    void SetClipboardText(const std::string& text) override { Screen().clipboard = text; }
    std::string ClipboardText() const override { return Screen().clipboard; }
};

}  // namespace

bool WSDisplayAvailable(std::string&)
{
    return true;
}

std::unique_ptr<TWSApplication> CreateWSApplication(TApplication&, int&, char**)
{
    return std::make_unique<TFakeWSApplication>();
}

std::unique_ptr<TWSForm> CreateWSForm(TForm& form)
{
    return std::make_unique<TFakeWSForm>(form);
}

std::unique_ptr<TWSButton> CreateWSButton(TButton&, TWSWinControl&)
{
    return std::make_unique<TFakeWSButton>();
}

std::unique_ptr<TWSCheckBox> CreateWSCheckBox(TCheckBox&, TWSWinControl&)
{
    return std::make_unique<TFakeWSCheckBox>();
}

std::unique_ptr<TWSComboBox> CreateWSComboBox(TComboBox& comboBox, TWSWinControl&)
{
    return std::make_unique<TFakeWSComboBox>(comboBox);
}

std::unique_ptr<TWSLabel> CreateWSLabel(TLabel&, TWSWinControl&)
{
    return std::make_unique<TFakeWSLabel>();
}

std::unique_ptr<TWSPaintBox> CreateWSPaintBox(TPaintBox& paintBox, TWSWinControl&)
{
    return std::make_unique<TFakeWSPaintBox>(paintBox);
}

std::unique_ptr<TWSPopupMenu> CreateWSPopupMenu(TPopupMenu&)
{
    return std::make_unique<TFakeWSPopupMenu>();
}

std::unique_ptr<TWSListBox> CreateWSListBox(TListBox& listBox, TWSWinControl&)
{
    return std::make_unique<TFakeWSListBox>(listBox);
}

std::unique_ptr<TWSPageControl> CreateWSPageControl(TPageControl& pageControl, TWSWinControl&)
{
    return std::make_unique<TFakeWSPageControl>(pageControl);
}

std::unique_ptr<TWSTabSheet> CreateWSTabSheet(TTabSheet& sheet, TWSPageControl& pageControl)
{
    return std::make_unique<TFakeWSTabSheet>(sheet, static_cast<TFakeWSPageControl&>(pageControl));
}

std::unique_ptr<TWSTimer> CreateWSTimer(TTimer&)
{
    return std::make_unique<TFakeWSTimer>();
}

std::vector<std::string> NativeLines(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->shown_;
}

TClientSize NativeMinClientSize(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->minClient_;
}

std::string NativeFontName(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->fontName_;
}

int NativeFontHeight(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->fontHeight_;
}

std::vector<const TWSControl*> NativeTabOrder(const TWinControl& control)
{
    const auto* handle = control.Handle();
    std::vector<TWSControl*> order;
    if (const auto* form = dynamic_cast<const TFakeWSForm*>(handle))
        order = form->tabOrder_;
    else if (const auto* winControl = dynamic_cast<const TFakeWSWinControl*>(handle))
        order = winControl->tabOrder_;
    return {order.begin(), order.end()};
}

std::vector<std::string> NativeAccessibleNames(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->names_;
}

int NativeHandOvers(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->handOvers_;
}

TLineRuns NativeRewrittenRuns(const TListBox& list)
{
    return static_cast<const TFakeWSListBox*>(list.Handle())->rewritten_;
}

void FailNextHandOver(TListBox& list)
{
    static_cast<TFakeWSListBox*>(list.Handle())->failNext_ = true;
}

void SelectNativeRow(TListBox& list, int row)
{
    static_cast<TFakeWSListBox*>(list.Handle())->itemIndex_ = row;
}

std::vector<std::string> NativeItems(const TComboBox& combo)
{
    return static_cast<const TFakeWSComboBox*>(combo.Handle())->items_;
}

std::string NativeAccessibleName(const TComboBox& combo)
{
    return static_cast<const TFakeWSComboBox*>(combo.Handle())->name_;
}

void PickNativeItem(TComboBox& combo, int index)
{
    static_cast<TFakeWSComboBox*>(combo.Handle())->index_ = index;
    combo.Changed();
}

std::string NativeText(const TLabel& label)
{
    return static_cast<const TFakeWSLabel*>(label.Handle())->text_;
}

const TWSControl* NativeFocusControl(const TLabel& label)
{
    return static_cast<const TFakeWSLabel*>(label.Handle())->focusControl_;
}

std::vector<std::string> PaintNative(TPaintBox& box)
{
    return PaintNative(box, {0, 0, box.Width, box.Height});
}

std::vector<std::string> PaintNative(TPaintBox& box, const TRect& clip)
{
    TFakeWSCanvas canvas;
    canvas.clip = clip;
    box.Paint(canvas);
    return canvas.calls;
}

std::vector<std::string> NativePaintRequests(TPaintBox& box)
{
    auto* native = static_cast<TFakeWSPaintBox*>(box.Handle());
    return std::exchange(native->requests_, {});
}

int NativeInvalidations(const TPaintBox& box)
{
    return static_cast<const TFakeWSPaintBox*>(box.Handle())->invalidations_;
}

std::string NativeAccessibleName(const TPaintBox& box)
{
    return static_cast<const TFakeWSPaintBox*>(box.Handle())->name_;
}

std::string NativeAccessibleDescription(const TPaintBox& box)
{
    return static_cast<const TFakeWSPaintBox*>(box.Handle())->description_;
}

int NativeShows(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->shows_;
}
