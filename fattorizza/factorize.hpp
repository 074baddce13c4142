#pragma once

#include <cstdint>
#include <ostream>

// Writes the factorisation of number into prime powers, one line "prime^exponent" per
// distinct prime factor, smallest first; nothing for a number below 2. Returns whether
// every line went out: the walk ends at the first line that could not be written.
[[nodiscard]] bool factorize(std::ostream& out, std::int32_t number);
