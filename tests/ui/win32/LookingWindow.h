// A hidden window on the test's thread that gets a timer every few
// milliseconds even inside a modal loop (a message box's, a menu's): how a
// test looks at what the loop shows and answers it from inside.
#pragma once

#include <windows.h>

// The timer's id in WM_TIMER's wParam.
constexpr UINT_PTR kLookTimer = 1;

// A message-only window of the class `className` (registered the first
// time) whose messages go to `proc`, with `state` in its GWLP_USERDATA and
// the look timer started. Throws std::runtime_error if it cannot be made.
HWND MakeLookingWindow(const wchar_t* className, WNDPROC proc, void* state);
// Takes the state away first, so no message reaches it while it goes.
void EndLookingWindow(HWND window);

// The state a looking window was made with, or null.
template <class State>
State* LookingState(HWND window)
{
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
