// A widget set without a toolkit: every native object only keeps what it
// was told, so the neutral classes can be checked on their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/WidgetSet.h"

// What the fake native objects saw, shared by all of them in one test.
struct FakeScreen {
    struct Box {
        std::string caption;
        std::string text;
        TMsgDlgType type;
    };
    std::vector<Box> boxes;
    std::vector<std::string> destroyed;  // native objects, by their text, in order
    struct Menu {
        std::vector<TMenuEntry> entries;
        TPoint where;
    };
    std::vector<Menu> menus;  // every popup menu opened, in order
    // The user's choice in an open popup menu: an entry's index or -1.
    std::function<int(const std::vector<TMenuEntry>&)> chooseMenuEntry;
    std::string clipboard;
    // Runs while a box is "open", as the user's answer would come later.
    std::function<void()> whileBoxOpen;
    // Height of the tab row of a page control.
    static constexpr int kTabHeight = 20;
    // Every character of a canvas's text is this wide, a line this high.
    static constexpr int kCharWidth = 6;
    static constexpr int kTextHeight = 13;
};

// The one screen the fake objects report to; set by the test fixture.
FakeScreen& Screen();

class TComboBox;
class TForm;
class TLabel;
class TListBox;
class TPaintBox;
class TWinControl;

// What the native objects behind these controls hold.
std::vector<std::string> NativeLines(const TListBox& list);
// Every accessible name the native list was given, in order.
std::vector<std::string> NativeAccessibleNames(const TListBox& list);
// How many times the list was handed its lines.
int NativeHandOvers(const TListBox& list);
// The rows the last hand-over named as rewritten.
TLineRuns NativeRewrittenRuns(const TListBox& list);
// The next hand-over fails as a native list out of room does.
void FailNextHandOver(TListBox& list);
TClientSize NativeMinClientSize(const TForm& form);
std::string NativeFontName(const TForm& form);
int NativeFontHeight(const TForm& form);
// The native children of `control` in their keyboard order.
std::vector<const TWSControl*> NativeTabOrder(const TWinControl& control);

// The user selects a row of the list (-1: none).
void SelectNativeRow(TListBox& list, int row);
std::vector<std::string> NativeItems(const TComboBox& combo);
std::string NativeAccessibleName(const TComboBox& combo);
// The user picks a line of the drop-down list.
void PickNativeItem(TComboBox& combo, int index);
std::string NativeText(const TLabel& label);
const TWSControl* NativeFocusControl(const TLabel& label);
// Paints the box as its window would, and gives each drawing call as text:
// "pen <colour> <style> <width>", "brush <colour>", "font <colour>",
// "fill x,y x,y", "polyline x,y x,y...", "text x,y <text>", "clip x,y x,y".
std::vector<std::string> PaintNative(TPaintBox& box);
// Paints only `clip` of it, as a window does after a Scroll.
std::vector<std::string> PaintNative(TPaintBox& box, const TRect& clip);
// Whole invalidations.
int NativeInvalidations(const TPaintBox& box);
// What was asked of the box since the last call, oldest first: "all",
// "rect x,y x,y", "scroll x,y x,y by dx".
std::vector<std::string> NativePaintRequests(TPaintBox& box);
std::string NativeAccessibleName(const TPaintBox& box);
std::string NativeAccessibleDescription(const TPaintBox& box);
// How many times the form was shown or brought to the front.
int NativeShows(const TForm& form);
