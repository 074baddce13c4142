#pragma once

#include <cstdint>

#include "common/next_prime/kernels.hpp"

// The next-prime step in lanes, written once over an op set: a struct of a unit's types,
// sizes and a dozen operations on 32-bit lanes, each one or two of that unit's
// instructions. The proof that it decides every candidate as the scalar loop does comes
// first; the instruction counts of each unit's later step are in docs/kernels.md.
//
// The lane kernels try blocks of odd divisors at once, with 32-bit multiplications
// and additions only. For an odd candidate c < 2^31 and an odd divisor d < 2^16:
//
// - The scalar loop tries the odd divisors 3, 5, ..., m, with m the largest odd d with
//   d (d - 1) <= c, since d - 1 <= c / d is d (d - 1) <= c for positive integers and
//   d (d - 1) grows with d. It rejects c exactly when one of them divides c, whichever
//   it meets first: a kernel may try them in any order and grouping, as long as it tries
//   every one up to m and counts none above m. A kernel's step k holds the odd divisors
//   256 k + 1 to 256 k + 255; it is taken only when 256 k + 1 <= m, so a divisor is at
//   most m + 254 < 2^16, with m <= 46341, and every product d (d - 1) below 2^32.
// - Newton: the inverse x of d modulo 2^32 comes from x0 = (3 d) XOR 2, which is right
//   to the low 5 bits (d x0 = 1 - y with y = 0 mod 2^5), and three steps
//   x <- x (1 + y), y <- y^2: each doubles the bits of d x = 1 - y^(2^k) that are
//   right, 5, 10, 20, 40 >= 32. Six multiplications, once a call for the first step's
//   divisors 1 to 255.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, decided without the full product: q <= 2^lzcnt(d) - 1,
//   compared unsigned, since 2^(31 - lzcnt(d)) <= d < 2^(32 - lzcnt(d)). The lane of
//   d = 1 takes the limit 0, which no quotient c >= 5 meets.
// - The first step, k = 0, tests its bound in every lane: d (d - 1) <= c, a product
//   below 2^16, where a signed comparison serves. A candidate is rejected exactly when
//   some lane both divides and passes the bound, and accepted when no such lane exists
//   and some lane fails it; otherwise c >= 255 * 254, and every divisor of the first
//   step was tried.
// - Differences: a later step's lane holds d + 256 k, with d its first-step divisor and
//   x its inverse. With v = 256 x, (1 + k v) (1 - k v + k^2 v^2 - k^3 v^3) = 1 - k^4 v^4,
//   which is 1 modulo 2^32 since 256^4 = 2^32. So 1 / (d + 256 k) = x / (1 + k v) =
//   x (1 - k v + k^2 v^2 - k^3 v^3), and the lane's quotient is the cubic
//   q(k) = A - B k + C k^2 - D k^3 with A = c x, B = (A x) << 8, C = (B x) << 8 and
//   D = (C x) << 8. A polynomial with integer coefficients keeps its forward differences
//   exact modulo 2^32: from q(1) = A - B + C - D, q(2) - q(1) = 3 C - B - 7 D, the
//   second difference 2 C - 12 D at k = 1 and the constant third one -6 D, each later
//   step is three additions. Three multiplications a lane, once a candidate.
// - One limit a step: for k >= 1 the divisors 256 k + 1 to 256 k + 255 hold no power of
//   two, since every power of two from 256 up is a multiple of 256, so they share one
//   lzcnt, which changes only where k reaches a power of two. Over a run of steps within
//   such a segment, some lane divides exactly when the lanes' smallest quotient is at
//   most the segment's limit: a step is three additions and an unsigned minimum a lane.
// - The bound, step by step: a run takes only whole steps, those whose top divisor
//   T = 256 k + 255 has T (T - 1) <= c. The step past them is taken while its lowest
//   divisor L = 256 k + 1 has L (L - 1) <= c, with its lanes' own bound d (d - 1) <= c,
//   compared unsigned as c <= d (d - 1) - 1 failing; a candidate that reaches a step
//   with L (L - 1) > c has had every divisor up to m tried.
//
// An op set gives:
// - vector, mask: a vector of `lanes` unsigned 32-bit lanes, and a set of lanes (a vector
//   of all-ones and zero lanes, or a bit mask);
// - lanes, a power of two of at most 16, and group: the vectors whose later steps are
//   walked together, their quotients and two differences held in registers; run, the
//   most later steps walked between two looks at their quotients;
// - splat(v) and steps() = 0, 2, 4, ...; add, sub, mul (modulo 2^32), bit_xor and
//   shift_left<bits>; low(a, b), the unsigned minimum;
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

