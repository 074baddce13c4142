#pragma once

#include <cstddef>
#include <cstdint>

#include "common/next_prime/kernels.hpp"
#include "common/next_prime/target_region.hpp"

// The next-prime step in lanes, written once over an op set: a struct of a unit's types,
// sizes and a handful of operations on 32-bit lanes, each one or two of that unit's
// instructions. The proof that it decides every candidate as the one-division loop does comes
// first, and its parts on 3, the differences, the bound and the passes of small
// candidates stand beside the functions that they are about; the instruction counts of
// each unit's later step are in docs/kernels.md.
//
// The lane kernels try many odd divisors at once, with 32-bit multiplications and
// additions only. For an odd candidate c with 5 <= c < 2^31:
//
// - The one-division loop tries the odd divisors 3, 5, ..., m, with m the largest odd d with
//   d (d - 1) <= c, since d - 1 <= c / d is d (d - 1) <= c for positive integers and
//   d (d - 1) grows with d; m <= 46341. It rejects c exactly when one of them divides c,
//   whichever it meets first: a kernel may try them in any order and grouping, and may
//   leave out any that cannot decide, as long as it counts none above m.
// - The lanes: the first step, k = 0, holds the 256 numbers d below 768 that are odd and
//   not multiples of 3 (d = 1 or 5 modulo 6), 1 included; a later step k holds
//   d + 768 k for each of them. Since 768 = 6 * 128, d + 768 k = d modulo 6: no lane ever
//   holds a multiple of 3, and every odd number from 5 up that 3 does not divide is some
//   lane's at some step, once. Steps are taken while their lowest divisor is at most
//   m: k <= 60, since 768 * 61 + 1 > 46341, and a divisor is at most 768 * 60 + 767 =
//   46847, with every product d (d - 1) below 2^32.
// - The wide step: a candidate below 6143 * 6142 has m <= 6141, and its first step holds
//   the 2048 odd numbers up to 6143 that 3 does not divide, the 256 above among them, and
//   ends there, with no later step: one multiply a lane where the later steps take three
//   additions, a minimum and the setup of their differences.
// - The first step's lanes, the wide step's with them, are constants that the compiler
//   makes, the same in every run and read only: each divisor d, its inverse x modulo
//   2^32 (by Newton's method, and checked below), the quotient limit and the bound; and
//   for the later steps each lane's inverses at steps 1 and 2 and their differences.
//   Nothing is made at run time that outlives a call, nothing is kept from one candidate
//   or call to the next, and no table holds primes.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, that is, when q <= (2^32 - 1) / d, compared unsigned: the
//   first step's limit of each lane. The lane of d = 1 takes the limit 0, which no
//   quotient c >= 5 meets.
// - One limit for divisors from dl to dt with dt < 2 dl: L = (2^32 - 1) / dt. A true
//   quotient is c / d <= c / dl < (2^32 - 1) / dt, since c dt <= (2^31 - 1) (2 dl - 1) <
//   (2^32 - 1) dl, so it is at most L; a false one has q d >= 2^32 with d <= dt, so
//   q > L. Vector 0 of the first step, which holds d = 1, keeps each lane's own limit;
//   the vectors after it go in chunks of whole vectors whose divisors all lie within
//   such a span, the wide step's in chunks of 64 lanes, and the later steps in runs: the steps k0
//   to k1 - 1 with k1 <= 2 k0, whose top divisor 768 k1 - 1 < 2 (768 k0 + 1). Over a chunk or a
//   run, some lane divides exactly when the lanes' smallest quotient is at most its limit. The list
//   of chunks and runs, with their limits, is the same for every candidate.
//
// An op set gives:
// - vector, mask: a vector of `lanes` unsigned 32-bit lanes, and a set of lanes (a vector
//   of all-ones and zero lanes, or a bit mask);
// - lanes, a power of two of at most 16, and group: the vectors whose later steps are
//   walked together, their quotients and two differences held in registers; run, a
//   power of two, the most later steps walked between two looks at their quotients;
// - splat(v) and load(p), `lanes` values from p, aligned to the vector's size; add, sub
//   and mul (modulo 2^32); low(a, b), the unsigned minimum; at_most(a, b) = a <= b
//   unsigned;
// - either(m, n), but_not(m, n) = m and not n, none() and any(m); lane_bits(m), the
//   lanes of m as the bits of an integer, lane i's as 2^i.
//
// Include this where the op set's target region is open (PRIMI_TARGET_REGION), and take
// the op set from an unnamed namespace there: every function of the step is then
// compiled for that unit, and no copy of it is shared with another file. The functions
// that are not templates of the op set make the constant tables at compile time, or are
// always inlined into the step (three_divides, pass_table_in_memory).

