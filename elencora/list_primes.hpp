#pragma once

#include <cstdint>
#include <ostream>

#include "common/next_prime.hpp"

// Writes every prime from 2 up to and including limit, one line each, walking them with
// step; nothing for a limit below 2. Returns whether every line went out: the walk ends
// at the first line that could not be written.
[[nodiscard]] bool list_primes(std::ostream& out, std::int32_t limit,
                               next_prime_step step = next_prime);
