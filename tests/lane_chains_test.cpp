// How long a chain of operations, each waiting on the one before, every branch of the
// lane step waits on, whatever the CPU: over an op set that computes each lane as the
// units do, so that it takes the same branches, and carries with each vector and mask the
// length of the longest chain of arithmetic operations that made it. A vector unit
// issues several operations a cycle, but one that waits on another waits its latency (2
// cycles for an addition or a minimum on some cores): the minima that join a group's or
// a chunk's vectors in a chain hold the step to that latency however wide the unit.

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
// Only the op set's lanes, group and look are taken here.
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

// The op set of plain arrays with a unit's lanes, group and look. Loads and splats start a
// chain at 0; every other operation makes one 1 longer than the longer of its operands'.
// longest is the longest chain that a branch has looked at (any, lane_bits).
template <int unit_lanes, int unit_group, int unit_look>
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
    static constexpr int look = unit_look;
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
    static mask none() { return mask{}; }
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
    // The vectors of a look of the later steps, and the most that a chunk of the first or
    // the wide step holds.
    int look_vectors;
    int chunk_vectors;
    // The longest chain that a branch of the step looks at for c, and whether c has a
    // trial divisor.
    int (*longest_chain)(std::uint32_t c, bool& divides);
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

template <typename Ops>
int longest_chain(std::uint32_t c, bool& divides)
{
    using chained = chained_ops<Ops::lanes, Ops::group, Ops::look>;
    chained::longest = 0;
    divides = has_trial_divisor<chained, false>(c);
    return chained::longest;
}

template <typename Ops>
Shape shape(const char* name)
{
    int most = wide_chunk_lanes / Ops::lanes;
    const lane_spans& chunks = first_chunks<Ops::lanes>;
    for (int i = 0; i < chunks.count; ++i)
        most = std::max(most, chunks.span[i].end - chunks.span[i].first);
    return {name, Ops::group * Ops::look, most, longest_chain<Ops>};
}

// Every unit's lanes, group and look that this build's kernels take.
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

TEST_P(LaneChains, GrowOneOperationALaterStep)
{
    // A prime near 2^31 walks every later step to 7. Each step adds one addition to the
    // chains of its quotients and their differences, so that the quotients at step 7 wait
    // on a multiply and 6 additions; the minima of a run and the sets of lanes of a look
    // may add only a tree's joins of the look's vectors, and a few operations at the end.
    // A running minimum that took a group's vectors one after another would add a group's
    // vectors a step: 8 times as many with groups of 8.
    const std::vector<std::int32_t> top = primes_between(2147483647u - 200, 2147483648u);
    for (const std::int32_t prime : {top.end()[-2], top.back()}) {
        SCOPED_TRACE(prime);
        const auto c = static_cast<std::uint32_t>(prime);
        bool divides = true;
        const int longest = GetParam().longest_chain(c, divides);
        EXPECT_FALSE(divides);
        EXPECT_LE(longest, last_later_step + tree_depth(GetParam().look_vectors) + 4);
    }
}

TEST_P(LaneChains, OfAChunkGrowWithTheLogarithmOfItsVectors)
{
    // A prime just below 6143 * 6142 ends in the wide step's last chunk after every chunk
    // of the first and wide steps whole: each chunk's look waits on a multiply, the tree
    // of its vectors' minima or sets and two operations, however many vectors it has.
    const auto below =
        static_cast<std::uint32_t>(primes_between(wide_from - 2000, wide_from).back());
    bool divides = true;
    const int longest = GetParam().longest_chain(below, divides);
    EXPECT_FALSE(divides);
    EXPECT_LE(longest, tree_depth(GetParam().chunk_vectors) + 3);
}

std::string shape_name(const testing::TestParamInfo<Shape>& row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Units, LaneChains, testing::ValuesIn(shapes()), shape_name);

} // namespace