// 2^lzcnt(d) - 1 in each lane for 3 <= d < 256, the largest quotient that a divisor which
// divides can give; 0 for d = 1, which divides everything and so must never count.
template <typename Ops>
typename Ops::vector quotient_limit(typename Ops::vector divisor)
{
    auto limit = Ops::splat(0);
    for (int bit = 1; bit < 8; ++bit)
        limit = Ops::select(Ops::above(divisor, Ops::splat((1u << bit) - 1)),
                            Ops::splat((1u << (31 - bit)) - 1), limit);
    return limit;
}

// d (d - 1), which a divisor d tried on the candidate c never exceeds: below 2^32 for every
// divisor of a step below 256.
constexpr std::uint32_t trial_bound(std::int32_t divisor)
{
    const auto d = static_cast<std::uint32_t>(divisor);
    return d * (d - 1);
}

template <typename Ops>
typename Ops::vector trial_bound(typename Ops::vector divisor)
{
    return Ops::mul(divisor, Ops::sub(divisor, Ops::splat(1)));
}

// The step's shape, the same for every op set: a step is the odd numbers of 256
// consecutive ones, so that a later step's divisors are the first step's plus 256 k, and
// each lane's quotient a cubic in k.
template <typename Ops>
constexpr int blocks_of = 128 / Ops::lanes;

// A vector for each block of a step.
template <typename Ops>
using step_vectors = typename Ops::vector[blocks_of<Ops>];

