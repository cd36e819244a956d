/*
 * Turns the class library's colours, rectangles and drawing calls into Qt's. The pen and the
 * narrowed clip live in the painter; brush and font colours wait in the canvas until FillRect or
 * TextOut uses them, so they are set first. Painter and palette are held by reference and must
 * outlive the canvas.
 */
#include "vcl/qt/QtWSGraphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <algorithm>

#include "vcl/Graphics.h"
#include "vcl/qt/QtWSControls.h"

QColor QtColor(TColor color, const QPalette& palette)
{
    // Red is the lowest byte: 0x0000FF gives QColor(255, 0, 0).
    if (!IsSystemColor(color))
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clBtnFace:
        return palette.color(QPalette::Window);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clWindowText:
    default:
        return palette.color(QPalette::Text);
    }
}

QRect QtRect(const TRect& rect)
{
    // QRect takes a size: Left 2 and Right 5 give width 3, pixels 2 to 4.
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

TQtWSCanvas::TQtWSCanvas(QPainter& painter, const QPalette& palette, const QRect& clip)
    : painter_(painter),
      palette_(palette),
      clip_(clip),
      brushColor_(QtColor(clWindow, palette)),
      fontColor_(QtColor(clWindowText, palette))
{
}

void TQtWSCanvas::SetPen(TColor color, TPenStyle /*style*/, int width)
{
    // Square ends, so that both ends of a line are drawn. Mitred joins, as
    // on Windows: round ones cost Qt a curve at every point.
    painter_.setPen(
        QPen(QtColor(color, palette_), std::max(1, width), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void TQtWSCanvas::SetBrushColor(TColor color)
{
    brushColor_ = QtColor(color, palette_);
}

void TQtWSCanvas::SetFontColor(TColor color)
{
    fontColor_ = QtColor(color, palette_);
}

TRect TQtWSCanvas::ClipRect()
{
    // QRect's right() is the last pixel inside: left 0 with width 10 gives 9, so one is added for
    // Right.
    return {clip_.left(), clip_.top(), clip_.right() + 1, clip_.bottom() + 1};
}

void TQtWSCanvas::IntersectClipRect(const TRect& rect)
{
    // Only narrows the painter's clip; clip_ stays, so ClipRect still tells the whole paint's
    // area.
    painter_.setClipRect(QtRect(rect), Qt::IntersectClip);
}

void TQtWSCanvas::FillRect(const TRect& rect)
{
    if (rect.Right > rect.Left && rect.Bottom > rect.Top)
        painter_.fillRect(QtRect(rect), brushColor_);
}

void TQtWSCanvas::Polyline(const std::vector<TPoint>& points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint& point : points)
        polygon << QPoint(point.X, point.Y);
    painter_.drawPolyline(polygon);
}

void TQtWSCanvas::TextOut(int x, int y, const std::string& text)
{
    // The pen is the line's; the text takes the font's colour and gives it
    // back.
    const QPen linePen = painter_.pen();
    painter_.setPen(fontColor_);
    // drawText wants the baseline, but y is the text's top: y 10 with ascent 12 draws at 22.
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), ToQt(text));
    painter_.setPen(linePen);
}

TSize TQtWSCanvas::TextExtent(const std::string& text)
{
    const QFontMetrics metrics = painter_.fontMetrics();
    // The height is the font's, the same for an empty text.
    return {metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}
