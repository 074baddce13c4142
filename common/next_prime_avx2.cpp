#include "common/next_prime_kernels.hpp"

#if PRIMI_X86_KERNELS

#include <immintrin.h>

// Only these functions use AVX2; the rest of the program runs on any x86 CPU.
#define PRIMI_AVX2 __attribute__((target("avx2")))
#define PRIMI_AVX2_INLINE PRIMI_AVX2 __attribute__((always_inline)) inline

namespace {

// Blocks of 8 lanes in flight, so that each lane's divisor steps by 16 * blocks, a
// power of two. 64-bit code has 16 vector registers: 16 blocks spill their inverses,
// which costs less than the two more multiplications per block that a stride of 128
// would take (0.65 of its time on the last million below 2^31, 0.94 on the walk to
// 10^7). 32-bit code has 8 registers.
#if defined(__x86_64__)
constexpr int stride_shift = 8;
#else
constexpr int stride_shift = 5;
#endif
constexpr std::int32_t stride = 1 << stride_shift;
constexpr int blocks = stride / 16;

PRIMI_AVX2_INLINE __m256i newton_inverse(__m256i divisor)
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

// The inverse of divisor + stride from the inverse x of divisor:
// (x - (x^2 << shift)) (1 + u^2) (1 + u^4) ..., with u^2 = x^2 << 2 shift.
PRIMI_AVX2_INLINE __m256i carried_inverse(__m256i x)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i square = _mm256_mullo_epi32(x, x);
    __m256i inverse = _mm256_sub_epi32(x, _mm256_slli_epi32(square, stride_shift));
    __m256i power = _mm256_slli_epi32(square, 2 * stride_shift);
    for (int exponent = 2 * stride_shift; exponent < 32; exponent *= 2) {
        inverse = _mm256_mullo_epi32(inverse, _mm256_add_epi32(one, power));
        if (2 * exponent < 32)
            power = _mm256_mullo_epi32(power, power);
    }
    return inverse;
}

// lzcnt of each lane below 2^16, which AVX2 has no instruction for.
PRIMI_AVX2_INLINE __m256i leading_zeros(__m256i divisor)
{
    __m256i zeros = _mm256_set1_epi32(31);
    for (int bit = 1; bit < 16; ++bit)
        zeros =
            _mm256_add_epi32(zeros, _mm256_cmpgt_epi32(divisor, _mm256_set1_epi32((1 << bit) - 1)));
    return zeros;
}

// All ones in the lanes whose divisor divides the candidate: quotient < 2^shift, with
// shift = lzcnt(divisor).
PRIMI_AVX2_INLINE __m256i dividing(__m256i inverse, __m256i shift, __m256i candidate)
{
    const __m256i quotient = _mm256_mullo_epi32(candidate, inverse);
    return _mm256_cmpeq_epi32(_mm256_srlv_epi32(quotient, shift), _mm256_setzero_si256());
}

} // namespace

PRIMI_AVX2 std::int32_t next_prime_avx2(std::int32_t prime)
{
    if (prime == 2)
        return 3;

    // Each lane's place in a step: the divisor is the step's lowest one plus offset.
    // The first step's divisors, 3 to 1 + stride, their inverses, shifts and bounds are
    // the same for every candidate, so they are made once.
    __m256i offset[blocks];
    __m256i first_inverse[blocks];
    __m256i first_shift[blocks];
    __m256i first_bound[blocks];
    for (int b = 0; b < blocks; ++b) {
        offset[b] = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
        offset[b] = _mm256_add_epi32(offset[b], _mm256_set1_epi32(16 * b));
        const __m256i divisor = _mm256_add_epi32(offset[b], _mm256_set1_epi32(3));
        first_inverse[b] = newton_inverse(divisor);
        first_shift[b] = leading_zeros(divisor);
        first_bound[b] =
            _mm256_mullo_epi32(divisor, _mm256_sub_epi32(divisor, _mm256_set1_epi32(1)));
    }

    for (std::int32_t candidate = prime + 2;; candidate += 2) {
        const __m256i lanes = _mm256_set1_epi32(candidate);

        // The first step, with the bound in every lane (its products are below 2^31):
        // it decides every candidate below (1 + stride) stride, and most composites
        // above. Its first two blocks, 3 to 33, already reject most composites.
        __m256i rejecting = _mm256_setzero_si256();
        __m256i outside = _mm256_setzero_si256();
        for (int b = 0; b < blocks; ++b) {
            const __m256i block_outside = _mm256_cmpgt_epi32(first_bound[b], lanes);
            const __m256i divides = dividing(first_inverse[b], first_shift[b], lanes);
            rejecting = _mm256_or_si256(rejecting, _mm256_andnot_si256(block_outside, divides));
            outside = _mm256_or_si256(outside, block_outside);
            if (b == 1 && b != blocks - 1) {
                if (!_mm256_testz_si256(rejecting, rejecting))
                    break;
                if (!_mm256_testz_si256(outside, outside))
                    return candidate;
            }
        }
        if (!_mm256_testz_si256(rejecting, rejecting))
            continue;
        if (!_mm256_testz_si256(outside, outside))
            return candidate;

        // The later steps count only the divisors up to last. Each of their divisors
        // lies below twice the step's lowest one, so the lanes' lzcnt takes at most two
        // values, and mostly one.
        const std::int32_t last = last_trial_divisor(candidate);
        __m256i inverse[blocks];
        for (int b = 0; b < blocks; ++b)
            inverse[b] = first_inverse[b];
        for (std::int32_t low = 3 + stride; _mm256_testz_si256(rejecting, rejecting) && low <= last;
             low += stride) {
            const auto low_zeros = __builtin_clz(static_cast<unsigned>(low));
            const auto top_zeros = __builtin_clz(static_cast<unsigned>(low + stride - 2));
            const __m256i shift = _mm256_set1_epi32(low_zeros);
            const __m256i power = _mm256_set1_epi32((1 << (32 - low_zeros)) - 1);
            const __m256i room = _mm256_set1_epi32(last - low);
            const bool whole = last - low >= stride - 2;
            for (int b = 0; b < blocks; ++b) {
                inverse[b] = carried_inverse(inverse[b]);
                __m256i block_shift = shift;
                if (low_zeros != top_zeros) {
                    const __m256i divisor = _mm256_add_epi32(_mm256_set1_epi32(low), offset[b]);
                    block_shift = _mm256_add_epi32(shift, _mm256_cmpgt_epi32(divisor, power));
                }
                __m256i divides = dividing(inverse[b], block_shift, lanes);
                if (!whole)
                    divides = _mm256_andnot_si256(_mm256_cmpgt_epi32(offset[b], room), divides);
                rejecting = _mm256_or_si256(rejecting, divides);
            }
        }
        if (_mm256_testz_si256(rejecting, rejecting))
            return candidate;
    }
}

#endif
