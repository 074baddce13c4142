#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// The lane step's operations in GCC's and Clang's vector extensions: 4 lanes of 32 bits,
// which the compiler maps onto the target's vector unit where it has one, and onto
// 32-bit scalar operations where it has none. Either way nothing divides.

// In an unnamed namespace, so that each file that compiles the step for this unit, with
// its own target or its own emulation of the unit, has a copy of its own.
namespace {

struct vector_extension_ops {
    using vector = std::uint32_t __attribute__((vector_size(16)));
    // A comparison gives each lane all ones or zero, as signed lanes.
    using mask = std::int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4;
    // The vectors whose minima meet in one tree, 64 divisors, with the fewest instructions
    // (bench/step-counts) on POWER, which the dispatcher gives this op set, and on AArch64;
    // a branch after each group.
    static constexpr int group = 16;
    static constexpr int look = 1;

    static PRIMI_INLINE vector splat(std::uint32_t value)
    {
        return vector{value, value, value, value};
    }
    static PRIMI_INLINE vector load(const std::uint32_t* from)
    {
        return vector{from[0], from[1], from[2], from[3]};
    }
    static PRIMI_INLINE vector add(vector a, vector b) { return a + b; }
    static PRIMI_INLINE vector low(vector a, vector b) { return a < b ? a : b; }
    static PRIMI_INLINE vector mul(vector a, vector b) { return a * b; }
    static PRIMI_INLINE mask at_most(vector a, vector b) { return a <= b; }
    static PRIMI_INLINE mask either(mask m, mask n) { return m | n; }
    static PRIMI_INLINE bool any(mask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
    static PRIMI_INLINE unsigned lane_bits(mask m)
    {
        return static_cast<unsigned>((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
    }
};

} // namespace
