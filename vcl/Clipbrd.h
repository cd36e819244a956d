// The system's clipboard, for plain text.
#pragma once

#include <string>

#include "vcl/WidgetSet.h"

class TClipboard {
public:
    explicit TClipboard(TWSApplication& widgetSet) : widgetSet_(widgetSet) {}
    // Lines apart by '\n'; each platform gets them its own way.
    void SetAsText(const std::string& text) { widgetSet_.SetClipboardText(text); }
    std::string AsText() const { return widgetSet_.ClipboardText(); }

private:
    TWSApplication& widgetSet_;
};

// The clipboard of the application object.
TClipboard Clipboard();
