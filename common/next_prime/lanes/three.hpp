#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// ---- 3 apart ---------------------------------------------------------------------------

// 3 is tried apart, first, for a candidate that takes no pass (a pass tries it with its
// other divisors): c x3 modulo 2^32, with x3 = 0xAAAAAAAB the inverse of 3, is
// at most 0x55555555 = (2^32 - 1) / 3 exactly when 3 divides c (by the quotient test
// above). Its bound 3 * 2 <= c holds for every candidate but 5, which 3 does not divide.
// A multiple of 3 divides c only if 3 does, and 3 <= m whenever any multiple of 3 is: so
// no other multiple of 3 can decide, and the lanes hold none.
//
// The inverse of 3 modulo 2^32 and its quotient limit, for 3 apart and for the passes.
constexpr std::uint32_t three_inverse = 0xAAAAAAABu;
constexpr std::uint32_t three_limit = 0xFFFFFFFFu / 3;
static_assert(3 * three_inverse == 1 && three_limit == 0x55555555u, "the inverse of 3");

// Whether 3 divides c.
PRIMI_INLINE bool three_divides(std::uint32_t c)
{
    return c * three_inverse <= three_limit;
}
