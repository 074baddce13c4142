#pragma once

#include <cstdint>

// The smallest prime above prime, which must be 2 or an odd prime below 2147483647.
std::int32_t next_prime(std::int32_t prime);
