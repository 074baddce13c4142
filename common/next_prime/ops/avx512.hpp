#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// The lane step's operations in AVX-512 F: 16 lanes of 32 bits in a 512-bit register,
// and sets of lanes in mask registers. Include it after <immintrin.h>, or after SIMDe's
// x86 headers with their native aliases.

// In an unnamed namespace, so that each file that compiles the step for this unit, with
// its own target or its own emulation of the unit, has a copy of its own.
namespace {

struct avx512_ops {
    using vector = __m512i;
    using mask = std::uint16_t; // __mmask16, a bit a lane
    static constexpr int lanes = 16;
    // The vectors whose minima meet in one tree, 128 divisors in 64-bit code's 32 registers
    // and 64 in 32-bit code's 8; and the groups, or the head's vectors, joined before one
    // branch: 2, which took 0.98 of the time of 1 on a Zen 5 (docs/performance.md).
#if defined(__i386__)
    static constexpr int group = 4;
#else
    static constexpr int group = 8;
#endif
    static constexpr int look = 2;

    static PRIMI_INLINE vector splat(std::uint32_t value)
    {
        return _mm512_set1_epi32(static_cast<int>(value));
    }
    static PRIMI_INLINE vector load(const std::uint32_t* from)
    {
        return _mm512_load_si512(from);
    }
    static PRIMI_INLINE vector add(vector a, vector b)
    {
        return _mm512_add_epi32(a, b);
    }
    static PRIMI_INLINE vector low(vector a, vector b)
    {
        return _mm512_min_epu32(a, b);
    }
    static PRIMI_INLINE vector mul(vector a, vector b)
    {
        return _mm512_mullo_epi32(a, b);
    }
    static PRIMI_INLINE mask at_most(vector a, vector b)
    {
        return _mm512_cmple_epu32_mask(a, b);
    }
    static PRIMI_INLINE mask either(mask m, mask n)
    {
        return static_cast<mask>(m | n);
    }
    static PRIMI_INLINE bool any(mask m)
    {
        return m != 0;
    }
    static PRIMI_INLINE unsigned lane_bits(mask m)
    {
        return m;
    }
};

} // namespace
