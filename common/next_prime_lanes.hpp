#pragma once

#include <cstdint>

#include "common/next_prime_kernels.hpp"

// The next-prime step in vector lanes, written once over an op set: a struct of a vector
// unit's types, sizes and a dozen operations on 32-bit lanes, each one or two of that
// unit's instructions. The proof is in next_prime_kernels.hpp.
//
// An op set gives:
// - vector, mask: a vector of `lanes` unsigned 32-bit lanes, and a set of lanes (a vector
//   of all-ones and zero lanes, or a bit mask);
// - lanes, blocks: the lanes of a vector and the vectors in flight, so that a step holds
//   stride = 2 lanes blocks odd divisors, a power of two of at most 256;
// - splat(v) and steps() = 0, 2, 4, ...; add, sub, mul (modulo 2^32), bit_xor and
//   shift_left<bits>;
// - above(a, b) = a > b for lanes below 2^31; at_most(a, b) = a <= b unsigned;
// - either(m, n), but_not(m, n) = m and not n, none(), any(m), and select(m, a, b),
//   a where m holds and b elsewhere.
//
// Include this where the op set's target region is open (PRIMI_TARGET_REGION), and take
// the op set from an unnamed namespace there: every function of the step is then
// compiled for that unit, and no copy of it is shared with another file.

template <typename Ops>
typename Ops::vector newton_inverse(typename Ops::vector divisor)
{
    const auto one = Ops::splat(1);
    auto x = Ops::bit_xor(Ops::add(Ops::add(divisor, divisor), divisor), Ops::splat(2));
    auto y = Ops::sub(one, Ops::mul(divisor, x));
    x = Ops::mul(x, Ops::add(one, y));
    y = Ops::mul(y, y);
    x = Ops::mul(x, Ops::add(one, y));
    y = Ops::mul(y, y);
    return Ops::mul(x, Ops::add(one, y));
}

// The inverse of divisor + 2^stride_shift from the inverse x of divisor:
// (x - (x^2 << shift)) (1 + u^2) (1 + u^4) ..., with u^2 = x^2 << 2 shift.
template <typename Ops, int stride_shift>
typename Ops::vector carried_inverse(typename Ops::vector x)
{
    const auto one = Ops::splat(1);
    const auto square = Ops::mul(x, x);
    auto inverse = Ops::sub(x, Ops::template shift_left<stride_shift>(square));
    auto power = Ops::template shift_left<2 * stride_shift>(square);
    for (int exponent = 2 * stride_shift; exponent < 32; exponent *= 2) {
        inverse = Ops::mul(inverse, Ops::add(one, power));
        if (2 * exponent < 32)
            power = Ops::mul(power, power);
    }
    return inverse;
}

// 2^lzcnt(d) - 1 in each lane, for 3 <= d < 2^top: the largest quotient that a divisor
// which divides can give.
template <typename Ops, int top>
typename Ops::vector quotient_limit(typename Ops::vector divisor)
{
    auto limit = Ops::splat((1u << 30) - 1);
    for (int bit = 2; bit < top; ++bit)
        limit = Ops::select(Ops::above(divisor, Ops::splat((1u << bit) - 1)),
                            Ops::splat((1u << (31 - bit)) - 1), limit);
    return limit;
}