// The later steps' stride: three times 256, so that no lane holds a multiple of 3 and
// the fourth power of 768 x vanishes modulo 2^32.
constexpr std::uint32_t lane_stride = 768;
// The odd numbers below 768 that 3 does not divide.
constexpr int step_lanes = 256;
// The last later step that a candidate below 2^31 can reach: 768 * 60 + 1 <= 46341.
constexpr std::int32_t last_later_step = 60;
// The wide step's lanes, the odd numbers up to 6143 that 3 does not divide, and the
// first candidate that goes on past them to the later steps. 6143 is step 7's top, so
// that the later steps start whole from there; 2048 lanes is a width that was timed
// against the later steps (docs/performance.md), not a bound of the proof.
constexpr int wide_lanes = 2048;
constexpr std::uint32_t wide_top = 8 * lane_stride - 1;
constexpr std::uint32_t wide_from = wide_top * (wide_top - 1);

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
    return first_step.divisor[step_lanes - 1] == lane_stride - 1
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
    // this. A run's steps are taken whole one by one, each by its own top.
    std::uint32_t whole_from;
};

// The first step has at most 9 chunks (one lane a vector: 1; 5 to 7; 11 to 19; and so on,
// doubling; 767 alone), the wide step 28 in a list of its own, and the later steps at
// most 60 runs.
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

// The later steps, in runs of at most `longest` steps that share a limit.
template <int longest>
constexpr lane_spans make_later_runs()
{
    lane_spans runs{};
    for (std::int32_t first = 1; first <= last_later_step;) {
        std::int32_t end = first + longest < 2 * first ? first + longest : 2 * first;
        if (end > last_later_step + 1)
            end = last_later_step + 1;
        runs.span[runs.count++] =
            make_span(first, end, lane_stride * static_cast<std::uint32_t>(end) - 1);
        first = end;
    }
    return runs;
}

template <int longest>
inline constexpr lane_spans later_runs = make_later_runs<longest>();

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

// The runs: step 1 alone, then every later step in turn.
template <int longest>
constexpr bool later_runs_cover_the_steps()
{
    const lane_spans& runs = later_runs<longest>;
    return runs.span[0].end == 2
           && spans_cover(
               runs, 0, 1, last_later_step + 1,
               [](std::int32_t k) { return lane_stride * static_cast<std::uint32_t>(k) + 1; },
               [](std::int32_t k) {
                   return lane_stride * static_cast<std::uint32_t>(k) + lane_stride - 1;
               });
}

// A vector of each of the step's lanes, in the order of the first step's tables.
template <typename Ops>
using step_vectors = typename Ops::vector[step_lanes / Ops::lanes];

// The lanes' smallest of `count` vectors from v, as a tree of minima: each minimum waits
// on at most log2(count) others before it, where a chain of them would wait on count - 1.
template <typename Ops, int count>
PRIMI_INLINE typename Ops::vector smallest_of(const typename Ops::vector* v)
{
    if constexpr (count == 1)
        return v[0];
    else
        return Ops::low(smallest_of<Ops, count / 2>(v),
                        smallest_of<Ops, count - count / 2>(v + count / 2));
}

// Walks a group of vectors `steps` later steps on, fully unrolled so that their state
// stays in registers: each lane's smallest quotient into smallest, and each quotient and
// difference one step up per step. The group's quotients meet in a tree before they meet
// smallest, so that smallest waits on one minimum a step, not on one a vector: a minimum
// takes 2 cycles on some cores (Zen 5), where a chain of a group's 4 would hold each step
// to 8 cycles and its 16 operations need 4.
template <typename Ops, int steps>
PRIMI_INLINE void walk_unrolled(typename Ops::vector (&q)[Ops::group],
                                typename Ops::vector (&d1)[Ops::group],
                                typename Ops::vector (&d2)[Ops::group],
                                const typename Ops::vector* d3, typename Ops::vector& smallest)
{
    PRIMI_UNROLL(64)
    for (int k = 0; k < steps; ++k) {
        smallest = Ops::low(smallest, smallest_of<Ops, Ops::group>(q));
        PRIMI_UNROLL(16)
        for (int b = 0; b < Ops::group; ++b) {
            q[b] = Ops::add(q[b], d1[b]);
            d1[b] = Ops::add(d1[b], d2[b]);
            d2[b] = Ops::add(d2[b], d3[b]);
        }
    }
}

