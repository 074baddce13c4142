#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/next_prime.hpp"

// A step that jumps from 2 straight to 2147483647, the largest prime and value, so that
// a walk reaches the top of the range at once; asked for the prime after it, which does
// not exist, it throws, failing the test.
inline std::int32_t jump_to_the_top(std::int32_t prime)
{
    if (prime == 2147483647)
        throw std::logic_error("asked for the prime after 2147483647");
    return prime == 2 ? 2147483647 : next_prime(prime);
}

// Expects walk, handed jump_to_the_top, to write expected and to end there.
template <typename Walk>
void expect_walk_to_the_top(Walk walk, const std::string& expected)
{
    std::ostringstream out;
    bool all_out = false;
    EXPECT_NO_THROW(all_out = walk(out, jump_to_the_top));
    EXPECT_TRUE(all_out);
    EXPECT_EQ(out.str(), expected);
}
