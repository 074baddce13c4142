#pragma once

#include <cstdint>

#include "common/next_prime/lanes/tables.hpp"

// ---- The bound and the last step -----------------------------------------------------------

// The bound, chunk by chunk and step by step: a chunk, or a run's step, is taken
// whole while its top divisor T has T (T - 1) <= c. The first one that is not whole
// counts only its lanes with d (d - 1) <= c, compared unsigned as c <= d (d - 1) - 1
// failing (for d = 1 that is 2^32 - 1, so the lane drops out, as its limit already
// makes it). Every chunk or step before it was whole, so its top is at most m; this
// one's top T has T (T - 1) > c, so T > m. Every lane's divisor up to m therefore
// lies in it or before it, and it counts exactly its own lanes up to m: when it ends,
// every divisor up to m has been tried, and none above.

// The lanes of `count` of the later step's vectors from vector at, whose divisors are
// base + d and whose quotients are q, that divide c and have d (d - 1) <= c, the vectors'
// sets joined in a tree.
template <typename Ops, int count, int at = 0>
PRIMI_INLINE typename Ops::mask
last_lanes_dividing(typename Ops::vector lanes_c, typename Ops::vector lanes_base,
                    typename Ops::vector limit, const typename Ops::vector* q)
{
    using vector = typename Ops::vector;
    if constexpr (count == 1) {
        const vector d = Ops::add(lanes_base, table_vector<Ops>(first_step.divisor, at));
        const vector past = Ops::sub(Ops::mul(d, Ops::sub(d, Ops::splat(1))), Ops::splat(1));
        return Ops::but_not(Ops::at_most(q[at], limit), Ops::at_most(lanes_c, past));
    } else {
        return Ops::either(last_lanes_dividing<Ops, count / 2, at>(lanes_c, lanes_base, limit, q),
                           last_lanes_dividing<Ops, count - count / 2, at + count / 2>(
                               lanes_c, lanes_base, limit, q));
    }
}

// Whether a lane of the later step whose divisors are 768 k + d divides c, from the lanes'
// quotients at that step and the limit of its run: a lane counts only while its divisor
// has d (d - 1) <= c.
template <typename Ops>
PRIMI_INLINE bool last_step_divides(std::uint32_t c, std::uint32_t base, typename Ops::vector limit,
                                    const step_vectors<Ops>& quotient)
{
    if ((base + 1) * base > c)
        return false;
    return Ops::any(last_lanes_dividing<Ops, step_lanes / Ops::lanes>(
        Ops::splat(c), Ops::splat(base), limit, quotient));
}