// Walks a group `steps` later steps on, 1 <= steps <= 2 longest - 1, as unrolled walks of
// the powers of two that make it up.
template <typename Ops, int longest>
PRIMI_INLINE void walk_steps(std::int32_t steps, typename Ops::vector (&q)[Ops::group],
                             typename Ops::vector (&d1)[Ops::group],
                             typename Ops::vector (&d2)[Ops::group], const typename Ops::vector* d3,
                             typename Ops::vector& smallest)
{
    if ((steps & longest) != 0)
        walk_unrolled<Ops, longest>(q, d1, d2, d3, smallest);
    if constexpr (longest > 1)
        walk_steps<Ops, longest / 2>(steps, q, d1, d2, d3, smallest);
}

// Vector v of one of the first step's tables.
template <typename Ops>
PRIMI_INLINE typename Ops::vector table_vector(const std::uint32_t* table, int v)
{
    return Ops::load(table + static_cast<std::ptrdiff_t>(v) * Ops::lanes);
}

// ---- 3 apart ---------------------------------------------------------------------------

// 3 is tried apart, first, for a candidate that takes no pass (a pass tries it with its
// other divisors): c x3 modulo 2^32, with x3 = 0xAAAAAAAB the inverse of 3, is
// at most 0x55555555 = (2^32 - 1) / 3 exactly when 3 divides c (by the quotient test
// above). Its bound 3 * 2 <= c holds for every candidate but 5, which 3 does not divide.
// A multiple of 3 divides c only if 3 does, and 3 <= m whenever any multiple of 3 is: so
// no other multiple of 3 can decide, and the lanes hold none.
//
// The inverse of 3 modulo 2^32 and its quotient limit, for 3 apart and for the passes.
constexpr std::uint32_t three_inverse = 0xAAAAAAABu;
constexpr std::uint32_t three_limit = 0xFFFFFFFFu / 3;
static_assert(3 * three_inverse == 1 && three_limit == 0x55555555u, "the inverse of 3");

// Whether 3 divides c.
PRIMI_INLINE bool three_divides(std::uint32_t c)
{
    return c * three_inverse <= three_limit;
}

// ---- The pass's divisors ---------------------------------------------------------------

// The passes of small candidates, at the end, try 3 and the first step's lanes 5 to 31 on
// every candidate from 31 * 30 on. A candidate that they leave, from 930 on with none of
// those divisors, skips 3 and the first step's leading chunks whose lanes hold only 1 and
// those divisors, since none of them can divide it.
//
// The first candidate that passes take, with every pass divisor within its bound.
constexpr std::uint32_t pass_from = 31 * 30;
// The first step's lanes that the pass tries beside 3: 5, 7, 11, ..., 31.
constexpr int pass_last_lane = 10;
static_assert(lane_divisor(1) == 5 && lane_divisor(pass_last_lane) == 31,
              "the pass tries the divisors 5 to 31");
// The pass's divisors, 3 and those lanes.
constexpr int pass_divisors = pass_last_lane + 1;

// How many of the first step's chunks a candidate that a pass leaves skips: with one lane
// a vector 3, but no candidate takes a pass there; with 4 lanes 2, with 8 lanes 1 and with
// 16 lanes none, their first vector reaching 47.
template <int lanes>
constexpr int chunks_covered_by_pass()
{
    const lane_spans& chunks = first_chunks<lanes>;
    int skipped = 0;
    while (skipped < chunks.count
           && lane_divisor(chunks.span[skipped].end * lanes - 1) <= lane_divisor(pass_last_lane))
        ++skipped;
    return skipped;
}

// ---- The first step ----------------------------------------------------------------------

// What the first step finds: a divisor, that there is none up to m, or that the later
// steps must go on.
enum class first_step_verdict { divides, none_divides, goes_on };

