// Colours and the canvas a paint box draws on.
#pragma once

#include <string>
#include <vector>

#include "vcl/WidgetSet.h"

// windows.h defines RGB as a macro giving the same value; it is replaced
// by this function, which is typed and works where the macro is not seen.
#ifdef RGB
#undef RGB
#endif
constexpr TColor RGB(unsigned red, unsigned green, unsigned blue)
{
    return red | green << 8 | blue << 16;
}

// The system's colours, by their index in the system's colour table; each
// backend takes them from its palette, so a dark one stays readable.
constexpr TColor clSystemColor = 0xFF000000u;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clGrayText = clSystemColor | 17;

constexpr bool IsSystemColor(TColor color)
{
    return (color & clSystemColor) == clSystemColor;
}

struct TPen {
    TColor Color = clWindowText;
    TPenStyle Style = psSolid;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWindow;
};

struct TCanvasFont {
    TColor Color = clWindowText;
};

// Draws with the pen, brush and font as they are at each call. It exists
// only while its paint box paints.
class TCanvas {
public:
    explicit TCanvas(TWSCanvas& native) : native_(native) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TCanvasFont Font;

    void MoveTo(int x, int y) { penPosition_ = {x, y}; }
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void FillRect(const TRect& rect);
    void TextOut(int x, int y, const std::string& text);
    TSize TextExtent(const std::string& text);
    // The part of the box this paint draws: nothing outside it shows.
    TRect ClipRect() const { return native_.ClipRect(); }
    // Draws nothing outside `rect` for the rest of the paint.
    void IntersectClipRect(const TRect& rect) { native_.IntersectClipRect(rect); }

private:
    TWSCanvas& native_;
    TPoint penPosition_;
};
