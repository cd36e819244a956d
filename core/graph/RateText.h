// Rates as the graph writes them: readable decimal units and three
// significant digits, the same whatever locale the process runs in.
#pragma once

#include <string>

#include "core/history/TrafficTypes.h"

// "0 B/s", "1.50 B/s", "999 B/s", "1.00 MB/s", "4295 GB/s"; with bits, the
// rate times 8 in bit/s, kbit/s, Mbit/s or Gbit/s. A figure that rounds to
// 1000 of a unit is written in the next one; past the largest unit the
// whole number is written. Less than 0.001 of the base unit (a byte in over
// 16 minutes, finer than any reading) is written as 0, and so are a
// negative rate and one that is not a finite number.
std::string FormatRate(double bytesPerSecond, bool bits);

// A grid line's label: "0" for the zero line, otherwise as FormatRate
// without the zeros after the decimal point that add nothing ("250 kB/s",
// "1 MB/s", "2.5 MB/s").
std::string FormatScaleLabel(double bytesPerSecond, bool bits);

// "Received: now 1.23 MB/s, average 980 kB/s, peak 2.50 MB/s". Before the
// interface has a point in the span (it needs two reads in a row):
// "Received: no data yet". While it is missing from the reads, "now" is
// "gone": "Received: gone, average 980 kB/s, peak 1.02 MB/s", or
// "Received: gone" with no point left in the span.
std::string SummaryLine(TrafficDirection direction, const DirectionFigures& figures, bool bits);
