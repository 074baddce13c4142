#pragma once

#include <cstdint>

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
    // The group whose unrolled steps GCC takes with the fewest instructions
    // (bench/step-counts): one lane on RISC-V, whose minimum is a branch, and on IBM Z;
    // two on 32-bit ARM, and elsewhere.
#if defined(__riscv) || defined(__s390x__)
    static constexpr int group = 1;
#else
    static constexpr int group = 2;
#endif
    static constexpr int run = 8;

    static vector splat(std::uint32_t value)
    {
        return value;
    }
    static vector load(const std::uint32_t* from)
    {
        return *from;
    }
    static vector add(vector a, vector b)
    {
        return a + b;
    }
    static vector sub(vector a, vector b)
    {
        return a - b;
    }
    static vector low(vector a, vector b)
    {
        return a < b ? a : b;
    }
    static vector mul(vector a, vector b)
    {
        return a * b;
    }
    static mask at_most(vector a, vector b)
    {
        return a <= b;
    }
    static mask either(mask m, mask n)
    {
        return m || n;
    }
    static mask but_not(mask m, mask n)
    {
        return m && !n;
    }
    static mask none()
    {
        return false;
    }
    static bool any(mask m)
    {
        return m;
    }
};

} // namespace
