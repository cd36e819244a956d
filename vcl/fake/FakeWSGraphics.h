// The fake canvas, which writes each drawing call down instead of drawing,
// and the way it writes points and rectangles.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "vcl/WidgetSet.h"
#include "vcl/fake/FakeWidgetSet.h"

// "x,y".
std::string FakePointText(TPoint point);
// "left,top right,bottom".
std::string FakeRectText(const TRect& r);

// Writes each drawing call as a line of text.
class TFakeWSCanvas : public TWSCanvas {
public:
    void SetPen(TColor color, TPenStyle style, int width) override
    {
        // The style's value is the index here, so a new pen style needs its word at the matching
        // position.
        static const char* const kStyles[] = {"solid"};
        Note("pen " + Hex(color) + " " + kStyles[style] + " " + std::to_string(width));
    }
    void SetBrushColor(TColor color) override { Note("brush " + Hex(color)); }
    void SetFontColor(TColor color) override { Note("font " + Hex(color)); }
    void FillRect(const TRect& r) override { Note("fill " + FakeRectText(r)); }
    void Polyline(const std::vector<TPoint>& points) override
    {
        // The points 0,0 and 5,3 give "polyline 0,0 5,3"; an empty list gives just "polyline".
        std::string line = "polyline";
        for (const TPoint& point : points)
            line += " " + FakePointText(point);
        Note(line);
    }
    void TextOut(int x, int y, const std::string& text) override
    {
        Note("text " + FakePointText({x, y}) + " " + text);
    }
    TSize TextExtent(const std::string& text) override
    {
        // Counts bytes, not glyphs: "abc" measures 18 by 13, and a character stored as two bytes
        // is 12 wide. Empty text has no width but keeps the line height.
        return {FakeScreen::kCharWidth * static_cast<int>(text.size()), FakeScreen::kTextHeight};
    }
    TRect ClipRect() override { return clip; }
    // Only noted: ClipRect goes on returning the clip that was set from outside.
    void IntersectClipRect(const TRect& r) override { Note("clip " + FakeRectText(r)); }
    // Set by whoever creates the canvas, before painting begins.
    TRect clip;
    std::vector<std::string> calls;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
    static std::string Hex(TColor color)
    {
        char text[16];
        // Pads with zeros to eight digits, so 255 becomes "000000ff". The buffer has room for
        // these and the terminator.
        std::snprintf(text, sizeof text, "%08x", color);
        return text;
    }
};
