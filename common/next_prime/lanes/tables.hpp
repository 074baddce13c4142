#pragma once

#include <cstddef>
#include <cstdint>

#include "common/next_prime/kernels.hpp"
#include "common/next_prime/target_region.hpp"

// The first step's lanes, the odd numbers below 768 that 3 does not divide.
constexpr int step_lanes = 256;
constexpr std::uint32_t first_top = 767;
// The wide step's lanes, the odd numbers up to 6143 that 3 does not divide, and the
// first candidate that goes on past them to the later steps, whose lanes are these.
constexpr int wide_lanes = 2048;
constexpr std::uint32_t wide_top = 6143;
constexpr std::uint32_t wide_from = wide_top * (wide_top - 1);
// The later steps' stride, the wide step's top + 1: 6144 = 3 * 2^11, the least multiple
// of 6 whose cube 2^32 divides, so that no lane holds a multiple of 3 and a lane's
// inverses are a quadratic in the step (later_steps.hpp).
constexpr std::uint32_t later_stride = wide_top + 1;
// The last later step that a candidate below 2^31 can reach: 6144 * 7 + 1 <= 46341.
constexpr std::int32_t last_later_step = 7;

// The first step's lanes, the wide step's included, in the order of their divisors; lane
// i of vector j is entry j * lanes + i.
struct first_step_table {
    alignas(64) std::uint32_t divisor[wide_lanes];
    alignas(64) std::uint32_t inverse[wide_lanes];
    // (2^32 - 1) / d, the largest q with q d < 2^32; 0 for d = 1.
    alignas(64) std::uint32_t limit[wide_lanes];
    // d (d - 1) - 1: a lane counts for c only where c <= this fails.
    alignas(64) std::uint32_t past[wide_lanes];
};

// The inverse of an odd d modulo 2^32: Newton's method from x0 = (3 d) XOR 2, right to
// 5 bits, each of three steps doubling them.
constexpr std::uint32_t inverse_of(std::uint32_t d)
{
    std::uint32_t x = (3 * d) ^ 2;
    for (int bits = 5; bits < 32; bits *= 2)
        x *= 2 - d * x;
    return x;
}

constexpr first_step_table make_first_step_table()
{
    first_step_table table{};
    int lane = 0;
    for (std::uint32_t d = 1; d <= wide_top; d += 2) {
        if (d % 3 == 0)
            continue;
        table.divisor[lane] = d;
        table.inverse[lane] = inverse_of(d);
        table.limit[lane] = d == 1 ? 0 : 0xFFFFFFFFu / d;
        table.past[lane] = d * (d - 1) - 1;
        ++lane;
    }
    return table;
}

inline constexpr first_step_table first_step = make_first_step_table();

constexpr bool first_step_is_whole()
{
    for (int lane = 0; lane < wide_lanes; ++lane)
        if (first_step.divisor[lane] * first_step.inverse[lane] != 1)
            return false;
    return first_step.divisor[step_lanes - 1] == first_top
           && first_step.divisor[wide_lanes - 1] == wide_top;
}
static_assert(first_step_is_whole(),
              "every first-step lane holds its inverse, up to 767 and in the wide step to 6143");

constexpr std::uint32_t lane_divisor(int lane)
{
    return first_step.divisor[lane];
}

// A span of divisors from dl to dt with dt < 2 dl, and its one quotient limit: vectors
// first to end - 1 of the first step, or later steps first to end - 1. The first step's
// span 0, vector 0 alone, is the exception: its lanes keep their own limits.
struct lane_span {
    std::int32_t first;
    std::int32_t end;
    std::uint32_t limit;
    // T (T - 1) for the span's top divisor T: a chunk is taken whole while c is at least
    // this.
    std::uint32_t whole_from;
};

// The first step has at most 9 chunks (one lane a vector: 1; 5 to 7; 11 to 19; and so on,
// doubling; 767 alone), the wide step 28 in a list of its own, and the later steps 3
// runs.
struct lane_spans {
    lane_span span[64];
    int count;
};

constexpr lane_span make_span(std::int32_t first, std::int32_t end, std::uint32_t top)
{
    return {first, end, 0xFFFFFFFFu / top, top * (top - 1)};
}

// The first step's vectors in chunks, each as long as the shared limit allows, so that
// it ends in one comparison. Vector 0, which holds d = 1, is a chunk of its own whose
// lanes keep their own limits.
template <int lanes>
constexpr lane_spans make_first_chunks()
{
    lane_spans chunks{};
    constexpr int vectors = step_lanes / lanes;
    chunks.span[chunks.count++] = make_span(0, 1, lane_divisor(lanes - 1));
    for (int first = 1; first < vectors;) {
        const std::uint32_t lowest = lane_divisor(first * lanes);
        int end = first + 1;
        while (end < vectors && lane_divisor((end + 1) * lanes - 1) < 2 * lowest)
            ++end;
        chunks.span[chunks.count++] = make_span(first, end, lane_divisor(end * lanes - 1));
        first = end;
    }
    return chunks;
}

