// A paint box on Qt as it is on screen, at the scale QT_SCALE_FACTOR gives
// (CTest runs it at 1, 1.5 and 2): rectangles filled and lines drawn where
// the program put them in 96-dpi pixels, both ends of a line included,
// scaled as the rest of the window; dashes and dots drawn as strokes
// apart, as the graph draws them, leave gaps;
// system colours come from the palette, a dark one too; text is drawn
// within its extent. Asking for many repaints gives one; a screen reader
// reads the box's name and description.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "WindowTestSupport.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kBlue = RGB(0, 0, 255);
constexpr TColor kGreen = RGB(0, 128, 0);
constexpr TColor kPurple = RGB(128, 0, 128);

// Where the box is in the form, and what it draws, in 96-dpi pixels.
constexpr int kBoxLeft = 10;
constexpr int kBoxTop = 10;
const TRect kRedRect = {20, 20, 60, 50};
constexpr int kSolidY = 70;  // a blue line 2 wide across
constexpr int kDashY = 80;   // green dashes 1 wide across, 4 long every 7
constexpr int kDotY = 90;    // purple dots 1 wide across, 1 long every 4
constexpr int kLineFrom = 10;
constexpr int kLineTo = 150;
constexpr int kTextX = 100;
constexpr int kTextY = 20;
const char kText[] = "MMMM";

const struct {
    const char* name;
    TColor color;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
} kSystemColors[] = {
    {"clWindow", clWindow, QPalette::Active, QPalette::Base},
    {"clWindowText", clWindowText, QPalette::Active, QPalette::Text},
    {"clHighlight", clHighlight, QPalette::Active, QPalette::Highlight},
    {"clBtnFace", clBtnFace, QPalette::Active, QPalette::Window},
    {"clGrayText", clGrayText, QPalette::Disabled, QPalette::Text},
};

// The scale the environment asks of Qt.
double AskedScale()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

class QtPaintBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.ClientWidth = 200;
        form.ClientHeight = 140;
        box = new TPaintBox(&form);
        box->Parent = &form;
        box->SetBounds(kBoxLeft, kBoxTop, 170, 120);
        box->OnPaint = [this] { Draw(box->Canvas()); };
        ShowAndSettle(form);
    }

    void Draw(TCanvas& canvas)
    {
        ++paints;
        canvas.Brush.Color = clWindow;
        canvas.FillRect({0, 0, 170, 120});
        canvas.Brush.Color = kRed;
        canvas.FillRect(kRedRect);
        // Small squares of the system colours along the bottom.
        int left = 0;
        for (const auto& system : kSystemColors) {
            canvas.Brush.Color = system.color;
            canvas.FillRect({left, 110, left + 10, 120});
            left += 10;
        }
        canvas.Pen = {kBlue, psSolid, 2};
        canvas.Polyline({{kLineFrom, kSolidY}, {kLineTo, kSolidY}});
        canvas.Pen = {kGreen, psSolid, 1};
        for (int x = kLineFrom; x < kLineTo; x += 7) {
            canvas.MoveTo(x, kDashY);
            canvas.LineTo(std::min(x + 4, kLineTo), kDashY);
        }
        canvas.Pen = {kPurple, psSolid, 1};
        for (int x = kLineFrom; x < kLineTo; x += 4)
            canvas.Polyline({{x, kDotY}, {std::min(x + 1, kLineTo), kDotY}});
        canvas.Font.Color = kBlue;
        canvas.TextOut(kTextX, kTextY, kText);
        textExtent = canvas.TextExtent(kText);
    }

    // The window's pixels, and its scale.
    void Grab()
    {
        QWindow* window = QtWidgetOf(form)->windowHandle();
        ASSERT_NE(window, nullptr);
        scale = window->devicePixelRatio();
        // Drawn as on screen, at its scale: the offscreen platform's own
        // grab of a window takes its size in screen pixels for one in
        // 96-dpi pixels.
        shown = QtWidgetOf(form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
    }

    // The colour on screen of the device pixel that starts at (x, y) in
    // 96-dpi pixels of the box, shifted by (dx, dy) device pixels.
    QColor At(int x, int y, int dx = 0, int dy = 0) const
    {
        const int deviceX = static_cast<int>(std::lround((kBoxLeft + x) * scale)) + dx;
        const int deviceY = static_cast<int>(std::lround((kBoxTop + y) * scale)) + dy;
        return shown.pixelColor(deviceX, deviceY);
    }

    // The pixels along a line, one per device pixel, as "on"/"off".
    std::vector<bool> Along(int y, const QColor& color) const
    {
        std::vector<bool> pixels;
        const int from = static_cast<int>(std::lround((kBoxLeft + kLineFrom) * scale));
        const int to = static_cast<int>(std::lround((kBoxLeft + kLineTo) * scale));
        const int row = static_cast<int>(std::lround((kBoxTop + y) * scale));
        for (int x = from; x < to; ++x)
            pixels.push_back(shown.pixelColor(x, row) == color);
        return pixels;
    }

    TForm form;
    TPaintBox* box = nullptr;
    int paints = 0;
    TSize textExtent;
    double scale = 0;
    QImage shown;
};

std::string Name(const QColor& color)
{
    return color.name().toStdString();
}

TEST_F(QtPaintBoxTest, TheWindowRunsAtTheScaleAsked)
{
    Grab();
    EXPECT_DOUBLE_EQ(scale, AskedScale());
    EXPECT_EQ(shown.width(), static_cast<int>(std::lround(200 * scale)));
}

