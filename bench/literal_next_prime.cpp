#include <cstdint>

// The next-prime step written as its algorithm reads, as the yardstick for the
// product's version: the loop test and the divisibility test each divide.
std::int32_t literal_next_prime(std::int32_t p)
{
    if (p == 2)
        return 3;
    std::int32_t c = p + 2;
    std::int32_t d = 3;
    while (d - 1 <= c / d) {
        if (c % d == 0) {
            c += 2;
            d = 3;
        } else {
            d += 2;
        }
    }
    return c;
}
