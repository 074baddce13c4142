#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// The lane step's operations in Advanced SIMD: 4 lanes of 32 bits in a 128-bit register.
// Include it after <arm_neon.h>, or after SIMDe's NEON header with its native aliases.

// In an unnamed namespace, so that each file that compiles the step for this unit, with
// its own target or its own emulation of the unit, has a copy of its own.
namespace {

struct neon_ops {
    using vector = uint32x4_t;
    using mask = uint32x4_t;
    static constexpr int lanes = 4;
    // The vectors whose minima meet in one tree, 64 divisors, with the fewest instructions
    // (bench/step-counts) in AArch64's 32 registers and in 32-bit ARM's 16; a branch after
    // each group.
    static constexpr int group = 16;
    static constexpr int look = 1;

    static PRIMI_INLINE vector splat(std::uint32_t value) { return vdupq_n_u32(value); }
    static PRIMI_INLINE vector load(const std::uint32_t* from) { return vld1q_u32(from); }
    static PRIMI_INLINE vector add(vector a, vector b) { return vaddq_u32(a, b); }
    static PRIMI_INLINE vector low(vector a, vector b) { return vminq_u32(a, b); }
    static PRIMI_INLINE vector mul(vector a, vector b) { return vmulq_u32(a, b); }
    static PRIMI_INLINE mask at_most(vector a, vector b) { return vcleq_u32(a, b); }
    static PRIMI_INLINE mask either(mask m, mask n) { return vorrq_u32(m, n); }
#if defined(__aarch64__)
    static PRIMI_INLINE bool any(mask m)
    {
        return vmaxvq_u32(m) != 0;
    }
#else
    // 32-bit ARM has no maximum across a vector: two pairwise ones.
    static PRIMI_INLINE bool any(mask m)
    {
        const uint32x2_t pairs = vpmax_u32(vget_low_u32(m), vget_high_u32(m));
        return vget_lane_u32(vpmax_u32(pairs, pairs), 0) != 0;
    }
#endif
    // Lane i's bit 2^i, added up pairwise: no across-vector sum on 32-bit ARM.
    static PRIMI_INLINE unsigned lane_bits(mask m)
    {
        alignas(16) static constexpr std::uint32_t lane_bit[4] = {1, 2, 4, 8};
        const uint32x4_t bits = vandq_u32(m, vld1q_u32(lane_bit));
        const uint32x2_t pairs = vpadd_u32(vget_low_u32(bits), vget_high_u32(bits));
        return vget_lane_u32(vpadd_u32(pairs, pairs), 0);
    }
};

} // namespace