TEST_F(QtPaintBoxTest, AFilledRectangleCoversItsPixelsAndNotItsRightAndBottomEdges)
{
    Grab();
    const QColor red(255, 0, 0);
    const QColor window = QtWidgetOf(form)->palette().color(QPalette::Base);
    const struct {
        const char* where;
        int x, y, dx, dy;
        QColor color;
    } points[] = {
        {"top left", kRedRect.Left, kRedRect.Top, 0, 0, red},
        {"middle", 40, 35, 0, 0, red},
        {"last device pixel inside", kRedRect.Right, kRedRect.Bottom, -1, -1, red},
        {"right of it", kRedRect.Right, 35, 0, 0, window},
        {"under it", 40, kRedRect.Bottom, 0, 0, window},
        {"left of it", kRedRect.Left, 35, -1, 0, window},
        {"above it", 40, kRedRect.Top, 0, -1, window},
    };
    for (const auto& p : points)
        EXPECT_EQ(Name(At(p.x, p.y, p.dx, p.dy)), Name(p.color)) << p.where;
}

// A dark palette set while the window is open, as a desktop switching its
// theme sets it, gives its own colours at the next paint.
TEST_F(QtPaintBoxTest, SystemColoursComeFromThePaletteLightOrDark)
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xA0));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    for (const bool darkPalette : {false, true}) {
        SCOPED_TRACE(darkPalette ? "dark" : "the default palette");
        if (darkPalette)
            QtWidgetOf(form)->setPalette(dark);
        Settle();
        Grab();
        const QPalette& palette = QtWidgetOf(*box)->palette();
        int left = 5;
        for (const auto& system : kSystemColors) {
            EXPECT_EQ(Name(At(left, 115)), Name(palette.color(system.group, system.role))) << system.name;
            left += 10;
        }
        if (darkPalette) {
            EXPECT_EQ(Name(At(5, 115)), "#202020") << "clWindow";
            EXPECT_EQ(Name(At(15, 115)), "#e0e0e0") << "clWindowText";
        }
    }
}

TEST_F(QtPaintBoxTest, ASolidLineIsUnbrokenAndDashesAndDotsLeaveGaps)
{
    Grab();
    const struct {
        const char* pen;
        int y;
        QColor color;
        bool gaps;
    } lines[] = {
        {"solid", kSolidY, QColor(0, 0, 255), false},
        {"dash", kDashY, QColor(0, 128, 0), true},
        {"dot", kDotY, QColor(128, 0, 128), true},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.pen);
        const std::vector<bool> pixels = Along(line.y, line.color);
        int on = 0, runs = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            on += pixels[i];
            runs += pixels[i] && (i == 0 || !pixels[i - 1]);
        }
        if (line.gaps) {
            EXPECT_GT(runs, 10) << "dashes along " << pixels.size() << " pixels";
            EXPECT_GT(on, static_cast<int>(pixels.size()) / 5);
            EXPECT_LT(on, static_cast<int>(pixels.size()) * 4 / 5);
        } else {
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(on, static_cast<int>(pixels.size()));
        }
    }
    // The solid pen is 2 wide, scaled: that many screen pixels together
    // across the line, and nothing else near it.
    const int wide = static_cast<int>(std::lround(2 * scale));
    std::string across;
    for (int dy = -wide - 2; dy <= wide + 1; ++dy)
        across += At(75, kSolidY, 0, dy) == QColor(0, 0, 255) ? '#' : '.';
    EXPECT_NE(across.find(std::string(static_cast<size_t>(wide), '#')), std::string::npos) << across;
    EXPECT_EQ(std::count(across.begin(), across.end(), '#'), wide) << across;
    // Both ends are drawn.
    EXPECT_EQ(Name(At(kLineFrom, kSolidY)), Name(QColor(0, 0, 255)));
    EXPECT_EQ(Name(At(kLineTo, kSolidY)), Name(QColor(0, 0, 255)));
}

// The glyphs' edges are smoothed: what is drawn is what differs from the
// background, and the font's colour is in the glyphs' cores.
TEST_F(QtPaintBoxTest, TextIsDrawnInItsColourWithinItsExtent)
{
    Grab();
    ASSERT_GT(textExtent.cx, 10);
    ASSERT_GT(textExtent.cy, 5);
    const QColor background = QtWidgetOf(form)->palette().color(QPalette::Base);
    int inside = 0, outside = 0, blue = 0;
    for (int y = kTextY - 10; y < kTextY + textExtent.cy + 10; ++y) {
        for (int x = kTextX - 10; x < kTextX + textExtent.cx + 10; ++x) {
            const bool within =
                x >= kTextX && x < kTextX + textExtent.cx && y >= kTextY && y < kTextY + textExtent.cy;
            const QColor color = At(x, y);
            const bool drawn = color != background;
            inside += within && drawn;
            outside += !within && drawn;
            blue += color.blue() > color.red() + 100 && color.blue() > color.green() + 100;
        }
    }
    EXPECT_GT(inside, textExtent.cx) << "the text's pixels";
    EXPECT_EQ(outside, 0);
    EXPECT_GT(blue, 0) << "pixels in the font's colour";
}

TEST_F(QtPaintBoxTest, ManyRequestsToRepaintGiveOnePaint)
{
    paints = 0;
    for (int i = 0; i < 5; ++i)
        box->Invalidate();
    EXPECT_EQ(paints, 0) << "painted at once";
    Settle();
    EXPECT_EQ(paints, 1);
    Settle();
    EXPECT_EQ(paints, 1);
}

TEST_F(QtPaintBoxTest, AScreenReaderReadsTheBoxsNameAndDescription)
{
    box->AccessibleName = "Traffic of eth0";
    box->AccessibleDescription = "Received: now 1.23 MB/s";
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(QtWidgetOf(*box));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Traffic of eth0");
    EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), "Received: now 1.23 MB/s");
    EXPECT_EQ(QtWidgetOf(*box)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
