#pragma once

#include <cstdint>

// The benchmarks' two walks: every prime after first up to last, each from the one
// before it.
struct bench_window {
    std::int32_t first;
    std::int32_t last;
};

// The primes up to 10^7, most of whose candidates are small.
inline constexpr bench_window walk_window{2, 10000000};
// The primes of the last million numbers below 2^31, where every prime takes about
// 23,000 trials.
inline constexpr bench_window top_window{2147483647 - 1000000, 2147483646};

// How many primes a walk over the window steps through, its first included.
template <typename Step>
std::int32_t count_primes(bench_window w, Step step)
{
    std::int32_t count = 0;
    for (std::int32_t prime = w.first; prime <= w.last; prime = step(prime))
        ++count;
    return count;
}
