#pragma once

#include <cstddef>
#include <cstdint>

#include "common/next_prime/lanes/passes.hpp"
#include "common/next_prime/lanes/tables.hpp"
#include "common/next_prime/target_region.hpp"

// ---- The bound ---------------------------------------------------------------------------

// A candidate takes the table's blocks whose lowest divisor L has L (L - 1) <= c: every
// divisor d <= m lies in one of them, its block's lowest L <= d giving L (L - 1) <=
// d (d - 1) <= c, and every divisor that they hold is below c, each block's top being
// below L (L - 1) (table_is_sound). The blocks after m that it takes change no verdict.
// The count, by halving the blocks between one that c takes and one that it does not.
PRIMI_INLINE int blocks_taken(std::uint32_t c)
{
    if (c >= divisors.taken_from[table_blocks - 1])
        return table_blocks;
    int taken = 0;
    int not_taken = table_blocks - 1;
    while (taken < not_taken) {
        const int block = (taken + not_taken) / 2;
        if (divisors.taken_from[block] <= c)
            taken = block + 1;
        else
            not_taken = block;
    }
    return taken;
}

// The blocks of a group of the op set's vectors.
template <typename Ops>
constexpr int group_blocks_of = (Ops::group * Ops::lanes) / block_divisors;

// ---- The head ----------------------------------------------------------------------------

// The lanes of the head's vector v that divide c: one multiply and one comparison with the
// lanes' own limits.
template <typename Ops>
PRIMI_INLINE typename Ops::mask head_vector_dividing(typename Ops::vector lanes_c, int v)
{
    const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(v) * Ops::lanes;
    const typename Ops::vector q = Ops::mul(lanes_c, Ops::load(divisors.inverse + from));
    const std::uint32_t* limit = head_limits<group_blocks_of<Ops>>.limit;
    return Ops::at_most(q, Ops::load(limit + from));
}

// Whether a lane of the head's first `vectors` vectors divides c, a branch after each, for
// a candidate whose bound falls in the head.
template <typename Ops>
PRIMI_INLINE bool head_divides(typename Ops::vector lanes_c, int vectors)
{
    for (int v = 0; v < vectors; ++v)
        if (Ops::any(head_vector_dividing<Ops>(lanes_c, v)))
            return true;
    return false;
}

// The same over the whole head, a count that the compiler knows, in looks of Ops::look
// vectors: a branch after each look, since most of the composites that the passes leave
// have a factor there.
template <typename Ops, int vectors>
PRIMI_INLINE bool whole_head_divides(typename Ops::vector lanes_c)
{
    PRIMI_UNROLL(16)
    for (int v = 0; v < vectors; v += Ops::look) {
        typename Ops::mask dividing = head_vector_dividing<Ops>(lanes_c, v);
        PRIMI_UNROLL(4)
        for (int k = 1; k < Ops::look; ++k)
            if (v + k < vectors)
                dividing = Ops::either(dividing, head_vector_dividing<Ops>(lanes_c, v + k));
        if (Ops::any(dividing))
            return true;
    }
    return false;
}

// ---- The groups --------------------------------------------------------------------------

// The lanes of the group of vectors from inverse at which its smallest quotient is within
// the group's limit: one tree of minima and one comparison.
template <typename Ops>
PRIMI_INLINE typename Ops::mask group_dividing(typename Ops::vector lanes_c,
                                               const std::uint32_t* inverse, std::uint32_t limit)
{
    return Ops::at_most(smallest_quotient<Ops, Ops::group>(lanes_c, inverse), Ops::splat(limit));
}

// The same over `count` groups in a row from inverse, with their limits from limit, the
// groups' sets joined in a tree.
template <typename Ops, int count>
PRIMI_INLINE typename Ops::mask groups_dividing(typename Ops::vector lanes_c,
                                                const std::uint32_t* inverse,
                                                const std::uint32_t* limit)
{
    if constexpr (count == 1) {
        return group_dividing<Ops>(lanes_c, inverse, *limit);
    } else {
        constexpr int half = count / 2;
        return Ops::either(groups_dividing<Ops, half>(lanes_c, inverse, limit),
                           groups_dividing<Ops, count - half>(
                               lanes_c, inverse + half * Ops::group * Ops::lanes, limit + half));
    }
}

