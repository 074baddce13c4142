// The lane step's later steps over one look of one op set, walked 7 steps and 6 steps:
// bench/step-counts compiles this for each architecture and op set and disassembles it,
// and the two walks' difference is the instructions of one step over the look's lanes,
// the multiplies that start the walk and the look at its lanes cancelled out.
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

} // namespace

// The look's lanes, which step-counts reads from the compiler's assembly.
extern "C" const int probe_look_lanes = ops::group * ops::look * ops::lanes;

extern "C" bool probe_walk_7(std::uint32_t c)
{
    return look_divides<ops, 7>(ops::splat(c), 0);
}

extern "C" bool probe_walk_6(std::uint32_t c)
{
    return look_divides<ops, 6>(ops::splat(c), 0);
}
