#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// The lane step's operations in SSE4.1: 4 lanes of 32 bits in a 128-bit register. Include
// it after <immintrin.h>, or after SIMDe's x86 headers with their native aliases.

// In an unnamed namespace, so that each file that compiles the step for this unit, with
// its own target or its own emulation of the unit, has a copy of its own.
namespace {

struct sse41_ops {
    using vector = __m128i;
    using mask = __m128i;
    static constexpr int lanes = 4;
    // The vectors whose minima meet in one tree, 32 divisors, in 64-bit code's 16 registers
    // and in 32-bit code's 8 (docs/performance.md); a branch after each group.
    static constexpr int group = 8;
    static constexpr int look = 1;

    static PRIMI_INLINE vector splat(std::uint32_t value)
    {
        return _mm_set1_epi32(static_cast<int>(value));
    }
    static PRIMI_INLINE vector load(const std::uint32_t* from)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(from));
    }
    static PRIMI_INLINE vector add(vector a, vector b) { return _mm_add_epi32(a, b); }
    static PRIMI_INLINE vector low(vector a, vector b) { return _mm_min_epu32(a, b); }
    static PRIMI_INLINE vector mul(vector a, vector b) { return _mm_mullo_epi32(a, b); }
    static PRIMI_INLINE mask at_most(vector a, vector b)
    {
        return _mm_cmpeq_epi32(_mm_max_epu32(a, b), b);
    }
    static PRIMI_INLINE mask either(mask m, mask n) { return _mm_or_si128(m, n); }
    // A byte mask rather than _mm_testz_si128, which costs the same and which SIMDe 0.7.4
    // emulates wrongly (true when either half of the lanes is zero).
    static PRIMI_INLINE bool any(mask m) { return _mm_movemask_epi8(m) != 0; }
    static PRIMI_INLINE unsigned lane_bits(mask m)
    {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(m)));
    }
};

} // namespace
