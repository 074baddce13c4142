#include <cstdint>
#include <iostream>

#include "common/dialogue.hpp"
#include "fattorizza/factorize.hpp"

// fattorizza asks for a number and writes its factorisation into prime powers.
int main()
{
    // Below 2, so that nothing is factorised when the read sets no number.
    std::int32_t number = 0;

    write_line(std::cout, "Software per fattorizzare numeri naturali");
    write_text(std::cout, "Dammi un numero: ");
    read_integer(std::cin, number);

    factorize(std::cout, number);
    return 0;
}
