/*
 * Writes a short cut as text, modifiers in a fixed order: 0x4043 gives "Ctrl+C". A key outside 0-9
 * and A-Z gives an empty text, modifiers or not.
 */
#include "vcl/ShortCut.h"

std::string ShortCutToText(TShortCut shortCut)
{
    const unsigned key = shortCut & 0xFFu;
    if (key == 0)
        return "";
    std::string text;
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    if (shortCut & scShift)
        text += "Shift+";
    const bool printable = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
    return printable ? text + static_cast<char>(key) : "";
}
