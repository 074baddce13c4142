#pragma once

#include <cstdint>

#include "common/next_prime/target_region.hpp"

// The lane step's operations on one lane, a plain 32-bit integer: for CPUs without a
// vector unit, where the compiler's vector extensions would pack and unpack their lanes
// around every operation. A group of lanes lives in general registers, and nothing
// divides.

// In an unnamed namespace, so that each file that compiles the step for this unit has a
// copy of its own.
namespace {

struct scalar_lane_ops {
    using vector = std::uint32_t;
    using mask = bool;
    static constexpr int lanes = 1;
    // The lanes whose minima meet in one tree, a block of the table; a branch after each.
    static constexpr int group = 16;
    static constexpr int look = 1;

    static PRIMI_INLINE vector splat(std::uint32_t value) { return value; }
    static PRIMI_INLINE vector load(const std::uint32_t* from) { return *from; }
    static PRIMI_INLINE vector add(vector a, vector b) { return a + b; }
    static PRIMI_INLINE vector low(vector a, vector b) { return a < b ? a : b; }
    static PRIMI_INLINE vector mul(vector a, vector b) { return a * b; }
    static PRIMI_INLINE mask at_most(vector a, vector b) { return a <= b; }
    static PRIMI_INLINE mask either(mask m, mask n) { return m || n; }
    static PRIMI_INLINE bool any(mask m) { return m; }
    static PRIMI_INLINE unsigned lane_bits(mask m) { return m ? 1u : 0u; }
};

} // namespace
