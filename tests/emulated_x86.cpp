// The x86 op sets over SIMDe's emulation of SSE4.1, AVX2 and AVX-512 F. Its native
// aliases turn the op sets' _mm names and types into SIMDe's own.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/avx2.hpp"
#include "common/next_prime/ops/avx512.hpp"
#include "common/next_prime/ops/sse41.hpp"
#include "emulated_kernels.hpp"

std::int32_t next_prime_sse41_emulated(std::int32_t prime)
{
    return next_prime_lanes<sse41_ops>(prime);
}

std::int32_t next_prime_avx2_emulated(std::int32_t prime)
{
    return next_prime_lanes<avx2_ops>(prime);
}

std::int32_t next_prime_avx512_emulated(std::int32_t prime)
{
    return next_prime_lanes<avx512_ops>(prime);
}
