// The texts of a window as the tests and the outside probe compare them:
// its class name and its window text in UTF-8, whatever the system's code
// page, read through the wide calls.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

std::string Utf8(const std::wstring& wide);
std::wstring Wide(const std::string& utf8);

std::string ClassOf(HWND window);
std::string TextOf(HWND window);