template <typename Ops>
std::int32_t next_prime_lanes(std::int32_t prime)
{
    using vector = typename Ops::vector;
    using mask = typename Ops::mask;
    constexpr int blocks = Ops::blocks;
    constexpr std::int32_t stride = 2 * Ops::lanes * blocks;
    constexpr int stride_shift = __builtin_ctz(stride);
    static_assert(stride == 1 << stride_shift && stride <= 256, "the proof's stride");
    // The blocks that hold the divisors 3 to 33, which reject most composites.
    constexpr int early = Ops::lanes < 16 ? 16 / Ops::lanes : 1;

    if (prime == 2)
        return 3;

    // Each lane's place in a step: the divisor is the step's lowest one plus offset.
    // The first step's divisors, 3 to 1 + stride, their inverses, quotient limits and
    // bounds are the same for every candidate, so they are made once.
    vector offset[blocks];
    vector first_inverse[blocks];
    vector first_limit[blocks];
    vector first_bound[blocks];
    for (int b = 0; b < blocks; ++b) {
        offset[b] =
            Ops::add(Ops::steps(), Ops::splat(static_cast<std::uint32_t>(2 * Ops::lanes * b)));
        const vector divisor = Ops::add(offset[b], Ops::splat(3));
        first_inverse[b] = newton_inverse<Ops>(divisor);
        first_limit[b] = quotient_limit<Ops, stride_shift + 1>(divisor);
        first_bound[b] = Ops::mul(divisor, Ops::sub(divisor, Ops::splat(1)));
    }

    for (std::int32_t candidate = prime + 2;; candidate += 2) {
        const vector lanes = Ops::splat(static_cast<std::uint32_t>(candidate));

        // The first step, with the bound in every lane (its products are below 2^17):
        // it decides every candidate below (1 + stride) stride, and most composites
        // above.
        mask rejecting = Ops::none();
        mask outside = Ops::none();
        for (int b = 0; b < blocks; ++b) {
            const mask block_outside = Ops::above(first_bound[b], lanes);
            const vector quotient = Ops::mul(lanes, first_inverse[b]);
            const mask divides = Ops::at_most(quotient, first_limit[b]);
            rejecting = Ops::either(rejecting, Ops::but_not(divides, block_outside));
            outside = Ops::either(outside, block_outside);
            if (b == early - 1 && b != blocks - 1) {
                if (Ops::any(rejecting))
                    break;
                if (Ops::any(outside))
                    return candidate;
            }
        }
        if (Ops::any(rejecting))
            continue;
        if (Ops::any(outside))
            return candidate;

        // The later steps count only the divisors up to last. Each of their divisors
        // lies below twice the step's lowest one, so the lanes' lzcnt takes at most two
        // values, and mostly one.
        const std::int32_t last = last_trial_divisor(candidate);
        vector inverse[blocks];
        for (int b = 0; b < blocks; ++b)
            inverse[b] = first_inverse[b];
        for (std::int32_t low = 3 + stride; !Ops::any(rejecting) && low <= last; low += stride) {
            const auto low_zeros = __builtin_clz(static_cast<unsigned>(low));
            const auto top_zeros = __builtin_clz(static_cast<unsigned>(low + stride - 2));
            const std::uint32_t low_limit = (1u << low_zeros) - 1;
            const vector limit = Ops::splat(low_limit);
            // Most steps neither straddle a power of two nor reach past last: their
            // blocks take one limit and every lane, so that nothing is decided per block.
            if (__builtin_expect(low_zeros == top_zeros && last - low >= stride - 2, 1)) {
                for (int b = 0; b < blocks; ++b) {
                    inverse[b] = carried_inverse<Ops, stride_shift>(inverse[b]);
                    const vector quotient = Ops::mul(lanes, inverse[b]);
                    rejecting = Ops::either(rejecting, Ops::at_most(quotient, limit));
                }
                continue;
            }
            const vector power = Ops::splat((1u << (32 - low_zeros)) - 1);
            const vector half_limit = Ops::splat(low_limit >> 1);
            const vector room = Ops::splat(static_cast<std::uint32_t>(last - low));
            const bool whole = last - low >= stride - 2;
            for (int b = 0; b < blocks; ++b) {
                inverse[b] = carried_inverse<Ops, stride_shift>(inverse[b]);
                vector block_limit = limit;
                if (low_zeros != top_zeros) {
                    const vector divisor =
                        Ops::add(Ops::splat(static_cast<std::uint32_t>(low)), offset[b]);
                    block_limit = Ops::select(Ops::above(divisor, power), half_limit, limit);
                }
                mask divides = Ops::at_most(Ops::mul(lanes, inverse[b]), block_limit);
                if (!whole)
                    divides = Ops::but_not(divides, Ops::above(offset[b], room));
                rejecting = Ops::either(rejecting, divides);
            }
        }
        if (!Ops::any(rejecting))
            return candidate;
    }
}
