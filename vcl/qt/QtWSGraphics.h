// The canvas of a paint box on Qt: the class library's drawing calls on a
// QPainter over the box, in the box's own coordinates, which Qt scales to
// the screen as it scales every widget.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

#include <string>
#include <vector>

#include "vcl/WidgetSet.h"

class QPainter;

// A colour of the class library: a system colour from the palette, or the
// RGB value itself.
QColor QtColor(TColor color, const QPalette& palette);
// The pixels from (Left, Top) to just before (Right, Bottom).
QRect QtRect(const TRect& rect);

class TQtWSCanvas : public TWSCanvas {
public:
    // Draws with `painter` in the colours of `palette`; the paint draws
    // `clip`.
    TQtWSCanvas(QPainter& painter, const QPalette& palette, const QRect& clip);

    void SetPen(TColor color, TPenStyle style, int width) override;
    void SetBrushColor(TColor color) override;
    void SetFontColor(TColor color) override;
    void FillRect(const TRect& rect) override;
    void Polyline(const std::vector<TPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;
    TSize TextExtent(const std::string& text) override;
    TRect ClipRect() override;
    void IntersectClipRect(const TRect& rect) override;

private:
    QPainter& painter_;
    const QPalette& palette_;
    QRect clip_;
    QColor brushColor_;
    QColor fontColor_;
};
