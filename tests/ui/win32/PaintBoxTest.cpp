// What a paint box draws, read back from the screen: filled rectangles,
// lines of a pen's width, dashes and dots drawn as strokes apart (as the
// graph draws them) with their gaps, text in the
// font's colour, each where the 96-dpi coordinates scaled to the window's
// DPI put it (the tests run at 96 and at 144 dpi). Invalidate paints once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "ScreenPixels.h"
#include "WindowTestSupport.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Graphics.h"

namespace {

const TColor kRed = RGB(255, 0, 0);
const TColor kBlue = RGB(0, 0, 255);
const TColor kGreen = RGB(0, 128, 0);
const TColor kPurple = RGB(128, 0, 128);
const TColor kTextColor = RGB(160, 0, 0);

struct PaintedForm {
    explicit PaintedForm(std::function<void(TCanvas&)> drawing) : draw(std::move(drawing))
    {
        form.ClientWidth = 240;
        form.ClientHeight = 160;
        box = new TPaintBox(&form);
        box->Parent = &form;
        box->SetBounds(10, 10, 200, 130);
        box->OnPaint = [this] {
            ++paints;
            draw(box->Canvas());
        };
        ShowAndSettle(form);
    }

    int Scaled(int value) const { return Win32Scale(value, Win32WindowDpi(Native(*box))); }
    Pixels Shown() const { return ScreenPixelsOf(Native(*box)); }