// The lanes of `count` of the first step's vectors from vector v + at that divide c and
// have d (d - 1) <= c, the vectors' sets joined in a tree, so that the last look's one
// branch waits on log2(count) of them, not on count - 1.
template <typename Ops, int count, int at = 0>
PRIMI_INLINE typename Ops::mask lanes_within_bound_dividing(typename Ops::vector lanes_c,
                                                            std::ptrdiff_t v)
{
    if constexpr (count == 1) {
        const std::ptrdiff_t from = (v + at) * Ops::lanes;
        const typename Ops::vector q = Ops::mul(lanes_c, Ops::load(first_step.inverse + from));
        const typename Ops::mask past = Ops::at_most(lanes_c, Ops::load(first_step.past + from));
        return Ops::but_not(Ops::at_most(q, Ops::load(first_step.limit + from)), past);
    } else {
        return Ops::either(
            lanes_within_bound_dividing<Ops, count / 2, at>(lanes_c, v),
            lanes_within_bound_dividing<Ops, count - count / 2, at + count / 2>(lanes_c, v));
    }
}

// Whether a lane of `count` of the first step's vectors from first divides c, counting
// only the lanes with d (d - 1) <= c: the last look at the candidate.
template <typename Ops, int count>
PRIMI_INLINE bool first_lanes_divide_within_bound(std::uint32_t c, int first)
{
    // c through an empty asm statement, so that the compilers take this last look's
    // quotients for none of the chunk's whole look: GCC made a large chunk's quotients
    // ahead of the test between the two, for both, and spilled them on a frame that every
    // candidate then set up.
    std::uint32_t hidden_c = c;
    __asm__("" : "+r"(hidden_c));
    return Ops::any(lanes_within_bound_dividing<Ops, count>(Ops::splat(hidden_c), first));
}

// The lanes' smallest quotient over `count` vectors of a table's inverses from inverse (a
// chunk of the first step's, or step 1's), a multiply a vector, their minima in a tree:
// the one comparison then waits on log2(count) minima after the multiplies, not on
// count - 1, and so does the branch on it that ends most candidates. Each vector's
// inverses lie at a constant offset from inverse, so that the compilers address them all
// from one register.
template <typename Ops, int count>
PRIMI_INLINE typename Ops::vector smallest_quotient(typename Ops::vector lanes_c,
                                                    const std::uint32_t* inverse)
{
    if constexpr (count == 1)
        return Ops::mul(lanes_c, Ops::load(inverse));
    else
        return Ops::low(
            smallest_quotient<Ops, count / 2>(lanes_c, inverse),
            smallest_quotient<Ops, count - count / 2>(lanes_c, inverse + count / 2 * Ops::lanes));
}

// Whether a lane of `count` of the first step's vectors from first, a chunk taken whole,
// divides c: their smallest quotient, compared once with the chunk's limit.
template <typename Ops, int count>
PRIMI_INLINE bool whole_chunk_divides(typename Ops::vector lanes_c, int first, std::uint32_t limit)
{
    const std::uint32_t* inverse =
        first_step.inverse + static_cast<std::ptrdiff_t>(first) * Ops::lanes;
    return Ops::any(
        Ops::at_most(smallest_quotient<Ops, count>(lanes_c, inverse), Ops::splat(limit)));
}

// The wide step's chunks, for a candidate from 767 * 766 on, which every chunk of the
// first step has taken whole and found no divisor of: chunk by chunk, each taken whole by
// whole_chunk_divides, up to the chunk that its bound falls in, or the list's last, which
// is whole only from 6143 * 6142 on: taken within the bound, it counts every lane that
// divides up to 6143 for any c. Whether a lane divides.
template <typename Ops>
PRIMI_INLINE bool wide_lanes_divide(std::uint32_t c)
{
    using vector = typename Ops::vector;
    constexpr const lane_spans& chunks = wide_chunks<Ops::lanes>;
    constexpr int vectors = wide_chunk_lanes / Ops::lanes;
    const vector lanes_c = Ops::splat(c);
    int i = 0;
    for (; i < chunks.count - 1 && chunks.span[i].whole_from <= c; ++i)
        if (whole_chunk_divides<Ops, vectors>(lanes_c, chunks.span[i].first, chunks.span[i].limit))
            return true;
    return first_lanes_divide_within_bound<Ops, vectors>(c, chunks.span[i].first);
}

PRIMI_INLINE first_step_verdict verdict_of(bool divides)
{
    return divides ? first_step_verdict::divides : first_step_verdict::none_divides;
}

