/*
 * Instantiates the shared lane step over plain 32-bit integers, one lane per vector.
 */
#include "common/next_prime/kernels.hpp"

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/scalar_lanes.hpp"

std::int32_t next_prime_scalar_lanes(std::int32_t prime)
{
    return next_prime_lanes<scalar_lane_ops>(prime);
}
