#pragma once

#include <cstdint>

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
    // 64-bit code has 32 vector registers: a step's 8 vectors keep their quotients and
    // two differences in 24 of them. 32-bit code has 8.
#if defined(__i386__)
    static constexpr int group = 2;
    static constexpr int run = 16;
#else
    static constexpr int group = 8;
    // With the whole step in one group a run ends in one comparison, and shorter runs
    // find a composite whose least factor is above 255 sooner: runs of 8 took 0.95 of
    // the time of runs of 16 on the last million below 2^31.
    static constexpr int run = 8;
#endif

    static vector splat(std::uint32_t value)
    {
        return _mm512_set1_epi32(static_cast<int>(value));
    }
    static vector steps()
    {
        return _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    }
    static vector add(vector a, vector b)
    {
        return _mm512_add_epi32(a, b);
    }
    static vector sub(vector a, vector b)
    {
        return _mm512_sub_epi32(a, b);
    }
    static vector low(vector a, vector b)
    {
        return _mm512_min_epu32(a, b);
    }
    static vector mul(vector a, vector b)
    {
        return _mm512_mullo_epi32(a, b);
    }
    static vector bit_xor(vector a, vector b)
    {
        return _mm512_xor_si512(a, b);
    }
    template <int bits>
    static vector shift_left(vector a)
    {
        return _mm512_slli_epi32(a, bits);
    }
    // Signed: the lanes compared are below 2^31.
    static mask above(vector a, vector b)
    {
        return _mm512_cmpgt_epi32_mask(a, b);
    }
    static mask at_most(vector a, vector b)
    {
        return _mm512_cmple_epu32_mask(a, b);
    }
    static mask either(mask m, mask n)
    {
        return static_cast<mask>(m | n);
    }
    static mask but_not(mask m, mask n)
    {
        return static_cast<mask>(m & ~n);
    }
    static mask none()
    {
        return 0;
    }
    static bool any(mask m)
    {
        return m != 0;
    }
    static vector select(mask m, vector a, vector b)
    {
        return _mm512_mask_blend_epi32(m, b, a);
    }
};

} // namespace
