#pragma once

#include <cstdint>
#include <vector>

// The primes in [low, high), by a segmented sieve of Eratosthenes: a method of the
// tests' own, with no trial division. high may be as large as 2^31.
inline std::vector<std::int32_t> primes_between(std::uint32_t low, std::uint32_t high)
{
    std::vector<std::uint32_t> base;
    std::uint32_t root = 1;
    while ((root + 1) * (root + 1) < high)
        ++root;
    std::vector<bool> composite(root + 1, false);
    for (std::uint32_t i = 2; i <= root; ++i) {
        if (composite[i])
            continue;
        base.push_back(i);
        for (std::uint32_t j = i * i; j <= root; j += i)
            composite[j] = true;
    }

    std::vector<bool> crossed(high - low, false);
    for (const std::uint32_t p : base) {
        std::uint32_t first = (low + p - 1) / p * p;
        if (first < p * p)
            first = p * p;
        for (std::uint32_t j = first; j < high && j >= first; j += p)
            crossed[j - low] = true;
    }
    std::vector<std::int32_t> primes;
    for (std::uint32_t n = low < 2 ? 2 : low; n < high; ++n)
        if (!crossed[n - low])
            primes.push_back(static_cast<std::int32_t>(n));
    return primes;
}
