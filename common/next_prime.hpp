#pragma once

#include <cstdint>

// A step from a prime to the next one; the walks take it as a parameter so that the
// tests can hand in steps of their own.
using next_prime_step = std::int32_t (*)(std::int32_t prime);

// The smallest prime above prime, which must be 2 or an odd prime below 2147483647.
std::int32_t next_prime(std::int32_t prime);
