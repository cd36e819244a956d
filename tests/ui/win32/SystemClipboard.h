// The clipboard as another program reads and fills it, through the
// system's calls alone.
#pragma once

#include <string>

// What the clipboard holds as Unicode text; "(none)" when it holds no
// text.
std::wstring UnicodeOnTheClipboard();

// Puts Unicode text on the clipboard.
void PutUnicode(const std::wstring& text);
