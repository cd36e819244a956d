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
    // Runs while a box is "open", as the user's answer would come later.
    std::function<void()> whileBoxOpen;
    // Height of the tab row of a page control.
    static constexpr int kTabHeight = 20;
};

// The one screen the fake objects report to; set by the test fixture.
FakeScreen& Screen();

class TForm;
class TListBox;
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
