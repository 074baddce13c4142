#pragma once

#include <cstdint>

#include "common/next_prime/lanes/passes.hpp"
#include "common/next_prime/lanes/table_trials.hpp"

// ---- The whole step ----------------------------------------------------------------------

// Candidates below 2162 one at a time against the wheel's primes, then passes of as many
// as a vector has lanes, each one that a pass leaves tried by the table in order.
template <typename Ops>
std::int32_t next_prime_lanes(std::int32_t prime)
{
    if (prime == 2)
        return 3;
    auto candidate = static_cast<std::uint32_t>(prime) + 2;
    for (; candidate < pass_from; candidate += 2)
        if (!wheel_prime_divides(candidate))
            return static_cast<std::int32_t>(candidate);
    for (;; candidate += 2 * Ops::lanes)
        for (unsigned left = pass_survivors<Ops>(candidate); left != 0; left &= left - 1) {
            const std::uint32_t c = candidate + 2 * static_cast<std::uint32_t>(__builtin_ctz(left));
            if (!table_divides<Ops>(c))
                return static_cast<std::int32_t>(c);
        }
}
