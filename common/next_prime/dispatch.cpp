#include "common/next_prime/kernels.hpp"

#if defined(__arm__)
#include <sys/auxv.h>
#endif

// The one place that chooses the kernel. On x86 it asks the CPU: libgcc reads CPUID
// (and, for the vector registers, whether the system saves them) once at start-up, so
// each call costs a load and a test. Every AArch64 CPU has Advanced SIMD; a 32-bit ARM
// CPU may lack it. POWER takes the vector-extensions op set on its vector unit. IBM Z and RISC-V,
// with no vector unit in Debian's baselines, and 32-bit ARM without one, take the lanes
// in general registers, which need no division. docs/kernels.md gives the instruction
// counts behind each choice.
#if PRIMI_X86_KERNELS
next_prime_step widest_x86_kernel(x86_features cpu)
{
    if (cpu.avx512f)
        return next_prime_avx512;
    if (cpu.avx2)
        return next_prime_avx2;
    if (cpu.sse41)
        return next_prime_sse41;
    return next_prime_division;
}
#endif

next_prime_step widest_next_prime_kernel()
{
#if PRIMI_X86_KERNELS
    return widest_x86_kernel({__builtin_cpu_supports("avx512f") != 0,
                              __builtin_cpu_supports("avx2") != 0,
                              __builtin_cpu_supports("sse4.1") != 0});
#elif defined(__aarch64__)
    return next_prime_neon;
#elif defined(__arm__)
    // Linux's copy of the CPU's features, which getauxval reads without a system call.
    if ((getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0)
        return next_prime_neon;
    return next_prime_scalar_lanes;
#elif defined(__powerpc64__)
    return next_prime_vector_extensions;
#elif defined(__s390x__) || defined(__riscv)
    return next_prime_scalar_lanes;
#else
    return next_prime_division;
#endif
}
