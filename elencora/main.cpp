#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "common/dialogue.hpp"
#include "common/next_prime.hpp"

// elencora asks for an upper limit and lists every prime up to it, one per line.
int main()
{
    // Below 2, so that nothing is listed when the read sets no limit.
    std::int32_t limit = 0;

    write_text(std::cout, "Genera numeri primi fino a: ");
    read_integer(std::cin, limit);
    // The read flushed the prompt; if that failed, no one sees what follows.
    if (!std::cout)
        return EXIT_FAILURE;

    for (std::int32_t prime = 2; prime <= limit; prime = next_prime(prime)) {
        // A lost line would be followed by more lost lines: stop walking for no one.
        if (!write_line(std::cout, prime))
            return EXIT_FAILURE;
        // The next prime lies beyond the limit, and past 2147483647 there is none.
        if (prime == limit)
            break;
    }
    return EXIT_SUCCESS;
}
