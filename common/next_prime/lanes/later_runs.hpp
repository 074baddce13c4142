#pragma once

#include <cstdint>

#include "common/next_prime/lanes/last_step.hpp"
#include "common/next_prime/lanes/setup.hpp"
#include "common/next_prime/lanes/tables.hpp"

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

// Walks a group of vectors `steps` later steps on, fully unrolled so that their state
// stays in registers: each lane's smallest quotient into smallest, and each quotient and
// difference one step up per step. The group's quotients meet in a tree before they meet
// smallest, so that smallest waits on one minimum a step, not on one a vector: a minimum
// takes 2 cycles on some cores (Zen 5), where a chain of a group's 4 would hold each step
// to 8 cycles and its 16 operations need 4.
template <typename Ops, int steps>
PRIMI_INLINE void walk_unrolled(typename Ops::vector (&q)[Ops::group],
                                typename Ops::vector (&d1)[Ops::group],
                                typename Ops::vector (&d2)[Ops::group],
                                const typename Ops::vector* d3, typename Ops::vector& smallest)
{
    PRIMI_UNROLL(64)
    for (int k = 0; k < steps; ++k) {
        smallest = Ops::low(smallest, smallest_of<Ops, Ops::group>(q));
        PRIMI_UNROLL(16)
        for (int b = 0; b < Ops::group; ++b) {
            q[b] = Ops::add(q[b], d1[b]);
            d1[b] = Ops::add(d1[b], d2[b]);
            d2[b] = Ops::add(d2[b], d3[b]);
        }
    }
}

// Walks a group `steps` later steps on, 1 <= steps <= 2 longest - 1, as unrolled walks of
// the powers of two that make it up.
template <typename Ops, int longest>
PRIMI_INLINE void walk_steps(std::int32_t steps, typename Ops::vector (&q)[Ops::group],
                             typename Ops::vector (&d1)[Ops::group],
                             typename Ops::vector (&d2)[Ops::group], const typename Ops::vector* d3,
                             typename Ops::vector& smallest)
{
    if ((steps & longest) != 0)
        walk_unrolled<Ops, longest>(q, d1, d2, d3, smallest);
    if constexpr (longest > 1)
        walk_steps<Ops, longest / 2>(steps, q, d1, d2, d3, smallest);
}

// ---- The later runs ----------------------------------------------------------------------

// Walks each group of the step `steps` steps on, from the state of the run before or, for
// the first run of an op set with first_run_in_registers, from q(8) and its two
// differences, made here as c times the table's constants: they then stay in the group's
// registers from the multiply on, where the setup would store them and the run load them
// back. Whether a lane's smallest quotient is within limit.
template <typename Ops, bool first_run>
PRIMI_INLINE bool groups_divide(typename Ops::vector lanes_c, std::int32_t steps,
                                typename Ops::vector limit, walk_state<Ops>& state)
{
    using vector = typename Ops::vector;
    constexpr int group = Ops::group;
    // The first run, from step 8 to at most 15, takes at most 8 steps.
    constexpr int longest =
        first_run ? (Ops::run < first_later_step ? Ops::run : first_later_step) : Ops::run;
    for (int first = 0; first < step_lanes / Ops::lanes; first += group) {
        vector q[group];
        vector d1[group];
        vector d2[group];
        PRIMI_UNROLL(16)
        for (int b = 0; b < group; ++b) {
            if constexpr (first_run) {
                walk_start<Ops>(lanes_c, first + b, q[b], d1[b], d2[b]);
            } else {
                q[b] = state.quotient[first + b];
                d1[b] = state.delta1[first + b];
                d2[b] = state.delta2[first + b];
            }
        }
        vector smallest = q[0];
        walk_steps<Ops, longest>(steps, q, d1, d2, state.delta3 + first, smallest);
        if (Ops::any(Ops::at_most(smallest, limit)))
            return true;
        PRIMI_UNROLL(16)
        for (int b = 0; b < group; ++b) {
            state.quotient[first + b] = q[b];
            state.delta1[first + b] = d1[b];
            state.delta2[first + b] = d2[b];
        }
    }
    return false;
}

// The later steps from 8 on, run by run: the whole steps of a run need only each lane's
// smallest quotient, compared once with the run's limit, and the first step that is not
// whole is the last. A function of its own, so that the compilers allocate the group's
// registers for this loop alone.
template <typename Ops>
[[gnu::noinline]] bool later_runs_divide(std::uint32_t c, walk_state<Ops>& state)
{
    constexpr const lane_spans& runs = later_runs<Ops::run>;
    const typename Ops::vector lanes_c = Ops::splat(c);

    for (int r = 0; r < runs.count; ++r) {
        const lane_span run = runs.span[r];
        std::int32_t whole_end = run.end;
        for (;;) {
            const auto top = lane_stride * static_cast<std::uint32_t>(whole_end) - 1;
            if (whole_end == run.first || top * (top - 1) <= c)
                break;
            --whole_end;
        }
        const typename Ops::vector limit = Ops::splat(run.limit);

        if (whole_end > run.first) {
            const std::int32_t steps = whole_end - run.first;
            if (Ops::first_run_in_registers && r == 0
                    ? groups_divide<Ops, true>(lanes_c, steps, limit, state)
                    : groups_divide<Ops, false>(lanes_c, steps, limit, state))
                return true;
        }

        if (whole_end < run.end)
            return last_step_divides<Ops>(c, lane_stride * static_cast<std::uint32_t>(whole_end),
                                          limit, state.quotient);
    }
    return false;
}

// Steps 8 to the last, for the candidates from 6143 * 6142 up. A function of its own, so
// that only they make a frame for the walk's state, four tables of 256 lanes: most
// candidates end in the first step, which then needs no frame of its own.
template <typename Ops>
[[gnu::noinline]] bool later_steps_divide(std::uint32_t c)
{
    walk_state<Ops> state;
    set_up_differences<Ops>(c, state);
    return later_runs_divide<Ops>(c, state);
}
