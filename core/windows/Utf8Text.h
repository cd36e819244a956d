// The system's wide (UTF-16) texts and ours (UTF-8), both ways.
#pragma once

#include <cstddef>
#include <string>

std::wstring WideOf(const std::string& utf8);
// `length` wide characters of `wide`.
std::string Utf8Of(const wchar_t* wide, size_t length);
// A zero-ended wide text.
std::string Utf8Of(const wchar_t* wide);
