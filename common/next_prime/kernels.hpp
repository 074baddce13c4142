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

// Advanced SIMD is part of every AArch64 CPU, and of most 32-bit ARM ones.
#if defined(__aarch64__) || defined(__arm__)
#define PRIMI_NEON_KERNEL 1
#else
#define PRIMI_NEON_KERNEL 0
#endif

// One hardware division per trial divisor: the reference, and the step on every CPU
// without a vector kernel.
std::int32_t next_prime_scalar(std::int32_t prime);

// The lane kernels try blocks of odd divisors at once, with 32-bit multiplications
// and additions only. For an odd candidate c < 2^31 and an odd divisor d < 2^16:
//
// - The scalar loop tries the odd divisors 3, 5, ..., m, with m the largest odd d with
//   d (d - 1) <= c, since d - 1 <= c / d is d (d - 1) <= c for positive integers and
//   d (d - 1) grows with d. It rejects c exactly when one of them divides c, whichever
//   it meets first: a kernel may try them in any order and grouping, as long as it tries
//   every one up to m and counts none above m. A kernel's step k holds the odd divisors
//   256 k + 1 to 256 k + 255; it is taken only when 256 k + 1 <= m, so a divisor is at
//   most m + 254 < 2^16, with m <= 46341, and every product d (d - 1) below 2^32.
// - Newton: the inverse x of d modulo 2^32 comes from x0 = (3 d) XOR 2, which is right
//   to the low 5 bits (d x0 = 1 - y with y = 0 mod 2^5), and three steps
//   x <- x (1 + y), y <- y^2: each doubles the bits of d x = 1 - y^(2^k) that are
//   right, 5, 10, 20, 40 >= 32. Six multiplications, once a call for the first step's
//   divisors 1 to 255.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, decided without the full product: q <= 2^lzcnt(d) - 1,
//   compared unsigned, since 2^(31 - lzcnt(d)) <= d < 2^(32 - lzcnt(d)). The lane of
//   d = 1 takes the limit 0, which no quotient c >= 5 meets.
// - The first step, k = 0, tests its bound in every lane: d (d - 1) <= c, a product
//   below 2^16, where a signed comparison serves. A candidate is rejected exactly when
//   some lane both divides and passes the bound, and accepted when no such lane exists
//   and some lane fails it; otherwise c >= 255 * 254, and every divisor of the first
//   step was tried.
// - Differences: a later step's lane holds d + 256 k, with d its first-step divisor and
//   x its inverse. With v = 256 x, (1 + k v) (1 - k v + k^2 v^2 - k^3 v^3) = 1 - k^4 v^4,
//   which is 1 modulo 2^32 since 256^4 = 2^32. So 1 / (d + 256 k) = x / (1 + k v) =
//   x (1 - k v + k^2 v^2 - k^3 v^3), and the lane's quotient is the cubic
//   q(k) = A - B k + C k^2 - D k^3 with A = c x, B = (A x) << 8, C = (B x) << 8 and
//   D = (C x) << 8. A polynomial with integer coefficients keeps its forward differences
//   exact modulo 2^32: from q(1) = A - B + C - D, q(2) - q(1) = 3 C - B - 7 D, the
//   second difference 2 C - 12 D at k = 1 and the constant third one -6 D, each later
//   step is three additions. Three multiplications a lane, once a candidate.
// - One limit a step: for k >= 1 the divisors 256 k + 1 to 256 k + 255 hold no power of
//   two, since every power of two from 256 up is a multiple of 256, so they share one
//   lzcnt, which changes only where k reaches a power of two. Over a run of steps within
//   such a segment, some lane divides exactly when the lanes' smallest quotient is at
//   most the segment's limit: a step is three additions and an unsigned minimum a lane.
// - The bound, step by step: a run takes only whole steps, those whose top divisor
//   T = 256 k + 255 has T (T - 1) <= c. The step past them is taken while its lowest
//   divisor L = 256 k + 1 has L (L - 1) <= c, with its lanes' own bound d (d - 1) <= c,
//   compared unsigned as c <= d (d - 1) - 1 failing; a candidate that reaches a step
//   with L (L - 1) > c has had every divisor up to m tried.

// Each lane kernel is the one lane step of next_prime_lanes.hpp over its unit's op set:
// a first step of the divisors 1 to 255 with Newton's inverses made once a call and the
// bound in every lane; for the candidates that it leaves undecided, later steps of 256
// whose quotients are walked by their differences, in groups of vectors held in
// registers, the last step's lanes above m not counted.
#if PRIMI_X86_KERNELS
// 16 lanes a vector, in groups of 8 vectors in 64-bit code and 2 in 32-bit code; needs
// AVX-512 F.
std::int32_t next_prime_avx512(std::int32_t prime);
// 8 lanes a vector, in groups of 4 vectors in 64-bit code and 2 in 32-bit code; needs AVX2.
std::int32_t next_prime_avx2(std::int32_t prime);
// 4 lanes a vector, in groups of 4 vectors in 64-bit code and 2 in 32-bit code; needs
// SSE4.1.
std::int32_t next_prime_sse41(std::int32_t prime);
#endif

#if PRIMI_NEON_KERNEL
// 4 lanes a vector, in groups of 8 vectors, and 4 with 32-bit ARM's fewer registers, where
// it needs Advanced SIMD.
std::int32_t next_prime_neon(std::int32_t prime);
#endif

// 4 lanes a vector in the compiler's vector extensions, in groups of 8 vectors, on the
// target's vector unit or in scalar operations: for architectures without an op set of
// their own.
std::int32_t next_prime_portable(std::int32_t prime);

// One lane a "vector", a plain 32-bit integer, in groups of 8 lanes (4 on IBM Z) in
// general registers: for CPUs without a vector unit.
std::int32_t next_prime_scalar_lanes(std::int32_t prime);

// Compiles the code between the two for more of the instruction set than the build's
// baseline, so that only the kernel that the CPU has is ever run: every function defined
// there, template instances included, is compiled for the features named.
#define PRIMI_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define PRIMI_TARGET_REGION(features)                                                              \
    PRIMI_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define PRIMI_END_TARGET_REGION _Pragma("clang attribute pop")
#else
#define PRIMI_TARGET_REGION(features) _Pragma("GCC push_options") PRIMI_PRAGMA(GCC target(features))
#define PRIMI_END_TARGET_REGION _Pragma("GCC pop_options")
#endif

// The widest kernel that this CPU can run.
next_prime_step widest_next_prime_kernel();
