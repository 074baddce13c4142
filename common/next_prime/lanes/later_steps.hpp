#pragma once

#include <cstdint>

#include "common/next_prime/lanes/tables.hpp"

// ---- The differences ---------------------------------------------------------------------

// A later step's lane holds d + 6144 k, with d its wide-step divisor and x its inverse,
// so d + 6144 k = d (1 + k w) modulo 2^32 with w = 6144 x. Since (1 + k w) (1 - k w +
// k^2 w^2) = 1 + k^3 w^3, which is 1 modulo 2^32 as 6144^3 = 27 * 2^33, the inverse of
// d + 6144 k is x(k) = x (1 - k w + k^2 w^2): a quadratic in k with integer coefficients,
// whose third difference is 0 over the integers and so modulo 2^32. From x(1), its first
// difference at k = 1 and the constant second one, the walk therefore meets x(k) at every
// later k; the inverse modulo 2^32 being unique, the table's are Newton's. The lane's
// quotient at step k is c x(k), and its differences are c times those of x(k),
// multiplication modulo 2^32 being linear: a group's walk starts from three multiplies a
// lane with no chain between them, and each later step is two additions and an unsigned
// minimum a lane.

// Each lane's inverse at the first later step, x(1), and the forward differences of x(k)
// there, where the walk starts.
struct later_step_table {
    alignas(64) std::uint32_t first_step[wide_lanes];
    alignas(64) std::uint32_t first_difference[wide_lanes];
    alignas(64) std::uint32_t second_difference[wide_lanes];
};

constexpr later_step_table make_later_step_table()
{
    later_step_table table{};
    for (int lane = 0; lane < wide_lanes; ++lane) {
        std::uint32_t x[3] = {};
        for (std::uint32_t k = 0; k < 3; ++k)
            x[k] = inverse_of(lane_divisor(lane) + later_stride * (1 + k));
        table.first_step[lane] = x[0];
        table.first_difference[lane] = x[1] - x[0];
        table.second_difference[lane] = x[2] - 2 * x[1] + x[0];
    }
    return table;
}

inline constexpr later_step_table later_step = make_later_step_table();

// The walk of the differences from k = 1 to the last later step meets every lane's
// inverse of d + 6144 k: the quadratic above, checked step by step.
constexpr bool differences_walk_the_inverses()
{
    for (int lane = 0; lane < wide_lanes; ++lane) {
        std::uint32_t x = later_step.first_step[lane];
        std::uint32_t d1 = later_step.first_difference[lane];
        for (std::int32_t k = 1; k <= last_later_step; ++k) {
            if (x * (lane_divisor(lane) + later_stride * static_cast<std::uint32_t>(k)) != 1)
                return false;
            x += d1;
            d1 += later_step.second_difference[lane];
        }
    }
    return true;
}
static_assert(differences_walk_the_inverses(), "the differences walk every later inverse");

// ---- The bound in the later steps --------------------------------------------------------

// A candidate takes the later steps whose lowest divisor D = 6144 k + 1 has D (D - 1) <=
// c, so every divisor up to m lies in a step that it takes; the last of them, step K,
// goes on to 6144 K + 6143, above m where c is below (6144 K + 6143) (6144 K + 6142).
// Its lanes above m are counted: each is at most 49151, below every candidate that gets
// here (from 6143 * 6142), so they change no verdict. Step K is taken by the looks (the
// groups that end in one branch, below) whose lowest divisor there is within the bound,
// the divisors rising with the lanes; the looks after them take the steps before it.

// The later steps that c takes, 0 to 7.
PRIMI_INLINE std::int32_t later_steps_taken(std::uint32_t c)
{
    std::int32_t steps = 0;
    for (; steps < last_later_step; ++steps) {
        const std::uint32_t lowest = later_stride * static_cast<std::uint32_t>(steps + 1) + 1;
        if (lowest * (lowest - 1) > c)
            break;
    }
    return steps;
}

