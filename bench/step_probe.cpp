// The lane step's later steps over 64 lanes of one op set, walked 16 steps and 8 steps
// in its groups: bench/step-counts compiles this for each architecture and op set and
// disassembles it, and the two walks' difference over 8 is the instructions of one step
// over 64 lanes, the loads and stores around the walks cancelled out.
//
// PRIMI_PROBE_OPS names the op set's struct, PRIMI_PROBE_HEADER its header, and
// PRIMI_PROBE_UNIT the unit's intrinsics header, if any.

#include <cstdint>

#ifdef PRIMI_PROBE_UNIT
#include PRIMI_PROBE_UNIT
#endif

#include "common/next_prime/lanes.hpp"
#include PRIMI_PROBE_HEADER

namespace {

using ops = PRIMI_PROBE_OPS;
using vector = ops::vector;
constexpr int group = ops::group;
constexpr int groups = 64 / (group * ops::lanes);
static_assert(groups >= 1, "64 lanes hold at least a group");

// state holds, for each group in turn, its quotients, first and second differences
// and smallest quotient; third holds the third differences.
template <int steps>
[[gnu::always_inline]] inline void walk(vector* state, const vector* third)
{
#pragma GCC unroll 64
    for (int g = 0; g < groups; ++g) {
        vector* at = state + g * (3 * group + 1);
        vector q[group];
        vector d1[group];
        vector d2[group];
#pragma GCC unroll 16
        for (int b = 0; b < group; ++b) {
            q[b] = at[b];
            d1[b] = at[group + b];
            d2[b] = at[2 * group + b];
        }
        vector smallest = at[3 * group];
        walk_unrolled<ops, steps>(q, d1, d2, third + g * group, smallest);
#pragma GCC unroll 16
        for (int b = 0; b < group; ++b) {
            at[b] = q[b];
            at[group + b] = d1[b];
            at[2 * group + b] = d2[b];
        }
        at[3 * group] = smallest;
    }
}

} // namespace

extern "C" void probe_walk_16(vector* state, const vector* third)
{
    walk<16>(state, third);
}

extern "C" void probe_walk_8(vector* state, const vector* third)
{
    walk<8>(state, third);
}