// The first step's chunks from chunk i on, each ended by one comparison of its smallest
// quotient with its limit, up to the one that the bound falls in; a candidate below
// 6143 * 6142 then ends in the wide step's chunks, and the others go on. A template of
// the chunk, so that each chunk's length is a constant and its minima a tree.
template <typename Ops, int i>
PRIMI_INLINE first_step_verdict first_chunks_from(std::uint32_t c, typename Ops::vector lanes_c)
{
    constexpr const lane_spans& chunks = first_chunks<Ops::lanes>;
    if constexpr (i == chunks.count) {
        if (c >= wide_from)
            return first_step_verdict::goes_on;
        return verdict_of(wide_lanes_divide<Ops>(c));
    } else {
        constexpr lane_span chunk = chunks.span[i];
        if (chunk.whole_from > c)
            return verdict_of(
                first_lanes_divide_within_bound<Ops, chunk.end - chunk.first>(c, chunk.first));
        if (whole_chunk_divides<Ops, chunk.end - chunk.first>(lanes_c, chunk.first, chunk.limit))
            return first_step_verdict::divides;
        return first_chunks_from<Ops, i + 1>(c, lanes_c);
    }
}

// The first step: vector 0 with its lanes' own limits, then chunk by chunk; after_pass,
// for a candidate that a pass has left, from the first chunk that the pass does not cover.
template <typename Ops, bool after_pass>
PRIMI_INLINE first_step_verdict take_first_step(std::uint32_t c)
{
    using vector = typename Ops::vector;
    constexpr const lane_spans& chunks = first_chunks<Ops::lanes>;
    constexpr int skipped = after_pass ? chunks_covered_by_pass<Ops::lanes>() : 0;

    const vector lanes_c = Ops::splat(c);
    if constexpr (skipped == 0) {
        // Chunk 0, vector 0, with its lanes' own limits.
        if (chunks.span[0].whole_from > c)
            return verdict_of(first_lanes_divide_within_bound<Ops, 1>(c, 0));
        const vector first = Ops::mul(lanes_c, table_vector<Ops>(first_step.inverse, 0));
        if (Ops::any(Ops::at_most(first, table_vector<Ops>(first_step.limit, 0))))
            return first_step_verdict::divides;
    }
    return first_chunks_from<Ops, (skipped > 1 ? skipped : 1)>(c, lanes_c);
}

// ---- The bound and the last step -----------------------------------------------------------

// The bound, chunk by chunk and step by step: a chunk, or a run's step, is taken
// whole while its top divisor T has T (T - 1) <= c. The first one that is not whole
// counts only its lanes with d (d - 1) <= c, compared unsigned as c <= d (d - 1) - 1
// failing (for d = 1 that is 2^32 - 1, so the lane drops out, as its limit already
// makes it). Every chunk or step before it was whole, so its top is at most m; this
// one's top T has T (T - 1) > c, so T > m. Every lane's divisor up to m therefore
// lies in it or before it, and it counts exactly its own lanes up to m: when it ends,
// every divisor up to m has been tried, and none above.

// The lanes of `count` of the later step's vectors from vector at, whose divisors are
// base + d and whose quotients are q, that divide c and have d (d - 1) <= c, the vectors'
// sets joined in a tree.
template <typename Ops, int count, int at = 0>
PRIMI_INLINE typename Ops::mask
last_lanes_dividing(typename Ops::vector lanes_c, typename Ops::vector lanes_base,
                    typename Ops::vector limit, const typename Ops::vector* q)
{
    using vector = typename Ops::vector;
    if constexpr (count == 1) {
        const vector d = Ops::add(lanes_base, table_vector<Ops>(first_step.divisor, at));
        const vector past = Ops::sub(Ops::mul(d, Ops::sub(d, Ops::splat(1))), Ops::splat(1));
        return Ops::but_not(Ops::at_most(q[at], limit), Ops::at_most(lanes_c, past));
    } else {
        return Ops::either(last_lanes_dividing<Ops, count / 2, at>(lanes_c, lanes_base, limit, q),
                           last_lanes_dividing<Ops, count - count / 2, at + count / 2>(
                               lanes_c, lanes_base, limit, q));
    }
}

