#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "common/next_prime.hpp"

namespace {

struct Step {
    std::int32_t prime;
    std::int32_t next;
};

TEST(NextPrime, StepsToTheNextPrime)
{
    const Step steps[] = {
        // The first steps, and the smallest candidate, 5, accepted with no trial.
        {2, 3}, {3, 5}, {5, 7},
        // Composite candidates rejected by 3, 5 and 7: 9; 25 and 27; 49 and 51.
        {7, 11}, {23, 29}, {47, 53},
        // 121 = 11 * 11 falls only to the divisor just past the square-root bound of 119.
        {113, 127},
        // A gap of 34 composites in a row, each one restarting the divisors at 3.
        {1327, 1361},
        // The top of the 32-bit range: 2147483647 is prime and the largest value.
        {2147483423, 2147483477}, {2147483587, 2147483629}, {2147483629, 2147483647},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.prime);
        EXPECT_EQ(next_prime(step.prime), step.next);
    }
}

// The primes below limit, by the sieve of Eratosthenes: a method of its own.
std::vector<bool> sieve(std::int32_t limit)
{
    std::vector<bool> prime(static_cast<std::size_t>(limit), true);
    prime[0] = prime[1] = false;
    for (std::size_t i = 2; i * i < prime.size(); ++i)
        if (prime[i])
            for (std::size_t j = i * i; j < prime.size(); j += i)
                prime[j] = false;
    return prime;
}

TEST(NextPrime, WalkFromTwoMeetsEveryPrimeOnce)
{
    constexpr std::int32_t limit = 1000000;
    const std::vector<bool> is_prime = sieve(limit);

    // pi(10^k) for k = 1 to 6.
    const std::int32_t powers[] = {10, 100, 1000, 10000, 100000, 1000000};
    const std::int32_t counts[] = {4, 25, 168, 1229, 9592, 78498};
    std::size_t power = 0;

    std::int32_t count = 0;
    std::int32_t expected = 2;
    for (std::int32_t prime = 2; prime < limit; prime = next_prime(prime)) {
        while (expected < limit && !is_prime[static_cast<std::size_t>(expected)])
            ++expected;
        ASSERT_EQ(prime, expected);
        ++expected;
        for (; power < std::size(powers) && powers[power] < prime; ++power)
            EXPECT_EQ(count, counts[power]) << "primes below " << powers[power];
        ++count;
    }
    EXPECT_EQ(count, counts[std::size(counts) - 1]);
}

} // namespace
