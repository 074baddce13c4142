#include "common/next_prime.hpp"

#include "common/next_prime/kernels.hpp"

// The kernel that the dispatcher chooses for this CPU, asked afresh each call: on x86
// that is a load and a test of what libgcc read once at start-up.
std::int32_t next_prime(std::int32_t prime)
{
    return widest_next_prime_kernel()(prime);
}
