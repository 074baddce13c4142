#pragma once

#include <cstdint>

#include "common/next_prime/lanes/first_step.hpp"
#include "common/next_prime/lanes/later_steps.hpp"
#include "common/next_prime/lanes/passes.hpp"
#include "common/next_prime/lanes/three.hpp"

// ---- The whole step --------------------------------------------------------------------------

// Whether an odd candidate c, 5 <= c < 2^31, has a divisor among the odd d >= 3 with
// d (d - 1) <= c; after_pass, for a candidate that a pass has left. Not inlined into the
// passes' loop, so that the pass keeps its vectors in registers: inlined there, GCC
// spilled them to the stack, and SSE4.1's walk took 7% longer.
template <typename Ops, bool after_pass>
[[gnu::noinline]] bool has_trial_divisor(std::uint32_t c)
{
    static_assert(Ops::group >= 1 && Ops::look >= 1, "looks of whole groups");
    static_assert(first_chunks_cover_the_step<Ops::lanes>(), "chunks that share a limit");
    static_assert(wide_chunks_cover_the_step<Ops::lanes>(), "wide chunks that share a limit");

    if (!after_pass && three_divides(c))
        return true;
    const first_step_verdict first = take_first_step<Ops, after_pass>(c);
    if (first != first_step_verdict::goes_on)
        return first == first_step_verdict::divides;
    return later_steps_divide<Ops>(c);
}

template <typename Ops>
std::int32_t next_prime_lanes(std::int32_t prime)
{
    if (prime == 2)
        return 3;
    auto candidate = static_cast<std::uint32_t>(prime) + 2;
    // Below the passes, or with one lane a vector, one candidate at a time.
    for (; candidate < pass_from || Ops::lanes == 1; candidate += 2)
        if (!has_trial_divisor<Ops, false>(candidate))
            return static_cast<std::int32_t>(candidate);
    for (;; candidate += 2 * Ops::lanes)
        for (unsigned left = pass_survivors<Ops>(candidate); left != 0; left &= left - 1) {
            const std::uint32_t c = candidate + 2 * static_cast<std::uint32_t>(__builtin_ctz(left));
            if (!has_trial_divisor<Ops, true>(c))
                return static_cast<std::int32_t>(c);
        }
}
