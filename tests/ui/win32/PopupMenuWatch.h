// A person at an open popup menu: the watch notes each menu of this thread
// that opens, then acts on it from inside the menu's own loop, with input
// sent as a person gives it (the menu takes it from there).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/win32/Win32Windows.h"

struct ShownMenu {
    // The items' texts as shown ("Copy\tCtrl+C"), "-" for a separator, and
    // " (greyed)" after an item that cannot be chosen.
    std::vector<std::string> entries;
    RECT frame{};  // on the screen
};

class PopupMenuWatch {
public:
    // What to do with the open menu: at once, without waiting (the menu
    // takes the input only once the watch returns to its loop).
    using Action = std::function<void(HWND menuWindow, HMENU menu)>;
    explicit PopupMenuWatch(Action act);
    ~PopupMenuWatch();
    PopupMenuWatch(const PopupMenuWatch&) = delete;
    PopupMenuWatch& operator=(const PopupMenuWatch&) = delete;

    const std::vector<ShownMenu>& seen() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Actions: Escape, and a click in the middle of item `index`.
PopupMenuWatch::Action CloseWithEscape();
PopupMenuWatch::Action ClickItem(int index);

// The ways a person asks for the menu of a control that has the focus.
enum class Opening { RightClick, MenuKey, ShiftF10 };

struct OpeningCase {
    Opening way;
    const char* name;
};

extern const OpeningCase kOpenings[3];

// Puts the focus on `control` of `form` and asks for its menu the way
// given, a right-click at `clickAt` on the screen; returns once the input
// is taken, the menu having closed.
void AskForMenu(const TForm& form, HWND control, Opening way, POINT clickAt);
