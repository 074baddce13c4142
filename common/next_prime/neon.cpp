#include "common/next_prime/kernels.hpp"
#include "common/next_prime/target_region.hpp"

#if PRIMI_NEON_KERNEL

// Debian's 32-bit ARM baseline leaves Advanced SIMD out: only this file's functions use
// it there, and the dispatcher takes them only on a CPU that has it.
#if defined(__arm__)
PRIMI_TARGET_REGION("fpu=neon")
#endif

#include <arm_neon.h>

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/neon.hpp"

std::int32_t next_prime_neon(std::int32_t prime)
{
    return next_prime_lanes<neon_ops>(prime);
}

#if defined(__arm__)
PRIMI_END_TARGET_REGION
#endif

#endif
