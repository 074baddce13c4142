// elencora's listing with one kernel forced, to time the program on a unit that the
// dispatcher would not take: the primes up to LIMIT to standard output, as elencora
// writes them, without its prompt.
//
// Usage: primi_list_primes_with KERNEL LIMIT   (KERNEL: a name of every_kernel)

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "common/next_prime/kernels.hpp"
#include "elencora/list_primes.hpp"

int main(int argc, char** argv)
{
    const long limit = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (argc != 3 || limit < 2 || limit > 2147483647) {
        std::cerr << "usage: primi_list_primes_with KERNEL LIMIT (2 to 2147483647)\n";
        return 2;
    }
    for (const named_kernel& kernel : every_kernel)
        if (std::strcmp(kernel.name, argv[1]) == 0)
            return list_primes(std::cout, static_cast<std::int32_t>(limit), kernel.step) ? 0 : 1;
    std::cerr << "primi_list_primes_with: no kernel " << argv[1] << '\n';
    return 2;
}
