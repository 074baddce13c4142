/*
 * Runs the shared lane algorithm with the NEON op set when PRIMI_NEON_KERNEL is nonzero.
 */
#include "common/next_prime_kernels.hpp"

#if PRIMI_NEON_KERNEL

#include <arm_neon.h>

#include "common/next_prime_lanes.hpp"
#include "common/ops_neon.hpp"

std::int32_t next_prime_neon(std::int32_t prime)
{
    return next_prime_lanes<neon_ops>(prime);
}

#endif
