#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/next_prime.hpp"
#include "common/next_prime/kernels.hpp"

#if PRIMI_X86_KERNELS
#include <cpuid.h>
#endif
#if defined(__arm__)
#include <sys/auxv.h>
#endif

#if PRIMI_EMULATED_KERNELS
#include "emulated_kernels.hpp"
#endif

// What the CPU and the system say, asked here through CPUID and XGETBV directly
// rather than through the compiler's runtime, which the dispatcher uses; on 32-bit ARM,
// through Linux's auxiliary vector, as the dispatcher does.
struct Cpu {
    bool neon = false;
    bool sse41 = false;
    bool avx2 = false;
    bool avx512 = false; // F
};

inline Cpu this_cpu()
{
    Cpu cpu;
#if defined(__aarch64__)
    cpu.neon = true;
#elif defined(__arm__)
    cpu.neon = (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0;
#endif
#if PRIMI_X86_KERNELS
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return cpu;
    cpu.sse41 = (ecx & bit_SSE4_1) != 0;
    if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX))
        return cpu;
    unsigned xcr0 = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    const bool ymm_saved = (xcr0 & 0x6) == 0x6;
    const bool zmm_saved = (xcr0 & 0xe6) == 0xe6;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return cpu;
    cpu.avx2 = ymm_saved && (ebx & bit_AVX2);
    cpu.avx512 = zmm_saved && (ebx & bit_AVX512F);
#endif
    return cpu;
}

struct Kernel {
    const char* name;
    next_prime_step step;
    bool runs_here;
};

inline void PrintTo(const Kernel& kernel, std::ostream* out)
{
    *out << kernel.name;
}

// A table row's name in the test's name, so that a failure says which kernel it was.
inline std::string kernel_name(const testing::TestParamInfo<Kernel>& row)
{
    return row.param.name;
}

// Whether this CPU runs a kernel that needs unit.
inline bool runs_here(kernel_unit unit, const Cpu& cpu)
{
    switch (unit) {
    case kernel_unit::none:
        return true;
    case kernel_unit::sse41:
        return cpu.sse41;
    case kernel_unit::avx2:
        return cpu.avx2;
    case kernel_unit::avx512f:
        return cpu.avx512;
    case kernel_unit::neon:
        return cpu.neon;
    }
    return false;
}

// The dispatched step and every kernel, each marked with whether this CPU runs it.
inline std::vector<Kernel> kernels()
{
    const Cpu cpu = this_cpu();
    std::vector<Kernel> all = {{"next_prime", next_prime, true}};
    for (const named_kernel& kernel : every_kernel)
        all.push_back({kernel.name, kernel.step, runs_here(kernel.unit, cpu)});
    return all;
}

// Every unit's op set over SIMDe's emulation, which any CPU runs; none where the tests
// were built without SIMDe.
inline std::vector<Kernel> emulated_kernels()
{
#if PRIMI_EMULATED_KERNELS
    return {
        {"sse41_emulated", next_prime_sse41_emulated, true},
        {"avx2_emulated", next_prime_avx2_emulated, true},
        {"avx512_emulated", next_prime_avx512_emulated, true},
        {"neon_emulated", next_prime_neon_emulated, true},
    };
#else
    return {};
#endif
}
