#include "core/text/QuantityText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr int kSignificantDigits = 3;

constexpr std::array<double, 6> kPowersOfTen = {1, 10, 100, 1000, 10000, 100000};
// Below this a double holds every whole number: rounding it is exact.
constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2^53

// `value` rounded to `decimals` places, written with a point
// whatever the locale. Whole numbers do it: std::to_chars' fixed notation
// would touch a quarter of a megabyte of libstdc++'s tables, and is kept
// for the values too large for them.
std::string Fixed(double value, int decimals)
{
    const size_t fraction = static_cast<size_t>(decimals);
    const double scaled =
        fraction < kPowersOfTen.size() ? value * kPowersOfTen[fraction] : kExactWholeNumbers;
    if (!(scaled < kExactWholeNumbers)) {
        char text[512];  // the whole digits of the largest double, and more
        const auto result =
            std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
        return std::string(text, result.ptr);
    }
    std::string digits = std::to_string(std::llround(scaled));
    if (digits.size() <= fraction) {
        digits.insert(0, fraction + 1 - digits.size(), '0');
    }
    if (fraction > 0) {
        digits.insert(digits.size() - fraction, 1, '.');
    }
    return digits;
}

int SignificantDigits(std::string_view number)
{
    int count = 0;
    for (const char c : number) {
        if (c >= '0' && c <= '9' && (count != 0 || c != '0')) {
            ++count;
        }
    }
    return count;
}

size_t WholeDigits(std::string_view number)
{
    return std::min(number.find('.'), number.size());
}

// Three significant digits of a positive value, rounded: 9.996 gives
// "10.0" and 999.6 gives "1000", never "10.00".
std::string ThreeSignificant(double value)
{
    const int exponent = static_cast<int>(std::floor(std::log10(value)));
    const int decimals = std::max(0, kSignificantDigits - 1 - exponent);
    const std::string number = Fixed(value, decimals);
    if (decimals > 0 && SignificantDigits(number) > kSignificantDigits) {
        return Fixed(value, decimals - 1);
    }
    return number;
}

constexpr std::array<const char*, 7> kByteUnits = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};

}  // namespace

std::string InDecimalUnits(double value, const char* const* units, size_t unitCount)
{
    for (size_t unit = 0;; ++unit) {
        const std::string number = ThreeSignificant(value);
        if (WholeDigits(number) <= 3 || unit + 1 == unitCount) {
            return number + ' ' + units[unit];
        }
        value /= 1000;
    }
}

std::string FormatByteCount(uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + ' ' + kByteUnits[0];
    return InDecimalUnits(static_cast<double>(bytes), kByteUnits.data(), kByteUnits.size());
}
