#pragma once

#include <cstdint>

#include "common/next_prime/lanes/tables.hpp"
#include "common/next_prime/lanes/three.hpp"

// ---- The pass's divisors ---------------------------------------------------------------

// The passes of small candidates, at the end, try 3 and the first step's lanes 5 to 47 on
// every candidate from 47 * 46 on. A candidate that they leave, from 2162 on with none of
// those divisors, skips 3 and the first step's leading chunks whose lanes hold only 1 and
// those divisors, since none of them can divide it. 47 ends AVX-512's first vector, so
// that its candidates skip that vector whole: with the pass to 31 the walk to 10^7 took
// 1.05 of the time on a Zen 5, and with the pass to 71 or 95 up to 1.13 of that, each
// divisor a multiply for every candidate of a pass (docs/performance.md).
//
// The first candidate that passes take, with every pass divisor within its bound.
constexpr std::uint32_t pass_from = 47 * 46;
// The first step's lanes that the pass tries beside 3: 5, 7, 11, ..., 47.
constexpr int pass_last_lane = 15;
static_assert(lane_divisor(1) == 5 && lane_divisor(pass_last_lane) == 47,
              "the pass tries the divisors 5 to 47");
// The pass's divisors, 3 and those lanes.
constexpr int pass_divisors = pass_last_lane + 1;

// How many of the first step's chunks a candidate that a pass leaves skips: with one lane
// a vector 4, but no candidate takes a pass there; with 4 lanes 3, with 8 lanes 2 and with
// 16 lanes 1, the chunks up to 47.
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

// ---- Small candidates, one a lane ------------------------------------------------------
//
// Most odd candidates have a small factor, so before the whole step a pass takes as many
// consecutive odd candidates as a vector has lanes, c + 2 i in lane i, and tries each
// against the pass's divisors: 3 (inverse 0xAAAAAAAB, limit 0x55555555) and the first
// step's lanes 5 to 47, by the same quotient test, one multiply and one comparison a
// divisor for every lane at once. A divisor that divides a candidate from 47 * 46 = 2162
// up lies within its bound, d (d - 1) <= 2162 <= c, and rejects it as the one-division loop
// would; the others, about 28 in 100, go through the rest of the step in order, and the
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
// call of next_prime_lanes, and Clang stored them all there (22, when the pass went to
// 31). Read through the hidden address, each vector is a load that folds into the
// multiply or the comparison that uses it.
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
