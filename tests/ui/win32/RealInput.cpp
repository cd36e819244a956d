#include "RealInput.h"

#include <algorithm>
#include <utility>

#include "NativeTestSupport.h"
#include "WindowTestSupport.h"

namespace {

INPUT KeyInput(WORD key, bool up, bool extended)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// The thread's state of `key` flips its low bit on every press the thread
// takes from its queue: pressed and let go since `toggle`, the key is in
// the other toggle state and up.
bool TakenAndLetGo(WORD key, SHORT toggle)
{
    const SHORT state = GetKeyState(key);
    return (state & 1) != (toggle & 1) && state >= 0;
}

// Under Wine a focus event of the X server that comes in late can take
// the form out of the foreground for a moment, and keys sent then reach
// no window: the form holding the focus is put in front again first.
void KeepInFront()
{
    HWND focus = GetFocus();
    HWND form = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
    if (!form || GetForegroundWindow() == form)
        return;
    SetForegroundWindow(form);
    WaitUntil([form] { return GetForegroundWindow() == form; }, 2000);
    SetFocus(focus);
    Settle();
}

}  // namespace

void SendAndWait(std::vector<INPUT> inputs, const Keys& keys)
{
    KeepInFront();
    std::vector<std::pair<WORD, SHORT>> toggles;
    for (WORD modifier : keys.modifiers) {
        toggles.emplace_back(modifier, GetKeyState(modifier));
        inputs.push_back(KeyInput(modifier, false, false));
    }
    toggles.emplace_back(keys.key, GetKeyState(keys.key));
    inputs.push_back(KeyInput(keys.key, false, keys.extended));
    inputs.push_back(KeyInput(keys.key, true, keys.extended));
    for (auto modifier = keys.modifiers.rbegin(); modifier != keys.modifiers.rend(); ++modifier)
        inputs.push_back(KeyInput(*modifier, true, false));
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    const bool taken = WaitUntil(
        [&toggles] {
            return std::all_of(toggles.begin(), toggles.end(),
                               [](const auto& key) { return TakenAndLetGo(key.first, key.second); });
        },
        5000);
    ASSERT_TRUE(taken) << "the window never took the keys sent";
    Settle();
}

void Press(const Keys& keys)
{
    SendAndWait({}, keys);
}

// A key nobody uses follows the mouse's input, to know when the thread
// has taken it.
void Wheel(HWND window, bool up)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = static_cast<DWORD>(up ? WHEEL_DELTA : -WHEEL_DELTA);
    SendAndWait({input}, {VK_F24, {}});
}

// Under Wine the X server's focus events come in a little later and may
// move the focus again; they are waited for.
void FocusOn(const TForm& form, HWND control)
{
    HWND window = Native(form);
    SetForegroundWindow(window);
    WaitUntil([window] { return GetForegroundWindow() == window; }, 2000);
    WaitUntil([] { return false; }, 50);
    SetFocus(control);
    WaitUntil([] { return false; }, 50);
    if (GetFocus() != control) {
        SetFocus(control);
        Settle();
    }
    ASSERT_EQ(GetFocus(), control) << "the focus could not be put on the control";
}

void ClickAt(POINT where, bool right)
{
    SetCursorPos(where.x, where.y);
    std::vector<INPUT> inputs(2);
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendAndWait(inputs, {VK_F24, {}});
}
