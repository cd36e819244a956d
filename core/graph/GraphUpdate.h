// How a graph on the screen becomes the graph of newer readings. Mostly
// time has only gone on: its plot moves left by whole columns and only the
// columns it uncovers, with the end of the line before them, are drawn
// again. Anything else draws the whole picture again.
#pragma once

#include "core/graph/TrafficGraph.h"

struct GraphUpdate {
    bool whole = true;
    int shift = 0;      // columns the plot's pixels move left
    PixelRect moved;    // the pixels that move (PlotPixels)
    PixelRect redrawn;  // then drawn again, inside moved
};

// `shown` is the picture on the screen, its nowColumn where its pixels
// are; `span`, `bits`, `width` and `height` those of the picture to show.
GraphUpdate PlanGraphUpdate(const TrafficPicture& shown, const TrafficSpan& span, bool bits, int width,
                            int height);
// The same with the new picture's scale already worked out.
GraphUpdate PlanGraphUpdate(const TrafficPicture& shown, const RateScale& scale, int64_t nowMs, bool bits,
                            int width, int height);
