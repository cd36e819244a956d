// What assistive tools are told about a window beyond what its class
// tells: a name and a description set by dynamic annotation (oleacc's
// IAccPropServices), the documented way to name a control whose proxy
// finds no name of its own (a list box is named after a label before it,
// and ours have none).
#pragma once

#include <string>

#include "vcl/win32/Win32Windows.h"

// The name of `window`'s client object; false where the system keeps no
// annotations (Wine's oleacc answers E_NOTIMPL).
bool Win32AnnotateName(HWND window, const std::string& name);
// What assistive tools read out of the object beyond its name.
bool Win32AnnotateDescription(HWND window, const std::string& description);
// Drops the annotations before the window goes, so that a window made
// later with the same handle does not inherit them.
void Win32ClearAnnotations(HWND window);
// Tells assistive tools that the name (the text) of item `row` of the
// list `window` changed; they read it again if they are on it.
void Win32TellItemRenamed(HWND window, int row);
