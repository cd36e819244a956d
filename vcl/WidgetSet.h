// What a toolkit backend provides to the class library: one native object
// per control, made by the Create* functions of the backend linked in
// (vcl/qt or vcl/win32; vcl/fake in the class layer's tests). Sizes and
// positions are in pixels at 96 dpi; a backend on a denser screen scales
// them itself.
//
// Every backend folder is laid out the same way, so that who knows one
// finds the same thing in the other:
// - The handle of a neutral T<Class> is T<Backend>WS<Class> (TQtWSButton,
//   TWin32WSButton, TFakeWSButton), in <Backend>WS<Unit>.cpp for the
//   neutral <Unit>.h that declares T<Class> (QtWSStdCtrls.cpp for
//   StdCtrls.h).
// - What the handles share (the templates T<Backend>WSControl and
//   T<Backend>WSWinControl, the way from a handle to its native object) is
//   in <Backend>WSControls.{h,cpp}.
// - The native objects the handles stand on: on Qt the widgets, which call
//   back into their control and know no handle class, in QtWidgets.{h,cpp};
//   on Win32 the window classes that each handle derives from, in
//   Win32Windows.{h,cpp}. A large one has a file named after it
//   (QtListBoxView.{h,cpp}).
// - The application that the handle of TApplication runs is in
//   <Backend>Application.{h,cpp}.
// - Tests reach the native object behind a control through
//   <Backend>WidgetOf.h (QtWidgetOf, Win32WidgetOf).
// - The fake backend has no toolkit under its handles: they are the native
//   objects, and keep what they are told. Tests read them through the
//   functions of FakeWidgetSet.h, each defined beside the handle it reads
//   in FakeWS<Unit>.cpp; FakeWidgetSet.cpp holds the screen they all
//   report to.
// - Names carry their backend instead of a namespace (Qt..., Win32...,
//   Fake...), the global functions' too (QtParentWidget, Win32Scale,
//   FakeRectText).
// - Any other file is named after what it declares, and a .cpp after the .h
//   it defines.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TApplication;
class TButton;
class TCheckBox;
class TComboBox;
class TControl;
class TForm;
class TLabel;
class TListBox;
class TPageControl;
class TPaintBox;
class TPopupMenu;
class TTabSheet;
class TTimer;

struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TBounds& other) const
    {
        return Left == other.Left && Top == other.Top && Width == other.Width && Height == other.Height;
    }
    bool operator!=(const TBounds& other) const { return !(*this == other); }
};

struct TClientSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TClientSize& other) const { return Width == other.Width && Height == other.Height; }
};

enum TMsgDlgType { mtCustom, mtError };

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint& other) const { return X == other.X && Y == other.Y; }
};

// Right and Bottom are just outside the rectangle.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TSize {
    int cx = 0;
    int cy = 0;
};

// 0x00BBGGRR; with the top byte 0xFF, one of the system's colours, which
// each backend takes from its palette (clWindow, clWindowText...).
using TColor = unsigned;

// A line is drawn unbroken; a dashed line is drawn as one stroke per
// dash, whose ends then fall where the program puts them.
enum TPenStyle { psSolid };

// Calls back into the class library: a backend reports what the user or
// the toolkit did through the owning control's public methods
// (TWinControl::Resized, TButton::Clicked, TCheckBox::Clicked,
// TTimer::Timer, TComboBox::Changed, TPaintBox::Paint,
// TListBox::ContextPopup and TListBox::PopupShortCut for a list's menu,
// TForm::EscapePressed).

class TWSControl {
public:
    virtual ~TWSControl() = default;
    // Relative to the parent's client area; for a form, the outer frame on
    // the screen.
    virtual void SetBounds(const TBounds& bounds) = 0;
    virtual TBounds GetBounds() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetText(const std::string& text) = 0;
};

class TWSWinControl : public TWSControl {
public:
    virtual TClientSize GetClientSize() const = 0;
    // Keyboard focus moves through these children in this order.
    virtual void SetTabOrder(const std::vector<TWSControl*>& children) = 0;
};

class TWSButton : public TWSControl {};

// A caption that takes no focus.
class TWSLabel : public TWSControl {
public:
    // The control the label names for screen readers. Where the toolkit
    // already takes the label before a control for its name (Win32), there
    // is nothing to do.
    virtual void SetFocusControl(TWSControl* control) { (void)control; }
};