// How many of the looks of `look_lanes` lanes take step `steps`, the last: those whose
// lowest divisor there has d (d - 1) <= c, at least the first, whose lowest is the step's.
template <int look_lanes>
PRIMI_INLINE int looks_taking_the_last_step(std::uint32_t c, std::int32_t steps)
{
    const std::uint32_t base = later_stride * static_cast<std::uint32_t>(steps);
    int taking = 1;
    int not_taking = wide_lanes / look_lanes;
    while (taking < not_taking) {
        const int look = (taking + not_taking) / 2;
        const std::uint32_t lowest = base + lane_divisor(look * look_lanes);
        if (lowest * (lowest - 1) <= c)
            taking = look + 1;
        else
            not_taking = look;
    }
    return taking;
}

// ---- The later steps ---------------------------------------------------------------------

// The lanes' smallest of `count` vectors from v, as a tree of minima: each minimum waits
// on at most log2(count) others before it, where a chain of them would wait on count - 1.
template <typename Ops, int count>
PRIMI_INLINE typename Ops::vector smallest_of(const typename Ops::vector* v)
{
    if constexpr (count == 1)
        return v[0];
    else
        return Ops::low(smallest_of<Ops, count / 2>(v),
                        smallest_of<Ops, count - count / 2>(v + count / 2));
}

// Takes a group's quotients q and first differences d1 from step k - 1 to step k of a
// walk of `steps` steps: the last step needs no first differences after it.
template <typename Ops, int steps>
PRIMI_INLINE void step_to(std::int32_t k, typename Ops::vector (&q)[Ops::group],
                          typename Ops::vector (&d1)[Ops::group],
                          const typename Ops::vector (&d2)[Ops::group])
{
    PRIMI_UNROLL(16)
    for (int b = 0; b < Ops::group; ++b) {
        q[b] = Ops::add(q[b], d1[b]);
        if (k < steps)
            d1[b] = Ops::add(d1[b], d2[b]);
    }
}

// The lanes of a group, at the first step of run r with quotients q and differences d1
// and d2, that divide c in that run or in the later runs up to step `steps`. The group's
// quotients meet in a tree each step before they meet the run's smallest, so that it
// waits on one minimum a step, not on one a vector: a minimum takes 2 cycles on some
// cores (Zen 5).
template <typename Ops, int steps, int r>
PRIMI_INLINE typename Ops::mask runs_dividing(typename Ops::vector (&q)[Ops::group],
                                              typename Ops::vector (&d1)[Ops::group],
                                              const typename Ops::vector (&d2)[Ops::group])
{
    constexpr int group = Ops::group;
    constexpr lane_span run = later_runs.span[r];
    constexpr std::int32_t end = run.end <= steps ? run.end : steps + 1;
    typename Ops::vector smallest = smallest_of<Ops, group>(q);
    PRIMI_UNROLL(8)
    for (std::int32_t k = run.first + 1; k < end; ++k) {
        step_to<Ops, steps>(k, q, d1, d2);
        smallest = Ops::low(smallest, smallest_of<Ops, group>(q));
    }
    // With Clang and groups of 8, the limit read through a pointer that an empty asm
    // statement hides, so that each group loads it afresh: Clang kept the three runs'
    // limits in registers beside the group's 24 and spilled them to the stack. GCC reads
    // them from its constants, and took up to 1.06 of the time with the asm, Clang's
    // SSE4.1 groups of 4 1.04.
    const std::uint32_t* limit = &later_runs.span[r].limit;
#if defined(__clang__)
    if constexpr (group >= 8)
        __asm__ volatile("" : "+r"(limit));
#endif
    const typename Ops::mask dividing = Ops::at_most(smallest, Ops::splat(*limit));
    if constexpr (end > steps) {
        return dividing;
    } else {
        step_to<Ops, steps>(end, q, d1, d2);
        return Ops::either(dividing, runs_dividing<Ops, steps, r + 1>(q, d1, d2));
    }
}

