// The fake handles of ExtCtrls.h's timer and paint box, and what tests read
// of them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vcl/ExtCtrls.h"
#include "vcl/fake/FakeWSGraphics.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

class TFakeWSTimer : public TWSTimer {
public:
    // Only notes the settings: no clock runs and nothing ticks, whatever the interval.
    void Restart(unsigned interval, bool enabled) override
    {
        interval_ = interval;
        enabled_ = enabled;
    }
    unsigned interval_ = 0;
    bool enabled_ = false;
};
class TFakeWSPaintBox : public TWSPaintBox {
public:
    explicit TFakeWSPaintBox(TPaintBox& box) : box_(box) {}
    void SetBounds(const TBounds& bounds) override { bounds_ = bounds; }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    void Invalidate() override
    {
        // Counts whole invalidations only; InvalidateRect and Scroll leave the counter alone but
        // add to requests_, so the order of mixed requests can be checked there.
        ++invalidations_;
        requests_.push_back("all");
    }
    void InvalidateRect(const TRect& r) override { requests_.push_back("rect " + FakeRectText(r)); }
    void Scroll(const TRect& r, int dx) override
    {
        // A scroll of the rectangle 0,0 to 50,20 by -5 is noted as "scroll 0,0 50,20 by -5".
        requests_.push_back("scroll " + FakeRectText(r) + " by " + std::to_string(dx));
    }
    void SetAccessibleName(const std::string& name) override { name_ = name; }
    void SetAccessibleDescription(const std::string& description) override { description_ = description; }
    TPaintBox& box_;
    TBounds bounds_;
    int invalidations_ = 0;
    std::vector<std::string> requests_;
    std::string name_;
    std::string description_;
};

}  // namespace

std::unique_ptr<TWSPaintBox> CreateWSPaintBox(TPaintBox& paintBox, TWSWinControl&)
{
    return std::make_unique<TFakeWSPaintBox>(paintBox);
}
std::unique_ptr<TWSTimer> CreateWSTimer(TTimer&)
{
    // The timer gets no reference to its TTimer, so it has no way to call back.
    return std::make_unique<TFakeWSTimer>();
}
std::vector<std::string> PaintNative(TPaintBox& box)
{
    // The clip is the whole box in its own coordinates, starting at 0,0 wherever the box lies in
    // its parent.
    return PaintNative(box, {0, 0, box.Width, box.Height});
}
std::vector<std::string> PaintNative(TPaintBox& box, const TRect& clip)
{
    TFakeWSCanvas canvas;
    // Set before Paint, since painting code may ask ClipRect what to redraw. The canvas does not
    // enforce it: calls that draw outside the clip are noted too.
    canvas.clip = clip;
    box.Paint(canvas);
    return canvas.calls;
}
std::vector<std::string> NativePaintRequests(TPaintBox& box)
{
    // The cast is unchecked and the result is dereferenced, so the box must already have its fake
    // handle. The same holds for the readers below.
    auto* native = static_cast<TFakeWSPaintBox*>(box.Handle());
    // Hands the list over and leaves an empty one, so a second call in a row returns nothing. The
    // invalidation counter is not reset.
    return std::exchange(native->requests_, {});
}
int NativeInvalidations(const TPaintBox& box)
{
    return static_cast<const TFakeWSPaintBox*>(box.Handle())->invalidations_;
}
std::string NativeAccessibleName(const TPaintBox& box)
{
    return static_cast<const TFakeWSPaintBox*>(box.Handle())->name_;
}
std::string NativeAccessibleDescription(const TPaintBox& box)
{
    return static_cast<const TFakeWSPaintBox*>(box.Handle())->description_;
}
