#pragma once

#include <cstddef>
#include <cstdint>

#include "common/next_prime/lanes/tables.hpp"
#include "common/next_prime/target_region.hpp"

// ---- The wheel's primes ------------------------------------------------------------------

// The first candidate that the passes take: every wheel prime p has p (p - 1) <= c from
// 47 * 46 = 2162 on, so a pass may try them all.
constexpr std::uint32_t pass_from = wheel_top * (wheel_top - 1);

// Each wheel prime's inverse, quotient limit and bound p (p - 1), for the candidates
// below the passes.
struct wheel_trial {
    std::uint32_t inverse;
    std::uint32_t limit;
    std::uint32_t bound;
};

struct wheel_trial_table {
    wheel_trial prime[wheel_primes];
};

constexpr wheel_trial_table make_wheel_trials()
{
    wheel_trial_table table{};
    for (int i = 0; i < wheel_primes; ++i)
        table.prime[i] = {inverse_of(wheel[i]), quotient_limit(wheel[i]),
                          wheel[i] * (wheel[i] - 1)};
    return table;
}

inline constexpr wheel_trial_table wheel_trials = make_wheel_trials();

// Below the passes, one candidate at a time, c < 2162 = 47 * 46: every trial divisor d
// has d (d - 1) <= c, so d <= 46, and the primes among them are the wheel primes with
// p (p - 1) <= c; the others decide nothing. Whether one of them divides c.
PRIMI_INLINE bool wheel_prime_divides(std::uint32_t c)
{
    for (const wheel_trial& p : wheel_trials.prime) {
        if (p.bound > c)
            return false;
        if (c * p.inverse <= p.limit)
            return true;
    }
    return false;
}

// ---- The passes --------------------------------------------------------------------------
//
// Most odd candidates have a wheel prime for a factor, so from 2162 on a pass takes as many
// consecutive odd candidates as a vector has lanes, c + 2 i in lane i, and tries each
// against every wheel prime, one multiply a prime for every lane at once. The primes go in
// runs whose top is below twice their lowest, 3 and 5, 7 to 13, 17 to 31 and 37 to 47, so
// that each run's smallest quotient meets one limit, lane by lane. About 28 in 100 odd
// candidates have no wheel prime for a factor, and go through the table in order; the first
// that it finds no divisor of is the answer. A pass's candidates reach past 2^31 - 1 only
// beyond 2147483647, which is prime and so is taken first: no candidate above it is ever
// stepped to, and the lanes' sums, below 2^31 + 32, do not wrap.

// Where the run of wheel primes from wheel[first] ends.
constexpr int pass_run_end(int first)
{
    int end = first + 1;
    while (end < wheel_primes && wheel[end] < 2 * wheel[first])
        ++end;
    return end;
}

constexpr int count_pass_runs()
{
    int runs = 0;
    for (int first = 0; first < wheel_primes; first = pass_run_end(first))
        ++runs;
    return runs;
}

constexpr int pass_runs = count_pass_runs();
static_assert(pass_runs == 4, "runs 3 to 5, 7 to 13, 17 to 31 and 37 to 47");

// The pass's constants in 16 lanes: 2 i in lane i, a pass's candidates from its first, the
// inverses of the wheel's primes and the quotient limits of its runs, each splatted.
struct pass_table {
    alignas(64) std::uint32_t offset[16];
    alignas(64) std::uint32_t inverse[wheel_primes][16];
    alignas(64) std::uint32_t limit[pass_runs][16];
};

constexpr pass_table make_pass_table()
{
    pass_table table{};
    for (int lane = 0; lane < 16; ++lane) {
        table.offset[lane] = 2 * static_cast<std::uint32_t>(lane);
        for (int i = 0; i < wheel_primes; ++i)
            table.inverse[i][lane] = inverse_of(wheel[i]);
        int run = 0;
        for (int first = 0; first < wheel_primes; first = pass_run_end(first))
            table.limit[run++][lane] = quotient_limit(wheel[pass_run_end(first) - 1]);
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
// it. The statement is volatile, so that each pass makes the address afresh: Clang took a
// plain one out of the passes' loop, loaded the 18 vectors once a call and kept them on
// the stack across the calls of the table's trials, and AVX-512's walk to 10^7 took 1.23
// of GCC's time on a Zen 5; GCC's took the same time either way.
PRIMI_INLINE const pass_table& pass_table_in_memory()
{
    const pass_table* table = &pass_constants;
    __asm__ volatile("" : "+r"(table));
    return *table;
}

// The lanes' smallest quotient over `count` vectors of inverses from inverse, each
// `stride` values after the one before, a multiply a vector, their minima in a tree: the
// one comparison then waits on log2(count) minima after the multiplies, not on count - 1
// (a minimum takes 2 cycles on some cores). Each vector lies at a constant offset from
// inverse, so that the compilers address them all from one register. The table's vectors
// follow one another; the pass's rows of splatted inverses are 16 lanes apart.
template <typename Ops, int count, int stride = Ops::lanes>
PRIMI_INLINE typename Ops::vector smallest_quotient(typename Ops::vector lanes_c,
                                                    const std::uint32_t* inverse)
{
    if constexpr (count == 1) {
        return Ops::mul(lanes_c, Ops::load(inverse));
    } else {
        constexpr std::ptrdiff_t half = count / 2;
        return Ops::low(
            smallest_quotient<Ops, half, stride>(lanes_c, inverse),
            smallest_quotient<Ops, count - half, stride>(lanes_c, inverse + half * stride));
    }
}

// The lanes whose candidate a wheel prime of the runs from run `run`, at wheel[first],
// divides.
template <typename Ops, int first, int run>
PRIMI_INLINE typename Ops::mask runs_dividing(typename Ops::vector candidates,
                                              const pass_table& table)
{
    constexpr int end = pass_run_end(first);
    const typename Ops::mask dividing =
        Ops::at_most(smallest_quotient<Ops, end - first, 16>(candidates, table.inverse[first]),
                     Ops::load(table.limit[run]));
    if constexpr (end == wheel_primes)
        return dividing;
    else
        return Ops::either(dividing, runs_dividing<Ops, end, run + 1>(candidates, table));
}

// The lanes, a bit each, of the candidates c + 2 i that no wheel prime divides.
template <typename Ops>
PRIMI_INLINE unsigned pass_survivors(std::uint32_t c)
{
    const pass_table& table = pass_table_in_memory();
    const typename Ops::vector candidates = Ops::add(Ops::splat(c), Ops::load(table.offset));
    constexpr unsigned all_lanes = (1u << Ops::lanes) - 1;
    return ~Ops::lane_bits(runs_dividing<Ops, 0, 0>(candidates, table)) & all_lanes;
}
