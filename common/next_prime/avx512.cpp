#include "common/next_prime/kernels.hpp"
#include "common/next_prime/target_region.hpp"

#if PRIMI_X86_KERNELS

#include <immintrin.h>

// GCC 12 takes the undefined vector that its AVX-512 shifts and minima start from for a
// use of an uninitialised value once they are inlined (GCC bug 105593, mended in GCC 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

// Only this file's functions use AVX-512; the rest of the program runs on any x86 CPU.
PRIMI_TARGET_REGION("avx512f")

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/avx512.hpp"

std::int32_t next_prime_avx512(std::int32_t prime)
{
    return next_prime_lanes<avx512_ops>(prime);
}

PRIMI_END_TARGET_REGION

#endif
