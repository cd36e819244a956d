// Input as a person gives it: keys and the mouse go in through SendInput,
// the system's input path, to whatever has the focus or lies under the
// pointer, and the message loop of the class library takes them from there.
#pragma once

#include <vector>

#include "vcl/Forms.h"
#include "vcl/win32/Win32Windows.h"

// A key pressed and let go, with the modifiers held around it; an extended
// key is the keypad's Enter beside the main one.
struct Keys {
    WORD key;
    std::vector<WORD> modifiers;
    bool extended = false;
};

// Sends `inputs`, then `keys` pressed and let go, and handles messages
// until the thread has taken all of them (also from inside a modal loop
// the input opened, such as a menu's).
void SendAndWait(std::vector<INPUT> inputs, const Keys& keys);

void Press(const Keys& keys);

// One notch of the wheel (up: away from the user) with the pointer over
// `window`'s middle.
void Wheel(HWND window, bool up);

// The form in front, its keyboard focus on `control`.
void FocusOn(const TForm& form, HWND control);

// A click of the left or right button with the pointer at `where` on the
// screen.
void ClickAt(POINT where, bool right);
