#include "common/next_prime/kernels.hpp"

// The op set's 16-byte vectors pass only between its own inline functions: GCC's warning
// that without SSE (32-bit x86's baseline) they would pass otherwise than with it does
// not concern them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "common/next_prime/lanes.hpp"
#include "common/next_prime/ops/vector_extensions.hpp"

std::int32_t next_prime_vector_extensions(std::int32_t prime)
{
    return next_prime_lanes<vector_extension_ops>(prime);
}
