// The whole 32-bit range: next_prime walked from 2 to 2147483647 against a segmented
// sieve. About ten minutes with a vector kernel, and over an hour and a half with one
// division per trial; run it on its own, with its CTest label "fullrange".

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "common/next_prime.hpp"
#include "sieve.hpp"

namespace {

TEST(NextPrimeFullRange, WalksEveryPrimeUpToTheTop)
{
    constexpr std::uint32_t top = 2147483648u;
    constexpr std::uint32_t segment = 1u << 24;

    std::int32_t count = 0;
    std::int32_t prime = 2;
    for (std::uint32_t low = 0; low < top; low += segment) {
        for (const std::int32_t expected : primes_between(low, low + segment)) {
            if (count > 0) {
                prime = next_prime(prime);
                ASSERT_EQ(prime, expected);
            }
            ++count;
        }
    }
    EXPECT_EQ(prime, 2147483647);
    // pi(2^31 - 1).
    EXPECT_EQ(count, 105097565);
}

} // namespace
