// The Advanced SIMD op set over SIMDe's emulation of it. Its native aliases turn the op
// set's names and types into SIMDe's own.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/arm/neon.h>

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/neon.hpp"
#include "emulated_kernels.hpp"

std::int32_t next_prime_neon_emulated(std::int32_t prime)
{
    return next_prime_lanes<neon_ops>(prime);
}