    TForm form;
    TPaintBox* box = nullptr;
    std::function<void(TCanvas&)> draw;
    int paints = 0;
};

// The screen's 0x00RRGGBB of a colour.
uint32_t OnScreen(TColor color)
{
    const COLORREF value = IsSystemColor(color) ? GetSysColor(static_cast<int>(color & 0xFF)) : color;
    return (GetRValue(value) << 16) | (GetGValue(value) << 8) | GetBValue(value);
}

uint32_t At(const Pixels& pixels, int x, int y)
{
    return pixels.bits[static_cast<size_t>(y * pixels.width + x)] & 0xFFFFFF;
}

void Line(TCanvas& canvas, TColor color, int width, std::vector<TPoint> points)
{
    canvas.Pen.Color = color;
    canvas.Pen.Width = width;
    canvas.Polyline(points);
}

// One stroke `on` pen widths long every `on + off` widths along y from x
// `from` to `to`.
void Dashes(TCanvas& canvas, TColor color, int width, int y, int from, int to, int on, int off)
{
    for (int x = from; x < to; x += (on + off) * width)
        Line(canvas, color, width, {{x, y}, {std::min(x + on * width, to), y}});
}

// The picture: a window-coloured ground, a red rectangle, and three lines
// 2 pixels wide from x 10 to 190: solid blue at y 20 (from x 50), green
// dashes of 4 widths with gaps of 2 at y 50, purple dots of 1 width with
// gaps of 2 at y 70; text at 120,85, whose extent goes
// to `textExtent`.
std::function<void(TCanvas&)> Picture(TSize& textExtent)
{
    return [&textExtent](TCanvas& canvas) {
        canvas.Brush.Color = clWindow;
        canvas.FillRect({0, 0, 200, 130});
        canvas.Brush.Color = kRed;
        canvas.FillRect({10, 10, 40, 30});
        Line(canvas, kBlue, 2, {{50, 20}, {190, 20}});
        Dashes(canvas, kGreen, 2, 50, 10, 190, 4, 2);
        Dashes(canvas, kPurple, 2, 70, 10, 190, 1, 2);
        canvas.Font.Color = kTextColor;
        canvas.TextOut(120, 85, "Vantrel");
        textExtent = canvas.TextExtent("Vantrel");
    };
}

// The runs of `color` and of other colours along row `y` from x `from` to
// `to`, as lengths, starting with the first run of `color`.
std::vector<int> Runs(const Pixels& pixels, int y, int from, int to, uint32_t color)
{
    std::vector<int> runs;
    bool inColor = false;
    for (int x = from; x < to; ++x) {
        const bool here = At(pixels, x, y) == color;
        if (runs.empty() && !here)
            continue;
        if (runs.empty() || here != inColor) {
            runs.push_back(0);
            inColor = here;
        }
        ++runs.back();
    }
    return runs;
}

// The rows of column `x` in `color`.
std::vector<int> RowsIn(const Pixels& pixels, int x, uint32_t color)
{
    std::vector<int> rows;
    for (int y = 0; y < pixels.height; ++y) {
        if (At(pixels, x, y) == color)
            rows.push_back(y);
    }
    return rows;
}

std::string Joined(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

TEST(PaintBoxTest, RectanglesAndSolidLinesLandWhereTheScaledCoordinatesSay)
{
    TSize textExtent;
    const PaintedForm window(Picture(textExtent));
    std::printf("drawn at %u dpi\n", Win32WindowDpi(Native(*window.box)));
    const Pixels shown = window.Shown();
    const auto s = [&window](int value) { return window.Scaled(value); };
    ASSERT_EQ(shown.width, s(200));
    ASSERT_EQ(shown.height, s(130));
    EXPECT_EQ(At(shown, s(5), s(5)), OnScreen(clWindow));

    size_t red = 0;
    for (uint32_t pixel : shown.bits)
        red += (pixel & 0xFFFFFF) == OnScreen(kRed);
    EXPECT_EQ(red, static_cast<size_t>((s(40) - s(10)) * (s(30) - s(10)))) << "red pixels";
    EXPECT_EQ(At(shown, s(10), s(10)), OnScreen(kRed)) << "the rectangle's top left";
    EXPECT_EQ(At(shown, s(40) - 1, s(30) - 1), OnScreen(kRed)) << "its bottom right";

    // As wide as the pen, across y 20.
    const std::vector<int> rows = RowsIn(shown, s(120), OnScreen(kBlue));
    ASSERT_EQ(static_cast<int>(rows.size()), s(2)) << "rows " << Joined(rows);
    EXPECT_EQ(rows.back() - rows.front() + 1, s(2)) << "rows " << Joined(rows);
    EXPECT_LE(rows.front(), s(20));
    EXPECT_GE(rows.back() + 1, s(20));
    // From x 50 to 190.
    const std::vector<int> along = Runs(shown, rows.front(), 0, shown.width, OnScreen(kBlue));
    ASSERT_FALSE(along.empty());
    EXPECT_EQ(along.size(), 2u) << "one run of blue, then the ground: " << Joined(along);
    EXPECT_NEAR(along.front(), s(190) - s(50), 1);
    EXPECT_EQ(At(shown, s(50) - 2, rows.front()), OnScreen(clWindow));
}

TEST(PaintBoxTest, DashesAndDotsShowTheirGaps)
{
    TSize textExtent;
    const PaintedForm window(Picture(textExtent));
    const Pixels shown = window.Shown();
    const int width = window.Scaled(2);
    struct Case {
        const char* name;
        TColor color;
        int y;
        int on;  // in pen widths
        int off;
    };
    const Case cases[] = {{"dashes", kGreen, 50, 4, 2}, {"dots", kPurple, 70, 1, 2}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<int> rows = RowsIn(shown, window.Scaled(10) + 1, OnScreen(test.color));
        ASSERT_FALSE(rows.empty()) << "no line at its start";
        const std::vector<int> runs =
            Runs(shown, rows.front(), window.Scaled(10), window.Scaled(190), OnScreen(test.color));
        ASSERT_GE(runs.size(), 10u) << "runs " << Joined(runs);
        // The last run may be cut short by the line's end.
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            const int wanted = (i % 2 == 0 ? test.on : test.off) * width;
            EXPECT_NEAR(runs[i], wanted, 1) << "run " << i << " of " << Joined(runs);
        }
    }
}

TEST(PaintBoxTest, TextIsDrawnInTheFontsColourWithinItsExtent)
{
    TSize textExtent;
    const PaintedForm window(Picture(textExtent));
    const Pixels shown = window.Shown();
    const auto s = [&window](int value) { return window.Scaled(value); };
    ASSERT_GT(textExtent.cx, 0);
    ASSERT_GT(textExtent.cy, 0);
    const int right = s(120 + textExtent.cx);
    const int bottom = s(85 + textExtent.cy);
    size_t inside = 0;
    size_t outside = 0;
    for (int y = s(85) - 2; y < std::min(bottom + 2, shown.height); ++y) {
        for (int x = s(120) - 2; x < shown.width; ++x) {
            if (At(shown, x, y) != OnScreen(kTextColor))
                continue;
            const bool within = x >= s(120) && x < right + 1 && y >= s(85) && y < bottom + 1;
            (within ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 20u) << "pixels of the text";
    EXPECT_EQ(outside, 0u) << "pixels of the text's colour outside its extent";
}

TEST(PaintBoxTest, InvalidatePaintsOnceAndShowsTheNewPicture)
{
    TColor fill = kRed;
    PaintedForm window([&fill](TCanvas& canvas) {
        canvas.Brush.Color = fill;
        canvas.FillRect({0, 0, 200, 130});
    });
    const int before = window.paints;
    Settle();
    EXPECT_EQ(window.paints, before) << "it paints when nothing asked it to";
    fill = kBlue;
    for (int i = 0; i < 3; ++i)
        window.box->Invalidate();
    Settle();
    EXPECT_EQ(window.paints, before + 1);
    EXPECT_EQ(At(window.Shown(), window.Scaled(100), window.Scaled(60)), OnScreen(kBlue));
}

}  // namespace
