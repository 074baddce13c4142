#pragma once

#include <cstdint>

#include "common/next_prime/lanes/first_step.hpp"
#include "common/next_prime/lanes/tables.hpp"

// ---- The setup of the differences ---------------------------------------------------------

// Differences: a later step's lane holds d + 768 k, with d its first-step divisor and
// x its inverse, so d + 768 k = d (1 + k w) modulo 2^32 with w = 768 x. Since
// (1 + k w) (1 - k w + k^2 w^2 - k^3 w^3) = 1 - k^4 w^4, which is 1 modulo 2^32 as
// 768^4 = 81 * 2^32, the inverse of d + 768 k is x(k) = x (1 - k w + k^2 w^2 - k^3 w^3):
// a cubic in k with integer coefficients, whose fourth difference is 0 over the integers
// and so modulo 2^32. From x(8), its three differences at k = 8 and the constant third
// one, the walk therefore meets x(k) at every later k; the inverse modulo 2^32 being
// unique, the table's are Newton's. The lane's quotient at step k is c x(k), and its
// differences are c times those of x(k), multiplication modulo 2^32 being linear: the
// setup makes q(8) and the three differences at k = 8 as c times constants of the table
// below, four multiplies a lane with no chain between them, so that each later step is
// three additions and an unsigned minimum a lane.

// Each lane's inverse at the first later step, x(8), and the forward differences of x(k)
// there, where the walk starts.
struct later_step_table {
    alignas(64) std::uint32_t first_step[step_lanes];
    alignas(64) std::uint32_t first_difference[step_lanes];
    alignas(64) std::uint32_t second_difference[step_lanes];
    alignas(64) std::uint32_t third_difference[step_lanes];
};

constexpr later_step_table make_later_step_table()
{
    later_step_table table{};
    for (int lane = 0; lane < step_lanes; ++lane) {
        std::uint32_t x[4] = {};
        for (std::uint32_t k = 0; k < 4; ++k)
            x[k] = inverse_of(lane_divisor(lane) + lane_stride * (first_later_step + k));
        table.first_step[lane] = x[0];
        table.first_difference[lane] = x[1] - x[0];
        table.second_difference[lane] = x[2] - 2 * x[1] + x[0];
        table.third_difference[lane] = x[3] - 3 * x[2] + 3 * x[1] - x[0];
    }
    return table;
}

inline constexpr later_step_table later_step = make_later_step_table();

// The walk of the differences from k = 8 to the last later step meets every lane's
// inverse of d + 768 k: the cubic above, checked step by step.
constexpr bool differences_walk_the_inverses()
{
    for (int lane = 0; lane < step_lanes; ++lane) {
        std::uint32_t x = later_step.first_step[lane];
        std::uint32_t d1 = later_step.first_difference[lane];
        std::uint32_t d2 = later_step.second_difference[lane];
        for (std::int32_t k = first_later_step; k <= last_later_step; ++k) {
            if (x * (lane_divisor(lane) + lane_stride * static_cast<std::uint32_t>(k)) != 1)
                return false;
            x += d1;
            d1 += d2;
            d2 += later_step.third_difference[lane];
        }
    }
    return true;
}
static_assert(differences_walk_the_inverses(), "the differences walk every later inverse");

// The later steps' state of each of the step's lanes: the quotients, their first and
// second differences, and the constant third ones. In one struct, so that a group's
// vectors of all four lie at constant offsets from one address, and the loop over the
// groups keeps one pointer for them, not four: with four, and the bits of a run's length
// that it tests, GCC had too few general registers and reloaded the loop's bound from
// the stack at every group.
template <typename Ops>
struct walk_state {
    step_vectors<Ops> quotient;
    step_vectors<Ops> delta1;
    step_vectors<Ops> delta2;
    step_vectors<Ops> delta3;
};

// Vector v's quotients at step 8 and their first two differences there, where the walk
// starts: c times the table's constants, a multiply each.
template <typename Ops>
PRIMI_INLINE void walk_start(typename Ops::vector lanes_c, int v, typename Ops::vector& q,
                             typename Ops::vector& d1, typename Ops::vector& d2)
{
    q = Ops::mul(lanes_c, table_vector<Ops>(later_step.first_step, v));
    d1 = Ops::mul(lanes_c, table_vector<Ops>(later_step.first_difference, v));
    d2 = Ops::mul(lanes_c, table_vector<Ops>(later_step.second_difference, v));
}

// For the candidates that go on past the wide step, from 6143 * 6142 up: leaves in state
// the walk's constant third differences and, unless the op set's first run makes them in
// registers, q(8), q(9) - q(8) and the second difference at k = 8; with it, only step 8's
// quotients where step 8 is the last and not whole (below 6911 * 6910), where no run
// walks.
template <typename Ops>
PRIMI_INLINE void set_up_differences(std::uint32_t c, walk_state<Ops>& state)
{
    using vector = typename Ops::vector;
    const vector lanes_c = Ops::splat(c);
    constexpr std::uint32_t top = lane_stride * (first_later_step + 1) - 1;
    const bool step_8_is_the_last = c < top * (top - 1);
    for (int v = 0; v < step_lanes / Ops::lanes; ++v) {
        state.delta3[v] = Ops::mul(lanes_c, table_vector<Ops>(later_step.third_difference, v));
        if (!Ops::first_run_in_registers)
            walk_start<Ops>(lanes_c, v, state.quotient[v], state.delta1[v], state.delta2[v]);
        else if (step_8_is_the_last)
            state.quotient[v] = Ops::mul(lanes_c, table_vector<Ops>(later_step.first_step, v));
    }
}
