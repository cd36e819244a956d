/*
 * Draws through GDI on a borrowed device context, taking coordinates in 96-dpi units and scaling
 * them to the context's DPI. Pen, text colour and clipping live in the context itself, while the
 * fill colour waits in a member until a rectangle is filled. The constructor saves the context's
 * state and the destructor restores it, so changes last only as long as the canvas.
 */
#include "vcl/win32/Win32WSGraphics.h"

#include <algorithm>
#include <stdexcept>

#include "vcl/Graphics.h"

namespace {

// A geometric pen: the only kind that takes the ends and joins asked for
// at a width above one pixel.
HPEN MakePen(COLORREF color, int width)
{
    LOGBRUSH brush{BS_SOLID, color, 0};
    const DWORD shape = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER;
    return ExtCreatePen(shape | PS_SOLID, static_cast<DWORD>(width), &brush, 0, nullptr);
}

// A system colour from the system's table, which follows the user's
// scheme.
COLORREF Win32ColorOf(TColor color)
{
    // A system colour carries its GetSysColor index in the low byte; other colours keep their low
    // 24 bits.
    return IsSystemColor(color) ? GetSysColor(static_cast<int>(color & 0xFF)) : (color & 0xFFFFFF);
}

}  // namespace

TWin32WSCanvas::TWin32WSCanvas(HDC dc, UINT dpi, HFONT font, const RECT& clip)
    : dc_(dc), dpi_(dpi), clip_(clip), savedState_(SaveDC(dc)), brushColor_(Win32ColorOf(clWindow))
{
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    if (font)
        SelectObject(dc_, font);
    SetTextColor(dc_, Win32ColorOf(clWindowText));
}

TWin32WSCanvas::~TWin32WSCanvas()
{
    // Restoring comes first because it deselects the pen; GDI does not delete a pen still selected
    // into a context.
    RestoreDC(dc_, savedState_);
    if (pen_)
        DeleteObject(pen_);
}

void TWin32WSCanvas::SetPen(TColor color, TPenStyle /*style*/, int width)
{
    HPEN pen = MakePen(Win32ColorOf(color), std::max(1, Scaled(std::max(width, 1))));
    if (!pen)
        throw std::runtime_error("cannot make a pen: error " + std::to_string(GetLastError()));
    // The new pen replaces the old one in the context before the old one is deleted. A failed
    // creation throws earlier, leaving the current pen in use.
    SelectObject(dc_, pen);
    if (pen_)
        DeleteObject(pen_);
    pen_ = pen;
}

void TWin32WSCanvas::SetBrushColor(TColor color)
{
    brushColor_ = Win32ColorOf(color);
}

void TWin32WSCanvas::SetFontColor(TColor color)
{
    SetTextColor(dc_, Win32ColorOf(color));
}

void TWin32WSCanvas::FillRect(const TRect& rect)
{
    // Edges scale on their own, so rectangles side by side stay so.
    const RECT scaled{Scaled(rect.Left), Scaled(rect.Top), Scaled(rect.Right), Scaled(rect.Bottom)};
    SetDCBrushColor(dc_, brushColor_);
    ::FillRect(dc_, &scaled, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void TWin32WSCanvas::Polyline(const std::vector<TPoint>& points)
{
    std::vector<POINT> scaled;
    scaled.reserve(points.size());
    for (const TPoint& point : points)
        scaled.push_back({Scaled(point.X), Scaled(point.Y)});
    ::Polyline(dc_, scaled.data(), static_cast<int>(scaled.size()));
}

void TWin32WSCanvas::TextOut(int x, int y, const std::string& text)
{
    TextOutA(dc_, Scaled(x), Scaled(y), text.c_str(), static_cast<int>(text.size()));
}

TRect TWin32WSCanvas::ClipRect()
{
    // Every 96-dpi pixel the paint touches.
    const int dpi = static_cast<int>(dpi_);
    // Left and top round down, right and bottom up: at 144 dpi, pixels 10 to 20 become 6 to 14.
    return {clip_.left * 96 / dpi, clip_.top * 96 / dpi, (clip_.right * 96 + dpi - 1) / dpi,
            (clip_.bottom * 96 + dpi - 1) / dpi};
}

// The narrowing lasts until the canvas is destroyed, and ClipRect does not reflect it.
void TWin32WSCanvas::IntersectClipRect(const TRect& rect)
{
    ::IntersectClipRect(dc_, Scaled(rect.Left), Scaled(rect.Top), Scaled(rect.Right), Scaled(rect.Bottom));
}

TSize TWin32WSCanvas::TextExtent(const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return {Win32Unscale(size.cx, dpi_), Win32Unscale(size.cy, dpi_)};
}
