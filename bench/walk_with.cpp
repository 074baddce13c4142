// The benchmarks' walks with one kernel, as a whole process, so that two builds or two
// kernels can be timed against each other run by run: "walk", the primes up to 10^7;
// "top", the primes of the last million numbers below 2^31; "all", every prime up to
// 2147483647, the trials of fattorizza 2147483647. Prints how many primes it stepped to
// in each walk (664579, 46603 and 105097564). TIMES walks in a row, 1 by default, make a
// run long enough for a noisy machine's figures to settle.
//
// Usage: primi_walk_with KERNEL walk|top|all [TIMES]   (KERNEL: a name of every_kernel,
// or next_prime)

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "bench/walks.hpp"
#include "common/next_prime.hpp"
#include "common/next_prime/kernels.hpp"

int main(int argc, char** argv)
{
    const bool known = argc == 3 || argc == 4;
    next_prime_step step = nullptr;
    if (known && std::strcmp(argv[1], "next_prime") == 0)
        step = next_prime;
    for (const named_kernel& kernel : every_kernel)
        if (known && std::strcmp(kernel.name, argv[1]) == 0)
            step = kernel.step;
    const bool top = known && std::strcmp(argv[2], "top") == 0;
    const bool all = known && std::strcmp(argv[2], "all") == 0;
    const long times = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    if (step == nullptr || (!top && !all && std::strcmp(argv[2], "walk") != 0) || times < 1) {
        std::cerr << "usage: primi_walk_with KERNEL walk|top|all [TIMES]\n";
        return 2;
    }
    const bench_window w = top ? top_window : all ? bench_window{2, 2147483646} : walk_window;
    for (long walk = 0; walk < times; ++walk)
        std::cout << count_primes(w, step) << '\n';
    return 0;
}