// The lanes of the group of vectors from first that divide c in the later steps 1 to
// `steps`: the quotients and differences at step 1 as c times the table's constants, each
// in the register that walks it from the multiply on.
template <typename Ops, int steps>
PRIMI_INLINE typename Ops::mask group_dividing(typename Ops::vector lanes_c, int first)
{
    using vector = typename Ops::vector;
    constexpr int group = Ops::group;
    vector q[group];
    vector d1[group];
    vector d2[group];
    PRIMI_UNROLL(16)
    for (int b = 0; b < group; ++b) {
        q[b] = Ops::mul(lanes_c, table_vector<Ops>(later_step.first_step, first + b));
        if constexpr (steps > 1)
            d1[b] = Ops::mul(lanes_c, table_vector<Ops>(later_step.first_difference, first + b));
        if constexpr (steps > 2)
            d2[b] = Ops::mul(lanes_c, table_vector<Ops>(later_step.second_difference, first + b));
    }
    return runs_dividing<Ops, steps, 0>(q, d1, d2);
}

// The lanes of `count` groups from vector first + at groups that divide c in the later
// steps 1 to `steps`, the groups' sets joined in a tree, so that the look's one branch
// waits on log2(count) of them, not on count - 1.
template <typename Ops, int steps, int count, int at = 0>
PRIMI_INLINE typename Ops::mask groups_dividing(typename Ops::vector lanes_c, int first)
{
    if constexpr (count == 1)
        return group_dividing<Ops, steps>(lanes_c, first + at * Ops::group);
    else
        return Ops::either(
            groups_dividing<Ops, steps, count / 2, at>(lanes_c, first),
            groups_dividing<Ops, steps, count - count / 2, at + count / 2>(lanes_c, first));
}

// Whether a lane of the look of Ops::look groups from vector first divides c in the
// later steps 1 to `steps`: the groups' sets of lanes joined, then one look.
template <typename Ops, int steps>
PRIMI_INLINE bool look_divides(typename Ops::vector lanes_c, int first)
{
    return Ops::any(groups_dividing<Ops, steps, Ops::look>(lanes_c, first));
}

// The later steps 1 to `steps` of the first `taking` looks, and 1 to steps - 1 of the
// others. A function of its own for each count of steps, so that the compilers allocate
// the groups' registers for its walks alone.
template <typename Ops, int steps>
[[gnu::noinline]] bool later_looks_divide(std::uint32_t c, int taking)
{
    constexpr int look_vectors = Ops::group * Ops::look;
    constexpr int vectors = wide_lanes / Ops::lanes;
    const typename Ops::vector lanes_c = Ops::splat(c);
    int first = 0;
    for (; first < taking * look_vectors; first += look_vectors)
        if (look_divides<Ops, steps>(lanes_c, first))
            return true;
    if constexpr (steps > 1)
        for (; first < vectors; first += look_vectors)
            if (look_divides<Ops, steps - 1>(lanes_c, first))
                return true;
    return false;
}

// The walk of the later steps 1 to `steps`, steps being the candidate's count of them,
// from 1 to `most`.
template <typename Ops, int most = last_later_step>
PRIMI_INLINE bool later_looks_of(std::uint32_t c, std::int32_t steps, int taking)
{
    if constexpr (most > 1)
        if (steps < most)
            return later_looks_of<Ops, most - 1>(c, steps, taking);
    return later_looks_divide<Ops, most>(c, taking);
}

// The later steps, for the candidates from 6143 * 6142 up, each look walked from step 1
// to its last in its groups' registers, with nothing stored between the steps.
template <typename Ops>
[[gnu::noinline]] bool later_steps_divide(std::uint32_t c)
{
    constexpr int look_lanes = Ops::group * Ops::look * Ops::lanes;
    static_assert(wide_lanes % look_lanes == 0, "whole looks");
    const std::int32_t steps = later_steps_taken(c);
    if (steps == 0)
        return false;
    return later_looks_of<Ops>(c, steps, looks_taking_the_last_step<look_lanes>(c, steps));
}
