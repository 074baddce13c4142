// Counts the divisions that the one-division loop takes to walk the primes from 2 as
// elencora does up to a limit, the next prime after the last one included: each test of
// the bound d - 1 <= c / d is one, so each call's last division, whose quotient ends the
// trials of the prime it returns, counts too. Also the trials proper, the divisibility
// tests, one fewer a call. The same on every machine.
//
// Usage: primi_count_trials LIMIT

#include <cstdint>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: primi_count_trials LIMIT\n";
        return 2;
    }
    const long limit = std::strtol(argv[1], nullptr, 10);
    if (limit < 2 || limit > 2147483646) {
        std::cerr << "primi_count_trials: LIMIT from 2 to 2147483646\n";
        return 2;
    }
    std::int64_t divisions = 0;
    std::int64_t trials = 0;
    for (std::int32_t prime = 3; prime <= limit;) {
        std::int32_t candidate = prime + 2;
        std::int32_t divisor = 3;
        for (;;) {
            ++divisions;
            if (divisor - 1 > candidate / divisor)
                break;
            ++trials;
            if (candidate % divisor == 0) {
                candidate += 2;
                divisor = 3;
            } else {
                divisor += 2;
            }
        }
        prime = candidate;
    }
    std::cout << "divisions " << divisions << "\ntrials " << trials << '\n';
    return 0;
}
