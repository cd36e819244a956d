// The plain values the traffic history hands out and the graph is drawn
// from, with the figures both share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The stretch of time the history keeps and the graph shows, newest at the
// right. An interface not read for longer than this starts afresh.
constexpr int64_t kTrafficSpanMs = 300000;

// The vertical axis has this many labelled grid lines, its 0 line included.
constexpr int kMinGridLines = 3;
constexpr int kMaxGridLines = 5;

// Seconds between time ticks, the first whose labels fit side by side.
constexpr std::array<int, 3> kTimeTickSteps = {60, 150, 300};

// One recorded read of one interface: its rates over the time since the
// interface's previous read, or a gap where no true rate can be told.
struct TrafficSample {
    int64_t timeMs = 0;
    uint32_t intervalMs = 0;  // 0 for a gap
    double inBytesPerSec = 0;
    double outBytesPerSec = 0;

    bool IsGap() const { return intervalMs == 0; }
};

// What one interface shows: its samples, oldest first, none older than
// kTrafficSpanMs before nowMs, the time of the last recorded read.
struct TrafficSpan {
    int64_t nowMs = 0;
    std::vector<TrafficSample> samples;
    // False while the interface is missing from the reads: it has no "now".
    bool present = true;
};

enum class TrafficDirection { Received, Sent };
constexpr std::array<TrafficDirection, 2> kTrafficDirections = {TrafficDirection::Received,
                                                                TrafficDirection::Sent};

// "Received" or "Sent": the legend's and the summary lines' word.
const char* DirectionName(TrafficDirection direction);

double RateOf(const TrafficSample& sample, TrafficDirection direction);

// One direction's figures over a span's points (gaps left out): now is the
// newest point, average is all their bytes over all their time, peak the
// highest point. A gone interface has no now.
struct DirectionFigures {
    bool hasData = false;
    double now = 0;
    double average = 0;
    double peak = 0;
    bool gone = false;
};

DirectionFigures FiguresOf(const TrafficSpan& span, TrafficDirection direction);