// Whether a lane of the later step whose divisors are 768 k + d divides c, from the lanes'
// quotients at that step and the limit of its run: a lane counts only while its divisor
// has d (d - 1) <= c.
template <typename Ops>
PRIMI_INLINE bool last_step_divides(std::uint32_t c, std::uint32_t base, typename Ops::vector limit,
                                    const step_vectors<Ops>& quotient)
{
    if ((base + 1) * base > c)
        return false;
    return Ops::any(last_lanes_dividing<Ops, step_lanes / Ops::lanes>(
        Ops::splat(c), Ops::splat(base), limit, quotient));
}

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

// ---- The later runs ----------------------------------------------------------------------

// The later steps from 2 on, run by run: the whole steps of a run need only each lane's
// smallest quotient, compared once with the run's limit, and the first step that is not
// whole is the last. A function of its own, so that the compilers allocate the group's
// registers for this loop alone.
template <typename Ops>
[[gnu::noinline]] bool later_runs_divide(std::uint32_t c, walk_state<Ops>& state)
{
    using vector = typename Ops::vector;
    constexpr int group = Ops::group;
    constexpr const lane_spans& runs = later_runs<Ops::run>;

    for (int r = 1; r < runs.count; ++r) {
        const lane_span run = runs.span[r];
        std::int32_t whole_end = run.end;
        for (;;) {
            const auto top = lane_stride * static_cast<std::uint32_t>(whole_end) - 1;
            if (whole_end == run.first || top * (top - 1) <= c)
                break;
            --whole_end;
        }
        const vector limit = Ops::splat(run.limit);

        if (whole_end > run.first) {
            for (int first = 0; first < step_lanes / Ops::lanes; first += group) {
                vector q[group];
                vector d1[group];
                vector d2[group];
                PRIMI_UNROLL(16)
                for (int b = 0; b < group; ++b) {
                    q[b] = state.quotient[first + b];
                    d1[b] = state.delta1[first + b];
                    d2[b] = state.delta2[first + b];
                }
                vector smallest = q[0];
                walk_steps<Ops, Ops::run>(whole_end - run.first, q, d1, d2, state.delta3 + first,
                                          smallest);
                if (Ops::any(Ops::at_most(smallest, limit)))
                    return true;
                PRIMI_UNROLL(16)
                for (int b = 0; b < group; ++b) {
                    state.quotient[first + b] = q[b];
                    state.delta1[first + b] = d1[b];
                    state.delta2[first + b] = d2[b];
                }
            }
        }

        if (whole_end < run.end)
            return last_step_divides<Ops>(c, lane_stride * static_cast<std::uint32_t>(whole_end),
                                          limit, state.quotient);
    }
    return false;
}

// Steps 1 to the last, for the candidates from 6143 * 6142 up. A function of its own, so
// that only they make a frame for the walk's state, four tables of 256 lanes: most
// candidates end in the first step, which then needs no frame of its own.
template <typename Ops>
[[gnu::noinline]] bool later_steps_divide(std::uint32_t c)
{
    walk_state<Ops> state;
    return set_up_differences<Ops>(c, state) || later_runs_divide<Ops>(c, state);
}

// ---- The whole step --------------------------------------------------------------------------

// Whether an odd candidate c, 5 <= c < 2^31, has a divisor among the odd d >= 3 with
// d (d - 1) <= c; after_pass, for a candidate that a pass has left. Not inlined into the
// passes' loop, so that the pass keeps its vectors in registers: inlined there, GCC
// spilled them to the stack, and SSE4.1's walk took 7% longer.
template <typename Ops, bool after_pass>
[[gnu::noinline]] bool has_trial_divisor(std::uint32_t c)
{
    static_assert((step_lanes / Ops::lanes) % Ops::group == 0, "whole groups");
    static_assert(Ops::run >= 1 && (Ops::run & (Ops::run - 1)) == 0,
                  "runs walked as powers of two");
    static_assert(later_runs_cover_the_steps<Ops::run>(), "runs that share a limit");
    static_assert(first_chunks_cover_the_step<Ops::lanes>(), "chunks that share a limit");
    static_assert(wide_chunks_cover_the_step<Ops::lanes>(), "wide chunks that share a limit");

    if (!after_pass && three_divides(c))
        return true;
    const first_step_verdict first = take_first_step<Ops, after_pass>(c);
    if (first != first_step_verdict::goes_on)
        return first == first_step_verdict::divides;
    return later_steps_divide<Ops>(c);
}

