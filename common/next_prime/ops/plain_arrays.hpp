#pragma once

#include <cstdint>

// The lane step's operations on plain arrays, with a unit's lanes, group and look, for the
// tests and the benchmarks rather than the programs: every operation computes each lane as
// the unit does, so that the step takes the unit's branches, and tells Record what it did.
// Each vector and mask carries the length of the longest chain of arithmetic operations
// that made it: a load or a splat starts one at 0, and every other operation makes one 1
// longer than the longer of its operands'.
//
// Record gives static functions arithmetic(bool multiply), for each arithmetic operation;
// load() and splat(); and look(int chain), for each look at a mask (any, lane_bits) made
// by a chain that long.

namespace {

template <typename Unit, typename Record>
struct plain_array_ops {
    static constexpr int lanes = Unit::lanes;
    static constexpr int group = Unit::group;
    static constexpr int look = Unit::look;

    struct vector {
        std::uint32_t lane[lanes];
        int chain;
    };
    struct mask {
        bool lane[lanes];
        int chain;
    };

    // One arithmetic operation, lane by lane, into a vector or a mask.
    template <typename Out, typename A, typename B, typename Lane>
    static Out each(const A& a, const B& b, Lane lane, bool multiply = false)
    {
        Record::arithmetic(multiply);
        Out out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = lane(i);
        out.chain = 1 + (a.chain > b.chain ? a.chain : b.chain);
        return out;
    }

    static vector splat(std::uint32_t value)
    {
        Record::splat();
        vector out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = value;
        return out;
    }
    static vector load(const std::uint32_t* from)
    {
        Record::load();
        vector out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = from[i];
        return out;
    }
    static vector add(vector a, vector b)
    {
        return each<vector>(a, b, [&](int i) { return a.lane[i] + b.lane[i]; });
    }
    static vector mul(vector a, vector b)
    {
        return each<vector>(
            a, b, [&](int i) { return a.lane[i] * b.lane[i]; }, true);
    }
    static vector low(vector a, vector b)
    {
        return each<vector>(a, b,
                            [&](int i) { return a.lane[i] < b.lane[i] ? a.lane[i] : b.lane[i]; });
    }
    static mask at_most(vector a, vector b)
    {
        return each<mask>(a, b, [&](int i) { return a.lane[i] <= b.lane[i]; });
    }
    static mask either(mask m, mask n)
    {
        return each<mask>(m, n, [&](int i) { return m.lane[i] || n.lane[i]; });
    }
    static bool any(mask m)
    {
        Record::look(m.chain);
        bool found = false;
        for (int i = 0; i < lanes; ++i)
            found = found || m.lane[i];
        return found;
    }
    static unsigned lane_bits(mask m)
    {
        Record::look(m.chain);
        unsigned bits = 0;
        for (int i = 0; i < lanes; ++i)
            bits |= m.lane[i] ? 1u << i : 0u;
        return bits;
    }
};

} // namespace
