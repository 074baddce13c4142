#include "elencora/list_primes.hpp"

#include "common/dialogue.hpp"

bool list_primes(std::ostream& out, std::int32_t limit, next_prime_step step)
{
    for (std::int32_t prime = 2; prime <= limit; prime = step(prime)) {
        // A lost line would be followed by more lost lines: stop walking for no one.
        if (!write_line(out, prime))
            return false;
        // The next prime lies beyond the limit, and past 2147483647 there is none.
        if (prime == limit)
            break;
    }
    return true;
}