// ---- Small candidates, one a lane ------------------------------------------------------
//
// Most odd candidates have a small factor, so before the whole step a pass takes as many
// consecutive odd candidates as a vector has lanes, c + 2 i in lane i, and tries each
// against the pass's divisors: 3 (inverse 0xAAAAAAAB, limit 0x55555555) and the first
// step's lanes 5 to 31, by the same quotient test, one multiply and one comparison a
// divisor for every lane at once. A divisor that divides a candidate from 31 * 30 = 930
// up lies within its bound, d (d - 1) <= 930 <= c, and rejects it as the one-division loop
// would; the others, about 3 in 10, go through the rest of the step in order, and the
// first that it finds no divisor of is the answer. A pass's candidates reach past 2^31 - 1 only
// beyond 2147483647, which is prime and so is taken first: no candidate above it is ever
// stepped to, and the lanes' sums, below 2^31 + 32, stay unsigned.

// The pass's constants in 16 lanes: 2 i in lane i, a pass's candidates from its first, and
// the inverses and quotient limits of its divisors, 3 first, each splatted.
struct pass_table {
    alignas(64) std::uint32_t offset[16];
    alignas(64) std::uint32_t inverse[pass_divisors][16];
    alignas(64) std::uint32_t limit[pass_divisors][16];
};

constexpr pass_table make_pass_table()
{
    pass_table table{};
    for (int lane = 0; lane < 16; ++lane) {
        table.offset[lane] = 2 * static_cast<std::uint32_t>(lane);
        table.inverse[0][lane] = three_inverse;
        table.limit[0][lane] = three_limit;
        for (int i = 1; i < pass_divisors; ++i) {
            table.inverse[i][lane] = first_step.inverse[i];
            table.limit[i][lane] = first_step.limit[i];
        }
    }
    return table;
}

inline constexpr pass_table pass_constants = make_pass_table();

// The pass's table, with its address hidden from the optimiser by an empty asm statement.
// Seeing the values, GCC and Clang turned the table's splats back into immediates, which
// they could keep across the whole step's call in no register: GCC rebuilt half of them
// at every pass, three instructions a vector, and stored the others on the stack at every
// call of next_prime_lanes, and Clang stored all 22 there. Read through the hidden
// address, each vector is a load that folds into the multiply or the comparison that uses
// it.
PRIMI_INLINE const pass_table& pass_table_in_memory()
{
    const pass_table* table = &pass_constants;
    __asm__("" : "+r"(table));
    return *table;
}

// The lanes, a bit each, of the candidates c + 2 i that no pass divisor divides.
template <typename Ops>
PRIMI_INLINE unsigned pass_survivors(std::uint32_t c)
{
    using vector = typename Ops::vector;
    const pass_table& table = pass_table_in_memory();
    const vector candidates = Ops::add(Ops::splat(c), Ops::load(table.offset));
    typename Ops::mask divides =
        Ops::at_most(Ops::mul(candidates, Ops::load(table.inverse[0])), Ops::load(table.limit[0]));
    PRIMI_UNROLL(16)
    for (int i = 1; i < pass_divisors; ++i) {
        const vector q = Ops::mul(candidates, Ops::load(table.inverse[i]));
        divides = Ops::either(divides, Ops::at_most(q, Ops::load(table.limit[i])));
    }
    constexpr unsigned all_lanes = (1u << Ops::lanes) - 1;
    return ~Ops::lane_bits(divides) & all_lanes;
}

template <typename Ops>
std::int32_t next_prime_lanes(std::int32_t prime)
{
    if (prime == 2)
        return 3;
    auto candidate = static_cast<std::uint32_t>(prime) + 2;
    // Below the passes, or with one lane a vector, one candidate at a time.
    for (; candidate < pass_from || Ops::lanes == 1; candidate += 2)
        if (!has_trial_divisor<Ops, false>(candidate))
            return static_cast<std::int32_t>(candidate);
    for (;; candidate += 2 * Ops::lanes)
        for (unsigned left = pass_survivors<Ops>(candidate); left != 0; left &= left - 1) {
            const std::uint32_t c = candidate + 2 * static_cast<std::uint32_t>(__builtin_ctz(left));
            if (!has_trial_divisor<Ops, true>(c))
                return static_cast<std::int32_t>(c);
        }
}
