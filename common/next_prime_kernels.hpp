#pragma once

#include <cstdint>

#include "common/next_prime.hpp"

// The ways of taking the next-prime step, each deciding every candidate exactly as
// the scalar loop does. next_prime picks one of them; the tests and benchmarks call
// each directly.

#if defined(__x86_64__) || defined(__i386__)
#define PRIMI_X86_KERNELS 1
#else
#define PRIMI_X86_KERNELS 0
#endif

// One hardware division per trial divisor: the reference, and the step on every CPU
// without a vector kernel.
std::int32_t next_prime_scalar(std::int32_t prime);

#if PRIMI_X86_KERNELS
// The vector kernels try a block of odd divisors at once, with 32-bit multiplications
// only. For an odd candidate c < 2^31 and an odd divisor d:
//
// - The inverse x of d modulo 2^32 comes from x0 = (3 d) XOR 2, which is right to the
//   low 5 bits (d x0 = 1 - y with y = 0 mod 2^5), and three steps x <- x (1 + y),
//   y <- y^2: each doubles the bits of d x = 1 - y^(2^k) that are right, 5, 10, 20,
//   40 >= 32. Nothing is kept: the inverses are made afresh for every block of trials.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, decided without the full product: q < 2^lzcnt(d), since
//   2^(31 - lzcnt(d)) <= d < 2^(32 - lzcnt(d)); or, with d < 2^16 (below),
//   (q >> 16) d + ((q & 0xFFFF) d >> 16) < 2^16, whose terms are each below 2^32 and
//   whose sum is below 2^16 d, so that nothing wraps.
// - The bound d - 1 <= c / d is, for positive integers, d (d - 1) <= c. A step of
//   blocks is taken only when every divisor of the step before it passed the bound,
//   d (d - 1) <= c < 2^31, that is d <= 46341; the widest step holds 32 divisors, so
//   no divisor exceeds 46341 + 2 * 32: d < 2^16, and d (d - 1) < 2^32 in an unsigned
//   lane.
// - The bound fails on a suffix of the divisors, as d (d - 1) grows with d. So the
//   scalar loop rejects the candidate exactly when some divisor of a block divides it
//   and passes the bound, and accepts it when no such divisor exists and some divisor
//   fails the bound: the decision does not depend on the order within a block.

// Eight trial divisors at once in 32-bit lanes; needs AVX2.
std::int32_t next_prime_avx2(std::int32_t prime);
// Sixteen trial divisors at once in 32-bit lanes; needs AVX-512 F and CD.
std::int32_t next_prime_avx512(std::int32_t prime);
#endif

// The widest kernel that this CPU can run.
next_prime_step widest_next_prime_kernel();
