// The lane step's groups of one op set, one group and two in a row: bench/step-counts
// compiles this for each architecture and op set and disassembles it, and the two
// functions' difference is the instructions of one group, its multiplies, minima,
// comparison and branch, the call's own cancelled out.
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

// The divisors of a group, the table's, and the odd numbers up to the table's top that
// they stand for, which step-counts reads from the compiler's assembly.
extern "C" const int probe_group_lanes = ops::group * ops::lanes;
extern "C" const int probe_table_divisors = table_divisors;
extern "C" const int probe_odd_numbers = static_cast<int>(table_top / 2);

extern "C" bool probe_groups_2(std::uint32_t c, const std::uint32_t* inverse,
                               const std::uint32_t* limit)
{
    const ops::vector lanes_c = ops::splat(c);
    return groups_divide_at<ops, 1>(lanes_c, inverse, limit)
           || groups_divide_at<ops, 1>(lanes_c, inverse + probe_group_lanes, limit + 1);
}

extern "C" bool probe_groups_1(std::uint32_t c, const std::uint32_t* inverse,
                               const std::uint32_t* limit)
{
    return groups_divide_at<ops, 1>(ops::splat(c), inverse, limit);
}
