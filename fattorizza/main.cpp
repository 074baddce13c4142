#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "common/dialogue.hpp"
#include "fattorizza/factorize.hpp"

// fattorizza asks for a number and writes its factorisation into prime powers.
int main()
{
    // Below 2, so that nothing is factorised when the read sets no number.
    std::int32_t number = 0;

    if (!write_line(std::cout, "Software per fattorizzare numeri naturali"))
        return EXIT_FAILURE;
    write_text(std::cout, "Dammi un numero: ");
    read_integer(std::cin, number);
    // The read flushed the prompt; if that failed, no one sees what follows.
    if (!std::cout)
        return EXIT_FAILURE;

    return factorize(std::cout, number) ? EXIT_SUCCESS : EXIT_FAILURE;
}
