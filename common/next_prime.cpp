#include "common/next_prime.hpp"

#include "common/next_prime_kernels.hpp"

// The one place that chooses the kernel. On x86 it asks the CPU: libgcc reads CPUID
// (and, for the vector registers, whether the system saves them) once at start-up, so
// each call costs a load and a test. Every AArch64 CPU has Advanced SIMD.
next_prime_step widest_next_prime_kernel()
{
#if PRIMI_X86_KERNELS
    if (__builtin_cpu_supports("avx512f"))
        return next_prime_avx512;
    if (__builtin_cpu_supports("avx2"))
        return next_prime_avx2;
    if (__builtin_cpu_supports("sse4.1"))
        return next_prime_sse41;
    return next_prime_scalar;
#elif PRIMI_NEON_KERNEL
    return next_prime_neon;
#else
    return next_prime_scalar;
#endif
}

std::int32_t next_prime(std::int32_t prime)
{
    return widest_next_prime_kernel()(prime);
}
