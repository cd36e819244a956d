// Short cuts: a key with its modifiers, as menu items name them and the
// backends read them from a key press.
#pragma once

#include <string>

// A key with its modifiers: the virtual key code ('C' for the C key) and
// the sc* flags.
using TShortCut = unsigned short;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

constexpr TShortCut ShortCut(unsigned short key, TShortCut modifiers)
{
    return static_cast<TShortCut>(key | modifiers);
}

// "Ctrl+C"; empty for no short cut.
std::string ShortCutToText(TShortCut shortCut);
