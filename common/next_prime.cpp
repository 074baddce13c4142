#include "common/next_prime.hpp"

std::int32_t next_prime(std::int32_t prime)
{
    if (prime == 2)
        return 3;

    std::int32_t candidate = prime + 2;
    std::int32_t divisor = 3;
    for (;;) {
        // Quotient and remainder side by side, so that the compiler takes both from
        // one division; the bound divisor - 1 <= candidate / divisor needs no product
        // that could overflow, and stops the trials past the square root.
        const std::int32_t quotient = candidate / divisor;
        const std::int32_t remainder = candidate % divisor;
        if (divisor - 1 > quotient)
            return candidate;
        if (remainder == 0) {
            candidate += 2;
            divisor = 3;
        } else {
            divisor += 2;
        }
    }
}
