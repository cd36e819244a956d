// Quantities as the windows write them: three significant digits in
// decimal units, each a thousand times the one before, with a point
// whatever locale the process runs in. The graph's rates and the usage
// record's byte counts are written by the same rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `value`, given in units[0], in the first unit where it has at most three
// whole digits: "1.50 B/s", "999 B/s", "1.00 MB/s". A figure that rounds to
// 1000 of a unit is written in the next one; past the last unit the whole
// number is written ("4295 GB/s"). `value` is at least 0.001 and finite:
// what a smaller one says is the caller's to decide.
std::string InDecimalUnits(double value, const char* const* units, size_t unitCount);

// A count of bytes: whole bytes below a kilobyte ("0 B", "512 B"), then
// three significant digits ("1.23 kB", "120 MB", "1.35 GB", "18.4 EB").
std::string FormatByteCount(uint64_t bytes);
