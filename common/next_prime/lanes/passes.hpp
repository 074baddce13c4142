#pragma once

#include <cstdint>

#include "common/next_prime/lanes/tables.hpp"

// ---- The wheel's primes ------------------------------------------------------------------

// The first candidate that the passes take: every wheel prime p has p (p - 1) <= c from
// 47 * 46 = 2162 on, so a pass may try them all.
constexpr std::uint32_t pass_from = wheel_top * (wheel_top - 1);

// Below the passes, one candidate at a time, c < 2162: its trial divisors are the wheel
// primes with p (p - 1) <= c, since 53 * 52 > 2162 and every odd number up to 46 that no
// smaller wheel prime divides is a wheel prime. Whether one of them divides c.
PRIMI_INLINE bool wheel_prime_divides(std::uint32_t c)
{
    for (const std::uint32_t p : wheel) {
        if (p * (p - 1) > c)
            return false;
        if (c * inverse_of(p) <= quotient_limit(p))
            return true;
    }
    return false;
}

// ---- The passes --------------------------------------------------------------------------
//
// Most odd candidates have a wheel prime for a factor, so from 2162 on a pass takes as many
// consecutive odd candidates as a vector has lanes, c + 2 i in lane i, and tries each
// against every wheel prime, one multiply and one comparison a prime for every lane at
// once. About 28 in 100 odd candidates have no wheel prime for a factor, and go through
// the table in order; the first that it finds no divisor of is the answer. A pass's
// candidates reach past 2^31 - 1 only beyond 2147483647, which is prime and so is taken
// first: no candidate above it is ever stepped to, and the lanes' sums, below 2^31 + 32,
// stay unsigned.

// The pass's constants in 16 lanes: 2 i in lane i, a pass's candidates from its first, and
// the inverses and quotient limits of the wheel's primes, each splatted.
struct pass_table {
    alignas(64) std::uint32_t offset[16];
    alignas(64) std::uint32_t inverse[wheel_primes][16];
    alignas(64) std::uint32_t limit[wheel_primes][16];
};

constexpr pass_table make_pass_table()
{
    pass_table table{};
    for (int lane = 0; lane < 16; ++lane) {
        table.offset[lane] = 2 * static_cast<std::uint32_t>(lane);
        for (int i = 0; i < wheel_primes; ++i) {
            table.inverse[i][lane] = inverse_of(wheel[i]);
            table.limit[i][lane] = quotient_limit(wheel[i]);
        }
    }
    return table;
}

inline constexpr pass_table pass_constants = make_pass_table();

// The pass's table, with its address hidden from the optimiser by an empty asm statement.
// Seeing the values, GCC and Clang turned the table's splats back into immediates, which
// they could keep across the whole step's call in no register: GCC rebuilt half of them
// at every pass, three instructions a vector, and stored the others on the stack at every
// call of next_prime_lanes, and Clang stored them all there. Read through the hidden
// address, each vector is a load that folds into the multiply or the comparison that uses
// it.
PRIMI_INLINE const pass_table& pass_table_in_memory()
{
    const pass_table* table = &pass_constants;
    __asm__("" : "+r"(table));
    return *table;
}

// The lanes, a bit each, of the candidates c + 2 i that no wheel prime divides.
template <typename Ops>
PRIMI_INLINE unsigned pass_survivors(std::uint32_t c)
{
    using vector = typename Ops::vector;
    const pass_table& table = pass_table_in_memory();
    const vector candidates = Ops::add(Ops::splat(c), Ops::load(table.offset));
    typename Ops::mask divides =
        Ops::at_most(Ops::mul(candidates, Ops::load(table.inverse[0])), Ops::load(table.limit[0]));
    PRIMI_UNROLL(16)
    for (int i = 1; i < wheel_primes; ++i) {
        const vector q = Ops::mul(candidates, Ops::load(table.inverse[i]));
        divides = Ops::either(divides, Ops::at_most(q, Ops::load(table.limit[i])));
    }
    constexpr unsigned all_lanes = (1u << Ops::lanes) - 1;
    return ~Ops::lane_bits(divides) & all_lanes;
}
