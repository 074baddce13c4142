#pragma once

#include <cstdint>

// Each vector unit's op set compiled against SIMDe, with no target of its own, so that
// the lane step of every unit runs on any CPU that the tests run on: the unit's
// intrinsics are emulated by SIMDe in the instructions of the baseline.
std::int32_t next_prime_sse41_emulated(std::int32_t prime);
std::int32_t next_prime_avx2_emulated(std::int32_t prime);
std::int32_t next_prime_avx512_emulated(std::int32_t prime);
std::int32_t next_prime_neon_emulated(std::int32_t prime);
