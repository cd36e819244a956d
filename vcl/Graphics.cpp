/*
 * Passes drawing to the native canvas, handing over the current pen, brush or font colour just
 * before it is used, since these are plain fields that report no change. Polyline leaves the pen
 * position alone.
 */
#include "vcl/Graphics.h"

void TCanvas::LineTo(int x, int y)
{
    Polyline({penPosition_, {x, y}});
    penPosition_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.size() < 2)
        return;
    native_.SetPen(Pen.Color, Pen.Style, Pen.Width);
    native_.Polyline(points);
}

void TCanvas::FillRect(const TRect& rect)
{
    native_.SetBrushColor(Brush.Color);
    native_.FillRect(rect);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    native_.SetFontColor(Font.Color);
    native_.TextOut(x, y, text);
}

TSize TCanvas::TextExtent(const std::string& text)
{
    return native_.TextExtent(text);
}
