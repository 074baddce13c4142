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

#if PRIMI_X86_KERNELS
// The vector kernels try blocks of odd divisors at once, with 32-bit multiplications
// only. For an odd candidate c < 2^31 and an odd divisor d < 2^16:
//
// - The scalar loop tries the odd divisors 3, 5, ..., m, with m = last_trial_divisor(c),
//   since d - 1 <= c / d is d (d - 1) <= c for positive integers and d (d - 1) grows
//   with d. It rejects c exactly when one of them divides c, whichever it meets first:
//   a kernel may try them in any order, in any grouping, as long as it tries every one
//   up to m and counts none above m. m <= 46341, so a step of up to 512 divisors past
//   it keeps d < 2^16.
// - The inverse x of d modulo 2^32 comes from x0 = (3 d) XOR 2, which is right to the
//   low 5 bits (d x0 = 1 - y with y = 0 mod 2^5), and three steps x <- x (1 + y),
//   y <- y^2: each doubles the bits of d x = 1 - y^(2^k) that are right, 5, 10, 20,
//   40 >= 32. The kernels do this only for their first divisors, which are the same
//   for every candidate.
// - From there each lane's divisor steps by s = 2^t, and its inverse with it: with
//   u = s x, d + s = d (1 + u) modulo 2^32, so 1 / (d + s) = x / (1 + u). Since 2^t
//   divides u, u^n = 0 modulo 2^32 once n t >= 32, and (1 + u) (1 - u) (1 + u^2)
//   (1 + u^4) ... (1 + u^(2^j)) = 1 - u^(2^(j + 1)) = 1 once 2^(j + 1) t >= 32. So
//   1 / (d + s) = x (1 - u) (1 + u^2) ... (1 + u^(2^j)), where x (1 - u) = x - s x^2
//   and u^2 = s^2 x^2 take the one product x^2: with s = 256, two multiplications
//   in all, (x - (x^2 << 8)) (1 + (x^2 << 16)), where Newton's steps take six.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, decided without the full product: q < 2^lzcnt(d), since
//   2^(31 - lzcnt(d)) <= d < 2^(32 - lzcnt(d)); or, with d < 2^16,
//   (q >> 16) d + ((q & 0xFFFF) d >> 16) < 2^16, whose terms are each below 2^32 and
//   whose sum is below 2^16 d, so that nothing wraps.
// - A kernel's first step tests the bound d (d - 1) <= c in every lane, compared
//   unsigned (d < 2^16, so the product does not wrap): that decides every candidate
//   whose m falls inside the step. Only a candidate that survives it takes m, and the
//   later steps count only the lanes with d <= m.

// Eight trial divisors at once in 32-bit lanes; needs AVX2.
std::int32_t next_prime_avx2(std::int32_t prime);
// Sixteen trial divisors at once in 32-bit lanes; needs AVX-512 F and CD.
std::int32_t next_prime_avx512(std::int32_t prime);
#endif

// The widest kernel that this CPU can run.
next_prime_step widest_next_prime_kernel();