// Whether an odd candidate c >= 5 has a divisor among the odd d >= 3 with d (d - 1) <= c.
// The first step's divisors (1 to 255), their inverses, quotient limits and bounds are
// the same for every candidate: the caller makes them once.
template <typename Ops>
bool has_trial_divisor(std::uint32_t c, const step_vectors<Ops>& divisor,
                       const step_vectors<Ops>& inverse, const step_vectors<Ops>& first_limit,
                       const step_vectors<Ops>& first_bound)
{
    using vector = typename Ops::vector;
    using mask = typename Ops::mask;
    constexpr int lanes = Ops::lanes;
    constexpr int blocks = blocks_of<Ops>;
    constexpr int group = Ops::group;
    static_assert(blocks * lanes == 128 && blocks % group == 0, "the proof's step");
    // The blocks that hold the divisors up to 31, which reject most composites.
    constexpr int early = lanes < 16 ? 16 / lanes : 1;
    // The most later steps taken between two looks at their quotients, so that a
    // composite whose least factor is above 255 is still found soon after it.
    constexpr std::int32_t longest_run = Ops::run;

    const vector lanes_c = Ops::splat(c);

    // The first step, with the bound in every lane (its products are below 2^16): it
    // decides every candidate below 255 * 254, and most composites above.
    vector quotient[blocks];
    mask rejecting = Ops::none();
    mask outside = Ops::none();
    for (int b = 0; b < blocks; ++b) {
        const mask block_outside = Ops::above(first_bound[b], lanes_c);
        quotient[b] = Ops::mul(lanes_c, inverse[b]);
        const mask divides = Ops::at_most(quotient[b], first_limit[b]);
        rejecting = Ops::either(rejecting, Ops::but_not(divides, block_outside));
        outside = Ops::either(outside, block_outside);
        if (b == early - 1 && b != blocks - 1) {
            if (Ops::any(rejecting))
                return true;
            if (Ops::any(outside))
                return false;
        }
    }
    if (Ops::any(rejecting))
        return true;
    if (Ops::any(outside))
        return false;

    // Each lane's quotient at step k is A - B k + C k^2 - D k^3, walked by its
    // differences from step 1: the state is q(k), q(k + 1) - q(k), the second
    // difference at k, and the third, which is constant.
    vector delta1[blocks];
    vector delta2[blocks];
    vector delta3[blocks];
    for (int b = 0; b < blocks; ++b) {
        const vector a = quotient[b];
        const vector x = inverse[b];
        const vector bb = Ops::template shift_left<8>(Ops::mul(a, x));
        const vector cc = Ops::template shift_left<8>(Ops::mul(bb, x));
        const vector dd = Ops::template shift_left<8>(Ops::mul(cc, x));
        const vector six_d =
            Ops::add(Ops::template shift_left<2>(dd), Ops::template shift_left<1>(dd));
        quotient[b] = Ops::sub(Ops::add(a, cc), Ops::add(bb, dd));
        delta1[b] = Ops::sub(Ops::add(Ops::add(cc, cc), cc), Ops::add(bb, Ops::add(six_d, dd)));
        delta2[b] = Ops::sub(Ops::add(cc, cc), Ops::add(six_d, six_d));
        delta3[b] = Ops::sub(Ops::splat(0), six_d);
    }

    // The later steps, in runs that neither cross a power of two, where the steps'
    // common quotient limit halves, nor pass the last whole step: a run needs only each
    // lane's smallest quotient, compared once with the limit.
    for (std::int32_t step = 1;;) {
        const std::int32_t lowest = 256 * step + 1;
        if (trial_bound(lowest) > c)
            return false;
        const vector limit =
            Ops::splat((1u << __builtin_clz(static_cast<std::uint32_t>(lowest))) - 1);
        const std::int32_t segment_end = 1 << (32 - __builtin_clz(static_cast<unsigned>(step)));
        std::int32_t run_end = step + longest_run < segment_end ? step + longest_run : segment_end;
        while (run_end > step && trial_bound(256 * (run_end - 1) + 255) > c)
            --run_end;

        if (run_end == step) {
            // The last step: a lane counts only while its divisor d has d (d - 1) <= c,
            // that is, while c <= d (d - 1) - 1 fails.
            const vector base = Ops::splat(static_cast<std::uint32_t>(256 * step));
            mask divides = Ops::none();
            for (int b = 0; b < blocks; ++b) {
                const vector bound = trial_bound<Ops>(Ops::add(base, divisor[b]));
                const mask past = Ops::at_most(lanes_c, Ops::sub(bound, Ops::splat(1)));
                divides =
                    Ops::either(divides, Ops::but_not(Ops::at_most(quotient[b], limit), past));
            }
            return Ops::any(divides);
        }

        for (int first_block = 0; first_block < blocks; first_block += group) {
            vector q[group];
            vector d1[group];
            vector d2[group];
            for (int b = 0; b < group; ++b) {
                q[b] = quotient[first_block + b];
                d1[b] = delta1[first_block + b];
                d2[b] = delta2[first_block + b];
            }
            vector smallest = q[0];
            for (std::int32_t k = step; k < run_end; ++k) {
                for (int b = 0; b < group; ++b) {
                    smallest = Ops::low(smallest, q[b]);
                    q[b] = Ops::add(q[b], d1[b]);
                    d1[b] = Ops::add(d1[b], d2[b]);
                    d2[b] = Ops::add(d2[b], delta3[first_block + b]);
                }
            }
            if (Ops::any(Ops::at_most(smallest, limit)))
                return true;
            for (int b = 0; b < group; ++b) {
                quotient[first_block + b] = q[b];
                delta1[first_block + b] = d1[b];
                delta2[first_block + b] = d2[b];
            }
        }
        step = run_end;
    }
}

template <typename Ops>
std::int32_t next_prime_lanes(std::int32_t prime)
{
    constexpr int lanes = Ops::lanes;

    if (prime == 2)
        return 3;

    step_vectors<Ops> divisor;
    step_vectors<Ops> inverse;
    step_vectors<Ops> first_limit;
    step_vectors<Ops> first_bound;
    for (int b = 0; b < blocks_of<Ops>; ++b) {
        divisor[b] =
            Ops::add(Ops::steps(), Ops::splat(static_cast<std::uint32_t>(1 + 2 * lanes * b)));
        inverse[b] = newton_inverse<Ops>(divisor[b]);
        first_limit[b] = quotient_limit<Ops>(divisor[b]);
        first_bound[b] = trial_bound<Ops>(divisor[b]);
    }

    for (auto candidate = static_cast<std::uint32_t>(prime) + 2;; candidate += 2)
        if (!has_trial_divisor<Ops>(candidate, divisor, inverse, first_limit, first_bound))
            return static_cast<std::int32_t>(candidate);
}
