#include "common/next_prime/kernels.hpp"
#include "common/next_prime/target_region.hpp"

#if PRIMI_X86_KERNELS

#include <immintrin.h>

// Only this file's functions use SSE4.1; the rest of the program runs on any x86 CPU.
PRIMI_TARGET_REGION("sse4.1")

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/sse41.hpp"

std::int32_t next_prime_sse41(std::int32_t prime)
{
    return next_prime_lanes<sse41_ops>(prime);
}

PRIMI_END_TARGET_REGION

#endif
