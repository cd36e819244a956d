/*
 * Translates a Qt key event into a virtual-key shortcut value, 0 when it makes none, and
 * separately recognises the keys that ask for a context menu, keeping no state.
 */
#include "vcl/qt/QtShortCut.h"

#include <QKeyEvent>

namespace {

// The virtual key of a Qt key: letters and digits have the same code in
// both, the function keys start at VK_F1.
unsigned short VirtualKeyOf(int key)
{
    constexpr unsigned short kVkF1 = 0x70;
    constexpr unsigned short kVkInsert = 0x2D;
    constexpr unsigned short kVkDelete = 0x2E;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned short>(key);
    // Qt's codes for these keys do not fit 16 bits, so they are mapped by offset: F5 gives 0x70 +
    // 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<unsigned short>(kVkF1 + (key - Qt::Key_F1));
    if (key == Qt::Key_Insert)
        return kVkInsert;
    if (key == Qt::Key_Delete)
        return kVkDelete;
    return 0;
}

}  // namespace

TShortCut QtShortCutOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Shift alone is not enough: Shift+F5 gives 0, Ctrl+Shift+F5 goes on.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return 0;
    const unsigned short key = VirtualKeyOf(event.key());
    if (key == 0)
        return 0;
    TShortCut flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags |= scCtrl;
    if (modifiers & Qt::AltModifier)
        flags |= scAlt;
    if (modifiers & Qt::ShiftModifier)
        flags |= scShift;
    return ShortCut(key, flags);
}

bool QtAsksForContextMenu(const QKeyEvent& event)
{
    // The comparisons below are exact, so the keypad flag must go first; Ctrl+Shift+F10 still does
    // not match.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}
