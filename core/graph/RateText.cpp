/*
 * Writes the graph's rates as text: FormatRate scales the value and picks the unit, and both grid
 * labels and summary lines build on its result.
 */
#include "core/graph/RateText.h"

#include <array>
#include <cmath>
#include <string>

#include "core/text/QuantityText.h"

namespace {

constexpr std::array<const char*, 4> kByteUnits = {"B/s", "kB/s", "MB/s", "GB/s"};
constexpr std::array<const char*, 4> kBitUnits = {"bit/s", "kbit/s", "Mbit/s", "Gbit/s"};
constexpr double kSmallestShown = 0.001;

}  // namespace

std::string FormatRate(double bytesPerSecond, bool bits)
{
    const auto& units = bits ? kBitUnits : kByteUnits;
    // Converted before the limit is tested: 0.0002 B/s counts as 0 in bytes, but passes as 0.0016
    // bit/s.
    const double value = bits ? bytesPerSecond * 8 : bytesPerSecond;
    if (!(value >= kSmallestShown) || !std::isfinite(value)) {
        return std::string("0 ") + units[0];
    }
    return InDecimalUnits(value, units.data(), units.size());
}

std::string FormatScaleLabel(double bytesPerSecond, bool bits)
{
    if (bytesPerSecond == 0) {
        return "0";
    }
    std::string text = FormatRate(bytesPerSecond, bits);
    const size_t space = text.find(' ');
    // With no point, find returns npos, which is not below space, so "250 kB/s" keeps its zero.
    if (text.find('.') < space) {
        size_t end = space;
        // Stops at the point at the latest: "1.00" shrinks to "1.", and the point goes next.
        while (text[end - 1] == '0') {
            --end;
        }
        if (text[end - 1] == '.') {
            --end;
        }
        text.erase(end, space - end);
    }
    return text;
}

std::string SummaryLine(TrafficDirection direction, const DirectionFigures& figures, bool bits)
{
    std::string line = DirectionName(direction);
    // Must come before the next test, which would also match a gone interface without data.
    if (figures.gone && !figures.hasData)
        return line + ": gone";
    if (!figures.hasData)
        return line + ": no data yet";
    line += figures.gone ? ": gone" : ": now " + FormatRate(figures.now, bits);
    line += ", average " + FormatRate(figures.average, bits);
    line += ", peak " + FormatRate(figures.peak, bits);
    return line;
}
