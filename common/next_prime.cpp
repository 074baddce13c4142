#include "common/next_prime.hpp"

#include "common/next_prime_kernels.hpp"

// The one place that asks the CPU what it has. libgcc reads CPUID (and, for the
// vector registers, whether the system saves them) once at start-up, so each call
// costs a load and a test.
next_prime_step widest_next_prime_kernel()
{
#if PRIMI_X86_KERNELS
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd"))
        return next_prime_avx512;
    if (__builtin_cpu_supports("avx2"))
        return next_prime_avx2;
#endif
    return next_prime_scalar;
}

std::int32_t next_prime(std::int32_t prime)
{
    return widest_next_prime_kernel()(prime);
}
