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
    // 64-bit code has 32 vector registers, but groups of 4 vectors took less time than
    // groups of 8, whose 24 registers of state leave GCC too few to schedule in, and
    // runs of 16 less than runs of 8 or 32 (docs/performance.md). 32-bit code has 8.
    // In 64-bit code the first run makes its groups' quotients and differences in
    // registers: the later steps of the top million took 0.97 of the time on a Zen 5,
    // where AVX2's and SSE4.1's, their groups then short of registers, took 1.01 and
    // 1.11 (docs/performance.md).
#if defined(__i386__)
    static constexpr int group = 2;
    static constexpr int run = 8;
    static constexpr bool first_run_in_registers = false;
#else
    static constexpr int group = 4;
    static constexpr int run = 16;
    static constexpr bool first_run_in_registers = true;
#endif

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
    static PRIMI_INLINE vector sub(vector a, vector b)
    {
        return _mm512_sub_epi32(a, b);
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
    static PRIMI_INLINE mask but_not(mask m, mask n)
    {
        return static_cast<mask>(m & ~n);
    }
    static PRIMI_INLINE mask none()
    {
        return 0;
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
