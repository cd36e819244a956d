// The canvas of a paint box on Win32: GDI on the device context the box
// paints into, at the box's DPI.
#pragma once

#include <string>
#include <vector>

#include "vcl/WidgetSet.h"
#include "vcl/win32/Win32Windows.h"

class TWin32WSCanvas final : public TWSCanvas {
public:
    // Draws on `dc` at `dpi`, with `font` for text, for a paint of `clip`
    // (in the DC's pixels); gives `dc` back as it found it.
    TWin32WSCanvas(HDC dc, UINT dpi, HFONT font, const RECT& clip);
    ~TWin32WSCanvas() override;
    TWin32WSCanvas(const TWin32WSCanvas&) = delete;
    TWin32WSCanvas& operator=(const TWin32WSCanvas&) = delete;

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
    int Scaled(int value) const { return Win32Scale(value, dpi_); }

    HDC dc_;
    UINT dpi_;
    RECT clip_;
    int savedState_;
    HPEN pen_ = nullptr;
    COLORREF brushColor_;
};
