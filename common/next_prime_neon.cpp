#include "common/next_prime_kernels.hpp"

#if PRIMI_NEON_KERNEL

#include <arm_neon.h>

namespace {

// Blocks of 4 lanes in flight, so that each lane's divisor steps by 8 * blocks, a power
// of two. With 32 vector registers, eight blocks keep their divisors and inverses in
// registers.
constexpr int stride_shift = 6;
constexpr std::uint32_t stride = 1u << stride_shift;
constexpr int blocks = static_cast<int>(stride / 8);

uint32x4_t newton_inverse(uint32x4_t divisor)
{
    const uint32x4_t one = vdupq_n_u32(1);
    const uint32x4_t triple = vaddq_u32(vaddq_u32(divisor, divisor), divisor);
    uint32x4_t x = veorq_u32(triple, vdupq_n_u32(2));
    uint32x4_t y = vmlsq_u32(one, divisor, x);
    x = vmulq_u32(x, vaddq_u32(one, y));
    y = vmulq_u32(y, y);
    x = vmulq_u32(x, vaddq_u32(one, y));
    y = vmulq_u32(y, y);
    return vmulq_u32(x, vaddq_u32(one, y));
}

// The inverse of divisor + stride from the inverse x of divisor:
// (x - (x^2 << shift)) (1 + u^2) (1 + u^4) ..., with u^2 = x^2 << 2 shift.
uint32x4_t carried_inverse(uint32x4_t x)
{
    const uint32x4_t one = vdupq_n_u32(1);
    const uint32x4_t square = vmulq_u32(x, x);
    uint32x4_t inverse = vsubq_u32(x, vshlq_n_u32(square, stride_shift));
    uint32x4_t power = vshlq_n_u32(square, 2 * stride_shift);
    for (int exponent = 2 * stride_shift; exponent < 32; exponent *= 2) {
        inverse = vmulq_u32(inverse, vaddq_u32(one, power));
        if (2 * exponent < 32)
            power = vmulq_u32(power, power);
    }
    return inverse;
}

// All ones in the lanes whose divisor divides the candidate: quotient < 2^clz(divisor),
// the quotient shifted right (a negative left shift) by clz(divisor).
uint32x4_t dividing(uint32x4_t divisor, uint32x4_t inverse, uint32x4_t candidate)
{
    const uint32x4_t quotient = vmulq_u32(candidate, inverse);
    const int32x4_t shift = vnegq_s32(vreinterpretq_s32_u32(vclzq_u32(divisor)));
    return vceqzq_u32(vshlq_u32(quotient, shift));
}

bool any(uint32x4_t lanes)
{
    return vmaxvq_u32(lanes) != 0;
}

} // namespace

std::int32_t next_prime_neon(std::int32_t prime)
{
    if (prime == 2)
        return 3;

    // The first step's divisors, 3 to 1 + stride, their inverses and bounds are the
    // same for every candidate, so they are made once.
    const std::uint32_t lane[] = {0, 2, 4, 6};
    uint32x4_t first[blocks];
    uint32x4_t first_inverse[blocks];
    uint32x4_t first_bound[blocks];
    for (int b = 0; b < blocks; ++b) {
        first[b] = vaddq_u32(vld1q_u32(lane), vdupq_n_u32(3 + 8 * static_cast<std::uint32_t>(b)));
        first_inverse[b] = newton_inverse(first[b]);
        first_bound[b] = vmulq_u32(first[b], vsubq_u32(first[b], vdupq_n_u32(1)));
    }

    for (std::int32_t candidate = prime + 2;; candidate += 2) {
        const uint32x4_t lanes = vdupq_n_u32(static_cast<std::uint32_t>(candidate));

        // The first step, with the bound in every lane: it decides every candidate
        // below (1 + stride) stride, and most composites above.
        uint32x4_t rejecting = vdupq_n_u32(0);
        uint32x4_t outside = vdupq_n_u32(0);
        for (int b = 0; b < blocks; ++b) {
            const uint32x4_t within = vcleq_u32(first_bound[b], lanes);
            const uint32x4_t divides = dividing(first[b], first_inverse[b], lanes);
            rejecting = vorrq_u32(rejecting, vandq_u32(divides, within));
            outside = vorrq_u32(outside, vmvnq_u32(within));
        }
        if (any(rejecting))
            continue;
        if (any(outside))
            return candidate;

        // The later steps count only the divisors up to last.
        const std::int32_t last = last_trial_divisor(candidate);
        const uint32x4_t last_lanes = vdupq_n_u32(static_cast<std::uint32_t>(last));
        uint32x4_t divisor[blocks];
        uint32x4_t inverse[blocks];
        for (int b = 0; b < blocks; ++b) {
            divisor[b] = first[b];
            inverse[b] = first_inverse[b];
        }
        for (std::int32_t low = 3 + static_cast<std::int32_t>(stride);
             !any(rejecting) && low <= last; low += static_cast<std::int32_t>(stride)) {
            const bool whole = last - low >= static_cast<std::int32_t>(stride) - 2;
            for (int b = 0; b < blocks; ++b) {
                divisor[b] = vaddq_u32(divisor[b], vdupq_n_u32(stride));
                inverse[b] = carried_inverse(inverse[b]);
                uint32x4_t divides = dividing(divisor[b], inverse[b], lanes);
                if (!whole)
                    divides = vandq_u32(divides, vcleq_u32(divisor[b], last_lanes));
                rejecting = vorrq_u32(rejecting, divides);
            }
        }
        if (!any(rejecting))
            return candidate;
    }
}

#endif
