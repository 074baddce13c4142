#include "common/next_prime_kernels.hpp"

#if PRIMI_X86_KERNELS

#include <immintrin.h>

// Only these functions use AVX2; the rest of the program runs on any x86 CPU.
#define PRIMI_AVX2 __attribute__((target("avx2")))
#define PRIMI_AVX2_INLINE PRIMI_AVX2 __attribute__((always_inline)) inline

namespace {

PRIMI_AVX2_INLINE __m256i inverse(__m256i divisor)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i triple = _mm256_add_epi32(_mm256_add_epi32(divisor, divisor), divisor);
    __m256i x = _mm256_xor_si256(triple, _mm256_set1_epi32(2));
    __m256i y = _mm256_sub_epi32(one, _mm256_mullo_epi32(divisor, x));
    x = _mm256_mullo_epi32(x, _mm256_add_epi32(one, y));
    y = _mm256_mullo_epi32(y, y);
    x = _mm256_mullo_epi32(x, _mm256_add_epi32(one, y));
    y = _mm256_mullo_epi32(y, y);
    return _mm256_mullo_epi32(x, _mm256_add_epi32(one, y));
}

// All ones in the lanes whose divisor divides the candidate.
PRIMI_AVX2_INLINE __m256i dividing(__m256i divisor, __m256i candidate)
{
    const __m256i quotient = _mm256_mullo_epi32(candidate, inverse(divisor));
    const __m256i high = _mm256_mullo_epi32(_mm256_srli_epi32(quotient, 16), divisor);
    const __m256i low = _mm256_mullo_epi32(
        _mm256_and_si256(quotient, _mm256_set1_epi32(0xFFFF)), divisor);
    const __m256i top = _mm256_add_epi32(high, _mm256_srli_epi32(low, 16));
    return _mm256_cmpeq_epi32(_mm256_srli_epi32(top, 16), _mm256_setzero_si256());
}

// All ones in the lanes whose divisor passes the bound: divisor * (divisor - 1) <=
// candidate, compared as unsigned through the unsigned maximum.
PRIMI_AVX2_INLINE __m256i within_bound(__m256i divisor, __m256i candidate)
{
    const __m256i below = _mm256_sub_epi32(divisor, _mm256_set1_epi32(1));
    const __m256i product = _mm256_mullo_epi32(divisor, below);
    return _mm256_cmpeq_epi32(_mm256_max_epu32(product, candidate), candidate);
}

} // namespace

PRIMI_AVX2 std::int32_t next_prime_avx2(std::int32_t prime)
{
    if (prime == 2)
        return 3;

    // Two blocks of 8 lanes a step, so that the branches come half as often.
    const __m256i first = _mm256_setr_epi32(3, 5, 7, 9, 11, 13, 15, 17);
    const __m256i block = _mm256_set1_epi32(2 * 8);

    std::int32_t candidate = prime + 2;
    for (;;) {
        const __m256i lanes = _mm256_set1_epi32(candidate);
        __m256i low = first;
        for (;;) {
            const __m256i high = _mm256_add_epi32(low, block);
            const __m256i low_within = within_bound(low, lanes);
            const __m256i high_within = within_bound(high, lanes);
            const __m256i rejecting =
                _mm256_or_si256(_mm256_and_si256(dividing(low, lanes), low_within),
                                _mm256_and_si256(dividing(high, lanes), high_within));
            if (!_mm256_testz_si256(rejecting, rejecting))
                break;
            const __m256i within = _mm256_and_si256(low_within, high_within);
            if (!_mm256_testc_si256(within, _mm256_set1_epi32(-1)))
                return candidate;
            low = _mm256_add_epi32(high, block);
        }
        candidate += 2;
    }
}

#endif
