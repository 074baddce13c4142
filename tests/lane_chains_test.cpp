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
#include "common/next_prime/ops/plain_arrays.hpp"
#include "common/next_prime/ops/scalar_lanes.hpp"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#include "common/next_prime/ops/vector_extensions.hpp"

namespace {

// What the step's branches looked at: the longest chain of any of them.
struct longest_look {
    static inline int longest = 0;
    static void arithmetic(bool /*multiply*/) {}
    static void load() {}
    static void splat() {}
    static void look(int chain) { longest = chain > longest ? chain : longest; }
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
    // The vectors of a group, and the groups of a look.
    int group;
    int look;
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
    longest_look::longest = 0;
    divides = table_divides<plain_array_ops<Ops, longest_look>>(c);
    return longest_look::longest;
}

template <typename Ops>
Shape shape(const char* name)
{
    return {name, Ops::group, Ops::look, longest_chain<Ops>};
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
    // A prime near 2^31 takes every group of the table, and the first primes from the
    // bounds of blocks 10 to 26 on take the groups up to there and every length of tail
    // that groups of up to 16 blocks leave: each branch waits on a multiply, the tree of a
    // group's minima, the comparison with its limit and the tree of a look's sets. Minima
    // that took a group's vectors one after another would wait on a group's vectors, 8
    // with groups of 8.
    const std::vector<std::int32_t> top = primes_between(2147483647u - 200, 2147483648u);
    std::vector<std::int32_t> primes = {top.end()[-2], top.back()};
    for (int block = 10; block <= 26; ++block)
        primes.push_back(
            primes_between(divisors.taken_from[block], divisors.taken_from[block] + 2000).front());
    for (const std::int32_t prime : primes) {
        SCOPED_TRACE(prime);
        bool divides = true;
        const int longest = GetParam().longest_chain(static_cast<std::uint32_t>(prime), divides);
        EXPECT_FALSE(divides);
        EXPECT_LE(longest, tree_depth(GetParam().group) + tree_depth(GetParam().look) + 2);
    }
}

std::string shape_name(const testing::TestParamInfo<Shape>& row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Units, LaneChains, testing::ValuesIn(shapes()), shape_name);

} // namespace
