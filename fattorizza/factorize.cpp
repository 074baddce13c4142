#include "fattorizza/factorize.hpp"

#include "common/dialogue.hpp"

bool factorize(std::ostream& out, std::int32_t number, next_prime_step step)
{
    std::int32_t cofactor = number;
    for (std::int32_t prime = 2; prime <= cofactor; prime = step(prime)) {
        if (cofactor % prime == 0) {
            std::int32_t exponent = 0;
            do {
                cofactor /= prime;
                ++exponent;
            } while (cofactor % prime == 0);
            // The next factor may be an hour's walk away: not worth it for no reader.
            if (!write_line(out, prime, "^", exponent))
                return false;
        }
        // Every further prime exceeds the cofactor, and past 2147483647 there is none.
        if (cofactor <= prime)
            break;
    }
    return true;
}
