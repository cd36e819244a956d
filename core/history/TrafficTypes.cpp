/*
 * Turns an interface's samples into the figures for one direction, in a single pass that skips
 * gaps.
 */
#include "core/history/TrafficTypes.h"

#include <algorithm>

const char* DirectionName(TrafficDirection direction)
{
    return direction == TrafficDirection::Received ? "Received" : "Sent";
}

double RateOf(const TrafficSample& sample, TrafficDirection direction)
{
    return direction == TrafficDirection::Received ? sample.inBytesPerSec : sample.outBytesPerSec;
}

DirectionFigures FiguresOf(const TrafficSpan& span, TrafficDirection direction)
{
    DirectionFigures figures;
    figures.gone = !span.present;
    double bytes = 0;
    double seconds = 0;
    for (const TrafficSample& sample : span.samples) {
        if (sample.IsGap()) {
            continue;
        }
        const double rate = RateOf(sample, direction);
        const double interval = sample.intervalMs / 1000.0;
        figures.hasData = true;
        // Samples run oldest first, so the last one that is not a gap stays; a gone interface
        // keeps it too, with gone set.
        figures.now = rate;
        figures.peak = std::max(figures.peak, rate);
        // Weighted by time, so a quick second read counts for its 100 ms,
        // not as much as a whole second.
        bytes += rate * interval;
        // 1000 bytes/s for 100 ms, then 0 for 900 ms, averages 100, not 500.
        seconds += interval;
    }
    // A point that is no gap has a nonzero interval, so seconds is above 0 here.
    if (figures.hasData) {
        figures.average = bytes / seconds;
    }
    return figures;
}
