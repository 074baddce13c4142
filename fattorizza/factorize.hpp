#pragma once

#include <cstdint>
#include <ostream>

#include "common/next_prime.hpp"

// Writes the factorisation of number into prime powers, one line "prime^exponent" per
// distinct prime factor, smallest first, walking the primes with step; nothing for a
// number below 2. Returns whether every line went out: the walk ends at the first line
// that could not be written.
[[nodiscard]] bool factorize(std::ostream& out, std::int32_t number,
                             next_prime_step step = next_prime);
