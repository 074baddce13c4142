#pragma once

#include <cstdint>

#include "common/next_prime/lanes/first_step.hpp"
#include "common/next_prime/lanes/tables.hpp"

// ---- Step 1 and the setup of the differences -----------------------------------------------

// Differences: a later step's lane holds d + 768 k, with d its first-step divisor and
// x its inverse, so d + 768 k = d (1 + k w) modulo 2^32 with w = 768 x. Since
// (1 + k w) (1 - k w + k^2 w^2 - k^3 w^3) = 1 - k^4 w^4, which is 1 modulo 2^32 as
// 768^4 = 81 * 2^32, the inverse of d + 768 k is x(k) = x (1 - k w + k^2 w^2 - k^3 w^3):
// a cubic in k with integer coefficients, whose fourth difference is 0 over the integers
// and so modulo 2^32. From x(2), its three differences at k = 2 and the constant third
// one, the walk therefore meets x(k) at every later k; the inverse modulo 2^32 being
// unique, the table's are Newton's. The lane's quotient at step k is c x(k), and its
// differences are c times those of x(k), multiplication modulo 2^32 being linear: the
// setup makes q(1), q(2) and the three differences at k = 2 as c times constants of the
// table below, five multiplies a lane with no chain between them, so that each later
// step is three additions and an unsigned minimum a lane.

// Each lane's inverses as the walk takes them: x(1) for step 1, a run of its own that
// the setup checks as it goes, then x(2) and the forward differences of x(k) at k = 2,
// where the walk starts.
struct later_step_table {
    alignas(64) std::uint32_t step_one[step_lanes];
    alignas(64) std::uint32_t step_two[step_lanes];
    alignas(64) std::uint32_t first_difference[step_lanes];
    alignas(64) std::uint32_t second_difference[step_lanes];
    alignas(64) std::uint32_t third_difference[step_lanes];
};

constexpr later_step_table make_later_step_table()
{
    later_step_table table{};
    for (int lane = 0; lane < step_lanes; ++lane) {
        std::uint32_t x[6] = {};
        for (std::uint32_t k = 1; k <= 5; ++k)
            x[k] = inverse_of(lane_divisor(lane) + lane_stride * k);
        table.step_one[lane] = x[1];
        table.step_two[lane] = x[2];
        table.first_difference[lane] = x[3] - x[2];
        table.second_difference[lane] = x[4] - 2 * x[3] + x[2];
        table.third_difference[lane] = x[5] - 3 * x[4] + 3 * x[3] - x[2];
    }
    return table;
}

inline constexpr later_step_table later_step = make_later_step_table();

// Step 1's inverses, and the walk of the differences from k = 2 to the last later step,
// meet every lane's inverse of d + 768 k: the cubic above, checked step by step.
constexpr bool differences_walk_the_inverses()
{
    for (int lane = 0; lane < step_lanes; ++lane) {
        if (later_step.step_one[lane] * (lane_divisor(lane) + lane_stride) != 1)
            return false;
        std::uint32_t x = later_step.step_two[lane];
        std::uint32_t d1 = later_step.first_difference[lane];
        std::uint32_t d2 = later_step.second_difference[lane];
        for (std::int32_t k = 2; k <= last_later_step; ++k) {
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

// For the candidates that go on past the first step, from 6143 * 6142 up: checks step 1
// whole, its quotients q(1) in a tree as a chunk's are, and leaves in state the state of
// the walk: q(2), q(3) - q(2), the second difference at k = 2, and the
// third, which is constant. Whether step 1 divides.
template <typename Ops>
PRIMI_INLINE bool set_up_differences(std::uint32_t c, walk_state<Ops>& state)
{
    using vector = typename Ops::vector;
    const vector lanes_c = Ops::splat(c);
    for (int v = 0; v < step_lanes / Ops::lanes; ++v) {
        state.quotient[v] = Ops::mul(lanes_c, table_vector<Ops>(later_step.step_two, v));
        state.delta1[v] = Ops::mul(lanes_c, table_vector<Ops>(later_step.first_difference, v));
        state.delta2[v] = Ops::mul(lanes_c, table_vector<Ops>(later_step.second_difference, v));
        state.delta3[v] = Ops::mul(lanes_c, table_vector<Ops>(later_step.third_difference, v));
    }
    const vector smallest =
        smallest_quotient<Ops, step_lanes / Ops::lanes>(lanes_c, later_step.step_one);
    return Ops::any(Ops::at_most(smallest, Ops::splat(later_runs<Ops::run>.span[0].limit)));
}
