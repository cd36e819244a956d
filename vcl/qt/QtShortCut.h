// Qt's keys as the class library's short cuts (vcl/ShortCut.h).
#pragma once

#include "vcl/ShortCut.h"

class QKeyEvent;

// The short cut a key with Ctrl or Alt makes; 0 for a key without them or
// one no short cut names.
TShortCut QtShortCutOf(const QKeyEvent& event);

// The Menu key and Shift+F10, which open the focused control's menu.
bool QtAsksForContextMenu(const QKeyEvent& event);
