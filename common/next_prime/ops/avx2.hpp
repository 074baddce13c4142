#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// The lane step's operations in AVX2: 8 lanes of 32 bits in a 256-bit register. Include
// it after <immintrin.h>, or after SIMDe's x86 headers with their native aliases.

// In an unnamed namespace, so that each file that compiles the step for this unit, with
// its own target or its own emulation of the unit, has a copy of its own.
namespace {

struct avx2_ops {
    using vector = __m256i;
    using mask = __m256i;
    static constexpr int lanes = 8;
    // The vectors whose minima meet in one tree, 64 divisors in 64-bit code's 16 registers
    // and 32 in 32-bit code's 8 (docs/performance.md); a branch after each group.
#if defined(__i386__)
    static constexpr int group = 4;
#else
    static constexpr int group = 8;
#endif
    static constexpr int look = 1;

    static PRIMI_INLINE vector splat(std::uint32_t value)
    {
        return _mm256_set1_epi32(static_cast<int>(value));
    }
    static PRIMI_INLINE vector load(const std::uint32_t* from)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(from));
    }
    static PRIMI_INLINE vector add(vector a, vector b)
    {
        return _mm256_add_epi32(a, b);
    }
    static PRIMI_INLINE vector low(vector a, vector b)
    {
        return _mm256_min_epu32(a, b);
    }
    static PRIMI_INLINE vector mul(vector a, vector b)
    {
        return _mm256_mullo_epi32(a, b);
    }
    static PRIMI_INLINE mask at_most(vector a, vector b)
    {
        return _mm256_cmpeq_epi32(_mm256_max_epu32(a, b), b);
    }
    static PRIMI_INLINE mask either(mask m, mask n)
    {
        return _mm256_or_si256(m, n);
    }
    // A byte mask rather than _mm256_testz_si256, which costs the same and which SIMDe 0.7.4
    // emulates wrongly (true when either half of the lanes is zero).
    static PRIMI_INLINE bool any(mask m)
    {
        return _mm256_movemask_epi8(m) != 0;
    }
    static PRIMI_INLINE unsigned lane_bits(mask m)
    {
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(m)));
    }
};

} // namespace
