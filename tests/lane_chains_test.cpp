// How long a chain of operations, each waiting on the one before, every branch of the
// table's trials waits on, whatever the CPU: over an op set that computes each lane as the
// units do, so that it takes the same branches, and carries with each vector and mask the
// length of the longest chain of arithmetic operations that made it. A vector unit
// issues several operations a cycle, but one that waits on another waits its latency (2
// cycles for a minimum on some cores): minima that joined a group's vectors in a chain
// would hold the step to that latency however wide the unit.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/next_prime/kernels.hpp"
#include "common/next_prime/lanes.hpp"
#include "common/next_prime/target_region.hpp"
#include "sieve.hpp"

#if PRIMI_X86_KERNELS
#include <immintrin.h>
#endif
#if PRIMI_NEON_KERNEL
#if defined(__arm__)
PRIMI_TARGET_REGION("fpu=neon")
#endif
#include <arm_neon.h>
// Only the op set's lanes and group are taken here.
#include "common/next_prime/ops/neon.hpp"
#if defined(__arm__)
PRIMI_END_TARGET_REGION
#endif
#endif
#if PRIMI_X86_KERNELS
PRIMI_TARGET_REGION("avx512f")
#include "common/next_prime/ops/avx512.hpp"
PRIMI_END_TARGET_REGION
PRIMI_TARGET_REGION("avx2")
#include "common/next_prime/ops/avx2.hpp"
PRIMI_END_TARGET_REGION
PRIMI_TARGET_REGION("sse4.1")
#include "common/next_prime/ops/sse41.hpp"
PRIMI_END_TARGET_REGION
#endif
#include "common/next_prime/ops/scalar_lanes.hpp"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#include "common/next_prime/ops/vector_extensions.hpp"

namespace {

// The op set of plain arrays with a unit's lanes and group. Loads and splats start a
// chain at 0; every other operation makes one 1 longer than the longer of its operands'.
// longest is the longest chain that a branch has looked at (any, lane_bits).
template <int unit_lanes, int unit_group>
struct chained_ops {
    struct vector {
        std::uint32_t lane[unit_lanes];
        int chain;
    };
    struct mask {
        bool lane[unit_lanes];
        int chain;
    };
    static constexpr int lanes = unit_lanes;
    static constexpr int group = unit_group;
    static inline int longest = 0;

    template <typename Out, typename A, typename B, typename Lane>
    static Out each(const A& a, const B& b, Lane lane)
    {
        Out out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = lane(i);
        out.chain = 1 + (a.chain > b.chain ? a.chain : b.chain);
        return out;
    }
    static vector splat(std::uint32_t value)
    {
        vector out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = value;
        return out;
    }
    static vector load(const std::uint32_t* from)
    {
        vector out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = from[i];
        return out;
    }
    static vector add(vector a, vector b)
    {
        return each<vector>(a, b, [&](int i) { return a.lane[i] + b.lane[i]; });
    }
    static vector sub(vector a, vector b)
    {
        return each<vector>(a, b, [&](int i) { return a.lane[i] - b.lane[i]; });
    }
    static vector mul(vector a, vector b)
    {
        return each<vector>(a, b, [&](int i) { return a.lane[i] * b.lane[i]; });
    }
    static vector low(vector a, vector b)
    {
        return each<vector>(a, b,
                            [&](int i) { return a.lane[i] < b.lane[i] ? a.lane[i] : b.lane[i]; });
    }
    static mask at_most(vector a, vector b)
    {
        return each<mask>(a, b, [&](int i) { return a.lane[i] <= b.lane[i]; });
    }
    static mask either(mask m, mask n)
    {
        return each<mask>(m, n, [&](int i) { return m.lane[i] || n.lane[i]; });
    }
    static mask but_not(mask m, mask n)
    {
        return each<mask>(m, n, [&](int i) { return m.lane[i] && !n.lane[i]; });
    }
    static bool any(mask m)
    {
        longest = m.chain > longest ? m.chain : longest;
        bool found = false;
        for (int i = 0; i < lanes; ++i)
            found = found || m.lane[i];
        return found;
    }
    static unsigned lane_bits(mask m)
    {
        longest = m.chain > longest ? m.chain : longest;
        unsigned bits = 0;
        for (int i = 0; i < lanes; ++i)
            bits |= m.lane[i] ? 1u << i : 0u;
        return bits;
    }
};

// ceil(log2(n)): how many joins a tree of n vectors takes from a leaf to its root.
constexpr int tree_depth(int n)
{
    int depth = 0;
    while ((1 << depth) < n)
        ++depth;
    return depth;
}

struct Shape {
    std::string name;
    // The vectors of a group.
    int group;
    // The longest chain that a branch of the table's trials looks at for c, and whether c
    // has a table divisor.
    int (*longest_chain)(std::uint32_t c, bool& divides);
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

template <typename Ops>
int longest_chain(std::uint32_t c, bool& divides)
{
    using chained = chained_ops<Ops::lanes, Ops::group>;
    chained::longest = 0;
    divides = table_divides<chained>(c);
    return chained::longest;
}

template <typename Ops>
Shape shape(const char* name)
{
    return {name, Ops::group, longest_chain<Ops>};
}

// Every unit's lanes and group that this build's kernels take.
std::vector<Shape> shapes()
{
    return
    {
#if PRIMI_X86_KERNELS
        shape<avx512_ops>("avx512"), shape<avx2_ops>("avx2"), shape<sse41_ops>("sse41"),
#endif
#if PRIMI_NEON_KERNEL
            shape<neon_ops>("neon"),
#endif
            shape<vector_extension_ops>("vector_extensions"),
            shape<scalar_lane_ops>("scalar_lanes"),
    };
}

class LaneChains : public testing::TestWithParam<Shape> {};

TEST_P(LaneChains, WaitOnATreeOfAGroupsMinima)
{
    // A prime near 2^31 takes every group of the table, and one near 10^6 the groups up to
    // its bound and a tail of blocks: each branch waits on a multiply, the tree of a group's
    // minima and the comparison with its limit. Minima that took a group's vectors one
    // after another would wait on a group's vectors, 8 with groups of 8.
    const std::vector<std::int32_t> top = primes_between(2147483647u - 200, 2147483648u);
    const std::vector<std::int32_t> middle = primes_between(1000000, 1000200);
    for (const std::int32_t prime : {middle.front(), middle.back(), top.end()[-2], top.back()}) {
        SCOPED_TRACE(prime);
        bool divides = true;
        const int longest = GetParam().longest_chain(static_cast<std::uint32_t>(prime), divides);
        EXPECT_FALSE(divides);
        EXPECT_LE(longest, tree_depth(GetParam().group) + 2);
    }
}

std::string shape_name(const testing::TestParamInfo<Shape>& row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Units, LaneChains, testing::ValuesIn(shapes()), shape_name);

} // namespace
