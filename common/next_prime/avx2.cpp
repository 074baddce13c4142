#include "common/next_prime/kernels.hpp"
#include "common/next_prime/target_region.hpp"

#if PRIMI_X86_KERNELS

#include <immintrin.h>

// Only this file's functions use AVX2; the rest of the program runs on any x86 CPU.
PRIMI_TARGET_REGION("avx2")

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/avx2.hpp"

std::int32_t next_prime_avx2(std::int32_t prime)
{
    return next_prime_lanes<avx2_ops>(prime);
}

PRIMI_END_TARGET_REGION

#endif