class TWSCheckBox : public TWSControl {
public:
    virtual bool GetChecked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

// Runs of rows [first, last), in order and apart.
using TLineRuns = std::vector<std::pair<size_t, size_t>>;

class TWSListBox : public TWSControl {
public:
    virtual void SetItemHeight(int height) = 0;
    // What a screen reader calls the list; a list has no caption to show.
    virtual void SetAccessibleName(const std::string& name) = 0;
    // Makes the list show lines[0, count) with at most one repaint: rows
    // are added or removed at the end, and of the rows it already holds,
    // those in `rewritten` take their new text; the others are unchanged.
    virtual void ShowLines(const std::vector<std::string>& lines, size_t count,
                           const TLineRuns& rewritten) = 0;
    // The selected row, -1 for none.
    virtual int GetItemIndex() const = 0;
};

// A drop-down list the user picks one line of (TComboBox::Changed).
class TWSComboBox : public TWSControl {
public:
    virtual void SetAccessibleName(const std::string& name) = 0;
    // Replaces the lines; selects `itemIndex` (-1: none) without a Changed.
    virtual void SetItems(const std::vector<std::string>& items, int itemIndex) = 0;
    virtual int GetItemIndex() const = 0;
};

// Drawing on a paint box while it paints, in pixels at 96 dpi from the
// box's top left; the backend scales to the screen.
class TWSCanvas {
public:
    virtual ~TWSCanvas() = default;
    virtual void SetPen(TColor color, TPenStyle style, int width) = 0;
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual void FillRect(const TRect& rect) = 0;
    // Joins the points with the pen; two points draw one line.
    virtual void Polyline(const std::vector<TPoint>& points) = 0;
    // Text in the form's font with its top left at (x, y), on no background.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual TSize TextExtent(const std::string& text) = 0;
    // In the box's own pixels, right and bottom just outside.
    virtual TRect ClipRect() = 0;
    virtual void IntersectClipRect(const TRect& rect) = 0;
};

// A control that the program draws (TPaintBox::Paint with a canvas).
class TWSPaintBox : public TWSControl {
public:
    // Paints it again soon, once however often it is asked.
    virtual void Invalidate() = 0;
    // Paints `rect` again soon.
    virtual void InvalidateRect(const TRect& rect) = 0;
    // Moves what `rect` shows dx pixels sideways, dropping what leaves it,
    // and paints the part it uncovers again soon.
    virtual void Scroll(const TRect& rect, int dx) = 0;
    virtual void SetAccessibleName(const std::string& name) = 0;
    virtual void SetAccessibleDescription(const std::string& description) = 0;
};

// One line of a popup menu as it is shown.
struct TMenuEntry {
    std::string caption;   // "-" is a separator
    std::string shortCut;  // "Ctrl+C", shown beside the caption; may be empty
    bool enabled = true;
};

class TWSPopupMenu {
public:
    virtual ~TWSPopupMenu() = default;
    // Shows the entries at `where` (the screen, in the backend's own pixels,
    // as the backend gave it to TListBox::ContextPopup) over `control`, and
    // returns when the menu closes: the index of the entry chosen, or -1.
    virtual int Popup(const std::vector<TMenuEntry>& entries, TWSControl& control, TPoint where) = 0;
};

class TWSTabSheet;

class TWSPageControl : public TWSWinControl {
public:
    // Null when no page is shown.
    virtual TWSTabSheet* GetActivePage() const = 0;
    virtual void SetActivePage(TWSTabSheet* page) = 0;
};

// A page of its page control, made as its last page. Its bounds are the
// page control's to decide; SetBounds is ignored.
class TWSTabSheet : public TWSWinControl {
public:
    // Removes the page's tab or puts it back in its place.
    virtual void SetTabVisible(bool visible) = 0;
    virtual bool GetTabVisible() const = 0;
};

class TWSForm : public TWSWinControl {
public:
    virtual void SetClientSize(TClientSize size) = 0;
    // The user cannot make the client area smaller than this.
    virtual void SetMinClientSize(TClientSize size) = 0;
    // `height` as the class library gives it: negative, the character
    // height in pixels at 96 dpi.
    virtual void SetFont(const std::string& name, int height) = 0;
    // Shows the window, or brings it to the front if it is shown.
    virtual void Show() = 0;
    // Closes the window; closing the main form ends Run, and closes every
    // other form too.
    virtual void Close() = 0;
    virtual bool Showing() const = 0;
};

class TWSTimer {
public:
    virtual ~TWSTimer() = default;
    // Ticks every `interval` ms while enabled; a zero interval never ticks.
    virtual void Restart(unsigned interval, bool enabled) = 0;
};

class TWSApplication {
public:
    virtual ~TWSApplication() = default;
    virtual void Initialize() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Shows the main form and runs the message loop until it closes.
    virtual int Run(TWSForm& mainForm) = 0;
    // Handles the messages waiting, without waiting for more.
    virtual void ProcessMessages() = 0;
    // A modal box with one OK button; returns when it is closed.
    virtual void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type) = 0;
    // Plain text, lines apart by '\n', in the platform's way (CRLF on
    // Windows).
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string ClipboardText() const = 0;
};

// Made by the backend linked in.
bool WSDisplayAvailable(std::string& reason);
std::unique_ptr<TWSApplication> CreateWSApplication(TApplication& application, int& argc, char** argv);
std::unique_ptr<TWSForm> CreateWSForm(TForm& form);
std::unique_ptr<TWSButton> CreateWSButton(TButton& button, TWSWinControl& parent);
std::unique_ptr<TWSCheckBox> CreateWSCheckBox(TCheckBox& checkBox, TWSWinControl& parent);
std::unique_ptr<TWSComboBox> CreateWSComboBox(TComboBox& comboBox, TWSWinControl& parent);
std::unique_ptr<TWSLabel> CreateWSLabel(TLabel& label, TWSWinControl& parent);
std::unique_ptr<TWSPaintBox> CreateWSPaintBox(TPaintBox& paintBox, TWSWinControl& parent);
std::unique_ptr<TWSPopupMenu> CreateWSPopupMenu(TPopupMenu& menu);
std::unique_ptr<TWSListBox> CreateWSListBox(TListBox& listBox, TWSWinControl& parent);
std::unique_ptr<TWSPageControl> CreateWSPageControl(TPageControl& pageControl, TWSWinControl& parent);
std::unique_ptr<TWSTabSheet> CreateWSTabSheet(TTabSheet& sheet, TWSPageControl& pageControl);
std::unique_ptr<TWSTimer> CreateWSTimer(TTimer& timer);
