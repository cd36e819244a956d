// Modal message boxes captioned with the application title.
#pragma once

#include <string>

// Shows `text` with one OK button and waits until it is closed.
void ShowMessage(const std::string& text);
