/*
 * Turns points and rectangles into the text used in the fakes' notes.
 */
#include "vcl/fake/FakeWSGraphics.h"

std::string FakePointText(TPoint point)
{
    return std::to_string(point.X) + "," + std::to_string(point.Y);
}

std::string FakeRectText(const TRect& r)
{
    return FakePointText({r.Left, r.Top}) + " " + FakePointText({r.Right, r.Bottom});
}
