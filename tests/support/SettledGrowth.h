// How a long run tells a leak from memory that grows once: a count is taken
// at equal steps once the run has warmed up, and what counts is the median
// of the steps' growths. A leak grows the count in every step by about the
// same; a heap, a cache or a table that grows once (or a few times) shows
// in one step each, and not in the median while such steps are fewer than
// half. The soaks of both desktops judge their counts this way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

// Each step's growth: sample i+1 less sample i.
template <class Count>
std::vector<long long> StepGrowths(const std::vector<Count>& samples)
{
    std::vector<long long> growths;
    for (size_t i = 1; i < samples.size(); ++i)
        growths.push_back(static_cast<long long>(samples[i]) - static_cast<long long>(samples[i - 1]));
    return growths;
}

// The median growth per step (the lower of the middle two for an even
// count of steps); 0 with fewer than two samples.
template <class Count>
long long MedianStepGrowth(const std::vector<Count>& samples)
{
    std::vector<long long> growths = StepGrowths(samples);
    if (growths.empty())
        return 0;
    const auto middle = growths.begin() + static_cast<std::ptrdiff_t>((growths.size() - 1) / 2);
    std::nth_element(growths.begin(), middle, growths.end());
    return *middle;
}

// A soak's length: the number in the environment variable `variable` when
// it is more than `atLeast`, else `fallback`.
inline long RunLength(const char* variable, long atLeast, long fallback)
{
    if (const char* value = std::getenv(variable)) {
        const long length = std::atol(value);
        if (length > atLeast)
            return length;
    }
    return fallback;
}
