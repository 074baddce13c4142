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

// The largest odd divisor that the scalar loop tries on candidate, the largest odd d
// with d (d - 1) <= candidate, or 1 when there is none. Bisection on d = 2 k + 1 with
// k < 2^15, since 46341 * 46340 > 2^31: 2 k (2 k + 1) < 2^32 never wraps unsigned.
inline std::int32_t last_trial_divisor(std::int32_t candidate)
{
    const auto bound = static_cast<std::uint32_t>(candidate);
    std::uint32_t k = 0;
    for (std::uint32_t bit = 1u << 14; bit != 0; bit >>= 1) {
        const std::uint32_t trial = k | bit;
        if (2 * trial * (2 * trial + 1) <= bound)
            k = trial;
    }
    return static_cast<std::int32_t>(2 * k + 1);
}

// The vector kernels try blocks of odd divisors at once, with 32-bit multiplications
// only. For an odd candidate c < 2^31 and an odd divisor d < 2^16:
//
// - The scalar loop tries the odd divisors 3, 5, ..., m, with m = last_trial_divisor(c),
//   since d - 1 <= c / d is d (d - 1) <= c for positive integers and d (d - 1) grows
//   with d. It rejects c exactly when one of them divides c, whichever it meets first:
//   a kernel may try them in any order and grouping, as long as it tries every one up
//   to m and counts none above m. A kernel takes a step of divisors only when all of
//   the step before passed the bound, or when the step's lowest divisor is at most m;
//   so a divisor is at most m + 2 * 256 < 2^16, with m <= 46341.
// - Newton: the inverse x of d modulo 2^32 comes from x0 = (3 d) XOR 2, which is right
//   to the low 5 bits (d x0 = 1 - y with y = 0 mod 2^5), and three steps
//   x <- x (1 + y), y <- y^2: each doubles the bits of d x = 1 - y^(2^k) that are
//   right, 5, 10, 20, 40 >= 32. Six multiplications.
// - Carried: from the inverse x of d, that of d + s for s = 2^t. With u = s x,
//   d + s = d (1 + u) modulo 2^32, so 1 / (d + s) = x / (1 + u). Since 2^t divides u,
//   (1 + u) (1 - u) (1 + u^2) (1 + u^4) ... (1 + u^(2^j)) = 1 - u^(2^(j + 1)) = 1
//   modulo 2^32 once 2^(j + 1) t >= 32. So 1 / (d + s) = x (1 - u) (1 + u^2) ...
//   (1 + u^(2^j)), where x (1 - u) = x - s x^2 and u^2 = s^2 x^2 both come from the
//   one product x^2: for s = 256, (x - (x^2 << 8)) (1 + (x^2 << 16)), two
//   multiplications; for s = 32, 64 or 128, four.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, decided without the full product: q <= 2^lzcnt(d) - 1,
//   compared unsigned, since 2^(31 - lzcnt(d)) <= d < 2^(32 - lzcnt(d)).
// - The bound in a lane of the first step is d (d - 1) <= c: d <= 257, so the product
//   is below 2^17, and a signed comparison serves. A candidate is rejected exactly when
//   some lane both divides and passes the bound, and accepted when no such lane exists
//   and some lane fails it. A later step needs no bound in its lanes, only m.

// Each vector kernel is the one lane step of next_prime_lanes.hpp over its unit's op set:
// a first step of divisors 3 to 1 + stride with Newton's inverses made once per call
// and the bound in every lane; for the candidates that it leaves undecided, m, and
// steps of stride with carried inverses and lanes above m not counted.
#if PRIMI_X86_KERNELS
// 16 lanes a vector, 8 vectors a step in 64-bit code and 2 in 32-bit code; needs AVX-512 F.
std::int32_t next_prime_avx512(std::int32_t prime);
// 8 lanes a vector, 16 vectors a step in 64-bit code and 2 in 32-bit code; needs AVX2.
std::int32_t next_prime_avx2(std::int32_t prime);
// 4 lanes a vector, 32 vectors a step in 64-bit code and 4 in 32-bit code; needs SSE4.1.
std::int32_t next_prime_sse41(std::int32_t prime);
#endif

#if PRIMI_NEON_KERNEL
// 4 lanes a vector, 8 vectors a step, and 4 with 32-bit ARM's fewer registers, where it
// needs Advanced SIMD.
std::int32_t next_prime_neon(std::int32_t prime);
#endif

// 4 lanes a vector in the compiler's vector extensions, 8 vectors a step, on the target's
// vector unit or in scalar multiplications: for architectures without an op set of
// their own.
std::int32_t next_prime_portable(std::int32_t prime);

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
