#include "common/next_prime_kernels.hpp"

#if PRIMI_X86_KERNELS

#include <immintrin.h>

// Only these functions use AVX-512; the rest of the program runs on any x86 CPU.
#define PRIMI_AVX512 __attribute__((target("avx512f,avx512cd")))
#define PRIMI_AVX512_INLINE PRIMI_AVX512 __attribute__((always_inline)) inline

namespace {

PRIMI_AVX512_INLINE __m512i inverse(__m512i divisor)
{
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i triple = _mm512_add_epi32(_mm512_add_epi32(divisor, divisor), divisor);
    __m512i x = _mm512_xor_si512(triple, _mm512_set1_epi32(2));
    __m512i y = _mm512_sub_epi32(one, _mm512_mullo_epi32(divisor, x));
    x = _mm512_mullo_epi32(x, _mm512_add_epi32(one, y));
    y = _mm512_mullo_epi32(y, y);
    x = _mm512_mullo_epi32(x, _mm512_add_epi32(one, y));
    y = _mm512_mullo_epi32(y, y);
    return _mm512_mullo_epi32(x, _mm512_add_epi32(one, y));
}

// The lanes whose divisor divides the candidate and passes the bound.
PRIMI_AVX512_INLINE __mmask16 rejecting(__m512i divisor, __m512i candidate, __mmask16 within)
{
    const __m512i quotient = _mm512_mullo_epi32(candidate, inverse(divisor));
    // Lanes outside the bound are not shifted (and come out zero): they never reject.
    const __m512i high = _mm512_maskz_srlv_epi32(within, quotient, _mm512_lzcnt_epi32(divisor));
    return _mm512_mask_testn_epi32_mask(within, high, high);
}

// The lanes whose divisor passes the bound: divisor * (divisor - 1) <= candidate.
PRIMI_AVX512_INLINE __mmask16 within_bound(__m512i divisor, __m512i candidate)
{
    const __m512i below = _mm512_sub_epi32(divisor, _mm512_set1_epi32(1));
    return _mm512_cmple_epu32_mask(_mm512_mullo_epi32(divisor, below), candidate);
}

} // namespace

PRIMI_AVX512 std::int32_t next_prime_avx512(std::int32_t prime)
{
    if (prime == 2)
        return 3;

    // Two blocks of 16 lanes a step, so that the branches come half as often.
    const __m512i first =
        _mm512_setr_epi32(3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33);
    const __m512i block = _mm512_set1_epi32(2 * 16);

    std::int32_t candidate = prime + 2;
    for (;;) {
        const __m512i lanes = _mm512_set1_epi32(candidate);
        __m512i low = first;
        for (;;) {
            const __m512i high = _mm512_add_epi32(low, block);
            const __mmask16 low_within = within_bound(low, lanes);
            const __mmask16 high_within = within_bound(high, lanes);
            if (rejecting(low, lanes, low_within) | rejecting(high, lanes, high_within))
                break;
            if ((low_within & high_within) != 0xFFFF)
                return candidate;
            low = _mm512_add_epi32(high, block);
        }
        candidate += 2;
    }
}

#endif