template <int lanes>
inline constexpr lane_spans first_chunks = make_first_chunks<lanes>();

// The wide step's vectors after the first step's, in chunks of 64 lanes: from 769 on,
// 64 lanes span at most 191 numbers, so that every chunk shares a limit, and a candidate's
// last chunk, where its bound falls, counts few lanes past it.
constexpr int wide_chunk_lanes = 64;

template <int lanes>
constexpr lane_spans make_wide_chunks()
{
    lane_spans chunks{};
    constexpr int vectors = wide_chunk_lanes / lanes;
    for (int first = step_lanes / lanes; first < wide_lanes / lanes; first += vectors)
        chunks.span[chunks.count++] =
            make_span(first, first + vectors, lane_divisor((first + vectors) * lanes - 1));
    return chunks;
}

template <int lanes>
inline constexpr lane_spans wide_chunks = make_wide_chunks<lanes>();

// The later steps in runs that share a limit: step 1, steps 2 and 3, and steps 4 to 7,
// each from 6144 k0 + 1 to 6144 (2 k0) - 1.
constexpr lane_spans make_later_runs()
{
    lane_spans runs{};
    for (std::int32_t first = 1; first <= last_later_step; first *= 2)
        runs.span[runs.count++] =
            make_span(first, 2 * first, later_stride * static_cast<std::uint32_t>(2 * first) - 1);
    return runs;
}

inline constexpr lane_spans later_runs = make_later_runs();

// Whether spans from..count - 1 cover first to end - 1 in turn, each from a lowest to a
// top divisor T below twice it, so that it shares a limit, and whether that limit and the
// bound from which it is whole are T's: a limit above T's would let a false quotient of T
// through, which no test of a few candidates would be sure to meet.
template <typename Lowest, typename Top>
constexpr bool spans_cover(const lane_spans& spans, int from, std::int32_t first, std::int32_t end,
                           Lowest lowest, Top top)
{
    for (int i = from; i < spans.count; ++i) {
        const lane_span span = spans.span[i];
        const std::uint32_t t = top(span.end - 1);
        if (span.first != (i == from ? first : spans.span[i - 1].end) || t >= 2 * lowest(span.first)
            || span.limit != 0xFFFFFFFFu / t || span.whole_from != t * (t - 1))
            return false;
    }
    return spans.span[spans.count - 1].end == end;
}

// The chunks: vector 0 alone, with its lanes' own limits, then every vector in turn.
template <int lanes>
constexpr bool first_chunks_cover_the_step()
{
    const lane_spans& chunks = first_chunks<lanes>;
    return chunks.span[0].first == 0 && chunks.span[0].end == 1
           && spans_cover(
               chunks, 1, 1, step_lanes / lanes,
               [](std::int32_t v) { return lane_divisor(v * lanes); },
               [](std::int32_t v) { return lane_divisor(v * lanes + lanes - 1); });
}

// The wide step's chunks: every vector after the first step's in turn, to 6143, the last
// whole only from the first candidate that goes on to the later steps, so that every
// candidate below it ends within the wide step.
template <int lanes>
constexpr bool wide_chunks_cover_the_step()
{
    const lane_spans& chunks = wide_chunks<lanes>;
    return chunks.span[chunks.count - 1].whole_from == wide_from
           && spans_cover(
               wide_chunks<lanes>, 0, step_lanes / lanes, wide_lanes / lanes,
               [](std::int32_t v) { return lane_divisor(v * lanes); },
               [](std::int32_t v) { return lane_divisor(v * lanes + lanes - 1); });
}

// The runs: every later step in turn, from the first after the wide step's top.
constexpr bool later_runs_cover_the_steps()
{
    return spans_cover(
        later_runs, 0, 1, last_later_step + 1,
        [](std::int32_t k) { return later_stride * static_cast<std::uint32_t>(k) + 1; },
        [](std::int32_t k) { return later_stride * static_cast<std::uint32_t>(k) + wide_top; });
}
static_assert(later_runs_cover_the_steps(), "runs that share a limit");

// Vector v of one of the first step's tables.
template <typename Ops>
PRIMI_INLINE typename Ops::vector table_vector(const std::uint32_t* table, int v)
{
    return Ops::load(table + static_cast<std::ptrdiff_t>(v) * Ops::lanes);
}
