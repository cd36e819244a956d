/*
 * Tries round steps around the highest rate's power of ten and keeps the lowest top that still
 * covers that rate.
 */
#include "core/graph/RateScale.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/history/TrafficTypes.h"

namespace {

constexpr std::array<double, 4> kStepMantissas = {1, 2, 2.5, 5};

}  // namespace

RateScale ChooseScale(double highestBytesPerSec, bool bits)
{
    const double perByte = bits ? 8 : 1;
    double highest = highestBytesPerSec * perByte;
    // The negated test also catches NaN, so log10 gets a finite number of at least
    // kSmallestScaleTop.
    if (!(highest > kSmallestScaleTop) || !std::isfinite(highest)) {
        highest = kSmallestScaleTop;
    }
    const int exponent = static_cast<int>(std::floor(std::log10(highest)));
    double bestTop = std::numeric_limits<double>::infinity();
    int bestIntervals = 0;
    // The step can lie a decade below the top: for 1900, log10 gives 3, but 0 to 2000 in steps of
    // 500 needs k = 2.
    for (int k = exponent - 1; k <= exponent + 1; ++k) {
        const double decade = std::pow(10.0, k);
        for (const double mantissa : kStepMantissas) {
            for (int intervals = kMinGridLines - 1; intervals <= kMaxGridLines - 1; ++intervals) {
                const double top = intervals * mantissa * decade;
                const bool better = top < bestTop || (top == bestTop && intervals > bestIntervals);
                if (top >= highest && better) {
                    bestTop = top;
                    bestIntervals = intervals;
                }
            }
        }
    }
    // Back to bytes: a top of 1000 bit/s is returned as 125.
    return {bestTop / perByte, bestIntervals};
}
