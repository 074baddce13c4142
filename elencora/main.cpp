#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "common/dialogue.hpp"
#include "elencora/list_primes.hpp"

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

    return list_primes(std::cout, limit) ? EXIT_SUCCESS : EXIT_FAILURE;
}