// Whether a lane of `count` groups in a row from inverse divides c: one branch for all of
// them, since a prime takes every group and a branch a group cost AVX-512 on a Zen 5 about
// 1.15 times the time of the groups' arithmetic (docs/performance.md).
template <typename Ops, int count>
PRIMI_INLINE bool groups_divide_at(typename Ops::vector lanes_c, const std::uint32_t* inverse,
                                   const std::uint32_t* limit)
{
    return Ops::any(groups_dividing<Ops, count>(lanes_c, inverse, limit));
}

// The lanes' smallest quotient over the first `tail` blocks of a group, 1 <= tail <=
// `most`: a tree for each count of blocks, as a whole group's.
template <typename Ops, int most>
PRIMI_INLINE typename Ops::vector tail_smallest(typename Ops::vector lanes_c,
                                                const std::uint32_t* inverse, int tail)
{
    if constexpr (most > 1)
        if (tail < most)
            return tail_smallest<Ops, most - 1>(lanes_c, inverse, tail);
    return smallest_quotient<Ops, most * block_divisors / Ops::lanes>(lanes_c, inverse);
}

// Whether a lane of the groups after the head divides c, which takes `blocks` blocks, more
// than the head's: each whole group one tree of minima and one comparison with its limit,
// then the blocks of the next group that c takes, under that group's limit, which holds
// for any of its blocks.
template <typename Ops>
PRIMI_INLINE bool groups_divide(typename Ops::vector lanes_c, int blocks)
{
    constexpr int group_blocks = group_blocks_of<Ops>;
    constexpr int head = head_blocks<group_blocks>;
    constexpr auto group_lanes = static_cast<std::ptrdiff_t>(group_blocks) * block_divisors;
    constexpr auto head_lanes = static_cast<std::ptrdiff_t>(head) * block_divisors;
    const int after_head = blocks - head;
    const int whole = after_head / group_blocks;
    const std::uint32_t* limit = group_limits<group_blocks>.limit;
    const std::uint32_t* inverse = divisors.inverse + head_lanes;
    int g = 0;
    if constexpr (Ops::look > 1)
        for (; g + Ops::look <= whole; g += Ops::look, inverse += Ops::look * group_lanes)
            if (groups_divide_at<Ops, Ops::look>(lanes_c, inverse, limit + g))
                return true;
    for (; g < whole; ++g, inverse += group_lanes)
        if (groups_divide_at<Ops, 1>(lanes_c, inverse, limit + g))
            return true;
    if constexpr (group_blocks > 1) {
        const int tail = after_head % group_blocks;
        if (tail != 0)
            return Ops::any(
                Ops::at_most(tail_smallest<Ops, group_blocks - 1>(lanes_c, inverse, tail),
                             Ops::splat(limit[whole])));
    }
    return false;
}

// Whether a table divisor within c's bound divides c, for a candidate that the passes have
// left. The head's bound is one comparison for every candidate that takes the whole head,
// and the blocks' count is made only for those that go on to the groups. Not inlined into
// the passes' loop: inlined there, Clang kept the head's constants in registers across the
// groups' loop and moved them at every group, and AVX-512's walk of the top million took
// 1.41 of GCC's time on a Zen 5, where GCC gained 0.98-0.99 (docs/performance.md).
template <typename Ops>
[[gnu::noinline]] bool table_divides(std::uint32_t c)
{
    constexpr int group_blocks = group_blocks_of<Ops>;
    constexpr int head = head_blocks<group_blocks>;
    constexpr int head_vectors = head * block_divisors / Ops::lanes;
    static_assert(group_blocks >= 1 && Ops::group * Ops::lanes % block_divisors == 0
                      && block_divisors % Ops::lanes == 0,
                  "groups and vectors of whole blocks");

    const typename Ops::vector lanes_c = Ops::splat(c);
    if (c < divisors.taken_from[head])
        return head_divides<Ops>(lanes_c, blocks_taken(c) * (block_divisors / Ops::lanes));
    if (whole_head_divides<Ops, head_vectors>(lanes_c))
        return true;
    return groups_divide<Ops>(lanes_c, blocks_taken(c));
}
