#include "common/next_prime/kernels.hpp"

// The step as the algorithm reads: odd candidates from prime + 2, each tried by the
// odd divisors 3, 5, 7, ... while divisor - 1 <= candidate / divisor, a divisor that
// divides rejecting the candidate and sending the divisors back to 3. For positive
// integers that bound is the same as divisor * (divisor - 1) <= candidate, which the
// vector kernels test instead.
std::int32_t next_prime_division(std::int32_t prime)
{
    if (prime == 2)
        return 3;

    // Each candidate from the divisor 3 up, in a loop of its own, so that the compilers
    // keep one division for every trial rather than a copy of the loop for the first.
    for (std::int32_t candidate = prime + 2;; candidate += 2) {
        for (std::int32_t divisor = 3;; divisor += 2) {
            // One division per trial: the remainder comes from the quotient, which the
            // bound needs anyway. The bound divisor - 1 <= candidate / divisor takes no
            // product that could overflow, and ends the trials past the square root.
            const std::int32_t quotient = candidate / divisor;
            const std::int32_t remainder = candidate - quotient * divisor;
            if (divisor - 1 > quotient)
                return candidate;
            if (remainder == 0)
                break;
        }
    }
}
