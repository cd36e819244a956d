// The traffic graph's vertical axis: 0 to a round top in equal steps, a
// grid line at each.
#pragma once

struct RateScale {
    double topBytesPerSec = 0;
    int intervals = 0;  // the grid has one line more

    double LineValue(int line) const { return topBytesPerSec * line / intervals; }
};

inline bool operator==(const RateScale& a, const RateScale& b)
{
    return a.topBytesPerSec == b.topBytesPerSec && a.intervals == b.intervals;
}

// Below this top (10 B/s, or 10 bit/s with bits) the axis stays at it:
// finer scales only show noise and need labels such as "0.25 B/s".
constexpr double kSmallestScaleTop = 10;

// In the display unit (bytes, or bits with bits), top is the smallest
// n x step at or above both the highest point and kSmallestScaleTop, with
// step 1, 2, 2.5 or 5 x 10^k and n giving kMinGridLines to kMaxGridLines
// lines; of two equal tops, the one with more lines. So every label is a
// round figure: 0, 2.5, 5, 7.5, 10; 0, 500, 1000, 1500, 2000; 0, 2, 4, 6.
RateScale ChooseScale(double highestBytesPerSec, bool bits);
