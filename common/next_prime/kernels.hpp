#pragma once

#include <cstdint>

#include "common/next_prime.hpp"

// The ways of taking the next-prime step, each deciding every candidate exactly as
// the one-division loop does. next_prime picks one of them; the tests and benchmarks call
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

// One hardware division per trial divisor: the reference, and the step on x86 CPUs
// without SSE4.1 and on architectures that no other kernel is chosen for.
std::int32_t next_prime_division(std::int32_t prime);

// Each lane kernel is the one lane step of lanes.hpp over its unit's op set: below 2162 one
// candidate at a time against the odd primes up to 47, the wheel; from there on, a pass of
// as many odd candidates as a vector has lanes, one a lane, against the wheel; and for each
// candidate that a pass leaves, in order, the table of the 6401 odd numbers from 53 to
// 46339 that no wheel prime divides, by their inverses from constant tables, up to the
// candidate's bound: a head of vectors with their lanes' own limits, a branch after each,
// then groups of vectors whose smallest quotient meets one limit, a branch a group.
#if PRIMI_X86_KERNELS
// 16 lanes a vector, in groups of 8 vectors in 64-bit code and 4 in 32-bit code, two
// groups a branch; needs AVX-512 F.
std::int32_t next_prime_avx512(std::int32_t prime);
// 8 lanes a vector, in groups of 8 vectors in 64-bit code and 4 in 32-bit code; needs
// AVX2.
std::int32_t next_prime_avx2(std::int32_t prime);
// 4 lanes a vector, in groups of 8 vectors; needs SSE4.1.
std::int32_t next_prime_sse41(std::int32_t prime);
#endif

#if PRIMI_NEON_KERNEL
// 4 lanes a vector, in groups of 16 vectors; on 32-bit ARM it needs Advanced SIMD.
std::int32_t next_prime_neon(std::int32_t prime);
#endif

// 4 lanes a vector in the compiler's vector extensions, in groups of 16 vectors, on the
// target's vector unit or in scalar operations: for architectures without an op set of
// their own.
std::int32_t next_prime_vector_extensions(std::int32_t prime);

// One lane a "vector", a plain 32-bit integer, in general registers, in groups of 16
// lanes: for CPUs without a vector unit.
std::int32_t next_prime_scalar_lanes(std::int32_t prime);

// The unit that a kernel needs beyond the build's baseline.
enum class kernel_unit { none, sse41, avx2, avx512f, neon };

struct named_kernel {
    const char* name;
    next_prime_step step;
    kernel_unit unit;
};

// Every kernel of this build, narrowest first: the one list that the tests and the
// benchmarks take them from.
inline constexpr named_kernel every_kernel[] = {
    {"division", next_prime_division, kernel_unit::none},
    {"vector_extensions", next_prime_vector_extensions, kernel_unit::none},
    {"scalar_lanes", next_prime_scalar_lanes, kernel_unit::none},
#if PRIMI_X86_KERNELS
    {"sse41", next_prime_sse41, kernel_unit::sse41},
    {"avx2", next_prime_avx2, kernel_unit::avx2},
    {"avx512", next_prime_avx512, kernel_unit::avx512f},
#endif
#if PRIMI_NEON_KERNEL
    {"neon", next_prime_neon, kernel_unit::neon},
#endif
};

// The widest kernel that this CPU can run.
next_prime_step widest_next_prime_kernel();

#if PRIMI_X86_KERNELS
// What an x86 CPU reports of the units that the kernels need, the system saving their
// registers included.
struct x86_features {
    bool avx512f;
    bool avx2;
    bool sse41;
};

// The widest x86 kernel for a CPU with these features: the dispatcher's choice there.
next_prime_step widest_x86_kernel(x86_features cpu);
#endif
