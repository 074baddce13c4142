#pragma once

#include <cstddef>
#include <cstdint>

#include "common/next_prime/lanes/passes.hpp"
#include "common/next_prime/lanes/tables.hpp"

// ---- The first step ----------------------------------------------------------------------

// The bound in the first and wide steps, chunk by chunk: a chunk is taken whole while
// its top divisor T has T (T - 1) <= c. The first one that is not whole counts only its
// lanes with d (d - 1) <= c, compared unsigned as c <= d (d - 1) - 1 failing (for d = 1
// that is 2^32 - 1, so the lane drops out, as its limit already makes it). Every chunk
// before it was whole, so its top is at most m; this one's top T has T (T - 1) > c, so
// T > m. Every lane's divisor up to m therefore lies in it or before it, and it counts
// exactly its own lanes up to m: when it ends, every divisor up to m has been tried, and
// none above.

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
// chunk of the first step's), a multiply a vector, their minima in a tree:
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

// The lanes of `count` of the first step's vectors from first, a chunk taken whole, at
// which the smallest quotient of the chunk's vectors is within the chunk's limit: none
// exactly when no lane of the chunk divides c.
template <typename Ops, int count>
PRIMI_INLINE typename Ops::mask whole_chunk_dividing(typename Ops::vector lanes_c, int first,
                                                     std::uint32_t limit)
{
    const std::uint32_t* inverse =
        first_step.inverse + static_cast<std::ptrdiff_t>(first) * Ops::lanes;
    return Ops::at_most(smallest_quotient<Ops, count>(lanes_c, inverse), Ops::splat(limit));
}

// Whether a lane of such a chunk divides c: one comparison and one look.
template <typename Ops, int count>
PRIMI_INLINE bool whole_chunk_divides(typename Ops::vector lanes_c, int first, std::uint32_t limit)
{
    return Ops::any(whole_chunk_dividing<Ops, count>(lanes_c, first, limit));
}

// How many of the wide step's chunks one look takes, where every chunk is whole: 16
// vectors, or one chunk where a chunk is longer. Most candidates that take every chunk
// have no divisor there, so each look's branch is a cost and rarely the end: with a look
// a chunk of 4 vectors, a prime's first and wide steps took 32 ns with AVX-512 on a Zen
// 5, with a look of 4 chunks 28 (docs/performance.md).
template <typename Ops>
constexpr int wide_look_chunks()
{
    constexpr int chunk_vectors = wide_chunk_lanes / Ops::lanes;
    return chunk_vectors >= 16 ? 1 : 16 / chunk_vectors;
}

// Whether a lane of the look of the wide step's whole chunks from chunk i divides c:
// their sets of lanes joined, then one look.
template <typename Ops>
PRIMI_INLINE bool wide_look_divides(typename Ops::vector lanes_c, int i)
{
    constexpr const lane_spans& chunks = wide_chunks<Ops::lanes>;
    constexpr int vectors = wide_chunk_lanes / Ops::lanes;
    constexpr int look = wide_look_chunks<Ops>();
    typename Ops::mask dividing = Ops::none();
    PRIMI_UNROLL(16)
    for (int k = 0; k < look; ++k) {
        const lane_span chunk = chunks.span[i + k];
        dividing = Ops::either(
            dividing, whole_chunk_dividing<Ops, vectors>(lanes_c, chunk.first, chunk.limit));
    }
    return Ops::any(dividing);
}

// The wide step's chunks, for a candidate from 767 * 766 on, which every chunk of the
// first step has taken whole and found no divisor of. From 6143 * 6142 on, every chunk of
// the list is whole, and is taken in looks of wide_look_chunks chunks. Where the looks
// are at most 8 (AVX-512), the list is unrolled, so that each chunk's tables and limit
// are constants: that took a prime's first and wide steps from 33 to 29 ns on a Zen 5,
// where AVX2's and SSE4.1's, with 14 and 28 looks, gained nothing from it for two and
// four times the code. Below 6143 * 6142, chunk by chunk, each taken whole by
// whole_chunk_divides, up to the chunk that the bound falls in. Whether a lane divides.
template <typename Ops>
PRIMI_INLINE bool wide_lanes_divide(std::uint32_t c)
{
    using vector = typename Ops::vector;
    constexpr const lane_spans& chunks = wide_chunks<Ops::lanes>;
    constexpr int vectors = wide_chunk_lanes / Ops::lanes;
    constexpr int look = wide_look_chunks<Ops>();
    static_assert(chunks.count % look == 0, "looks of whole chunks");
    const vector lanes_c = Ops::splat(c);
    if (c >= wide_from) {
        if constexpr (chunks.count / look <= 8) {
            PRIMI_UNROLL(8)
            for (int i = 0; i < chunks.count; i += look)
                if (wide_look_divides<Ops>(lanes_c, i))
                    return true;
        } else {
            for (int i = 0; i < chunks.count; i += look)
                if (wide_look_divides<Ops>(lanes_c, i))
                    return true;
        }
        return false;
    }
    int i = 0;
    for (; i < chunks.count && chunks.span[i].whole_from <= c; ++i)
        if (whole_chunk_divides<Ops, vectors>(lanes_c, chunks.span[i].first, chunks.span[i].limit))
            return true;
    return i < chunks.count
           && first_lanes_divide_within_bound<Ops, vectors>(c, chunks.span[i].first);
}

PRIMI_INLINE first_step_verdict verdict_of(bool divides)
{
    return divides ? first_step_verdict::divides : first_step_verdict::none_divides;
}

// The first step's chunks from chunk i on, each ended by one comparison of its smallest
// quotient with its limit, up to the one that the bound falls in, and then the wide
// step's chunks, in which a candidate below 6143 * 6142 ends; the others go on. A
// template of the chunk, so that each chunk's length is a constant and its minima a tree.
template <typename Ops, int i>
PRIMI_INLINE first_step_verdict first_chunks_from(std::uint32_t c, typename Ops::vector lanes_c)
{
    constexpr const lane_spans& chunks = first_chunks<Ops::lanes>;
    if constexpr (i == chunks.count) {
        const bool divides = wide_lanes_divide<Ops>(c);
        if (divides || c < wide_from)
            return verdict_of(divides);
        return first_step_verdict::goes_on;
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
