#include "core/graph/GraphUpdate.h"

#include <algorithm>

namespace {

// The newest line starts at the reading that was newest: its pen (2 px)
// and the join there reach this far left of it.
constexpr int kJoinReach = 2;

}  // namespace

GraphUpdate PlanGraphUpdate(const TrafficPicture& shown, const TrafficSpan& span, bool bits, int width,
                            int height)
{
    return PlanGraphUpdate(shown, ScaleOf(span, bits), span.nowMs, bits, width, height);
}

GraphUpdate PlanGraphUpdate(const TrafficPicture& shown, const RateScale& scale, int64_t nowMs, bool bits,
                            int width, int height)
{
    GraphUpdate update;
    if (!shown.hasPlot || shown.width != width || shown.height != height || shown.bits != bits) {
        return update;
    }
    // The same scale has the same labels, so the same plot edges.
    if (!(scale == shown.scale)) {
        return update;
    }
    const int plotWidth = shown.right - shown.left;
    const int64_t shift = ColumnOf(nowMs, plotWidth) - shown.nowColumn;
    if (shift < 0 || shift >= plotWidth) {
        return update;
    }
    update.whole = false;
    update.shift = static_cast<int>(shift);
    update.moved = PlotPixels(shown);
    update.redrawn = update.moved;
    update.redrawn.left = std::max(update.moved.left, shown.right - update.shift - kJoinReach);
    return update;
}
