// The whole 32-bit range: next_prime and each kernel that this CPU runs walked from 2 to
// 2147483647 against a segmented sieve, in three parts that can run side by side. About
// a minute and a half of one core through next_prime with AVX-512, 3 minutes with AVX2,
// 5 with SSE4.1 and an hour with one division per trial; run it on its own, with its
// CTest label "fullrange". The emulated op sets, too slow for the whole range, walk
// samples of it, and so does next_prime in a build for another architecture, under its
// emulator.

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "kernel_table.hpp"
#include "sieve.hpp"

namespace {

struct Part {
    const char* name;
    std::uint32_t low;
    std::uint32_t high;
    std::int32_t primes;
};

// pi(10^9) = 50,847,534, pi(2 * 10^9) = 98,222,287 and pi(2^31 - 1) = 105,097,565.
const Part parts[] = {
    {"below_1e9", 0, 1000000000u, 50847534},
    {"below_2e9", 1000000000u, 2000000000u, 98222287 - 50847534},
    {"to_the_top", 2000000000u, 2147483648u, 105097565 - 98222287},
};

void PrintTo(const Part& part, std::ostream* out)
{
    *out << part.name;
}

#if PRIMI_SAMPLES_ONLY
// Built for another architecture and run under its emulator.
std::vector<Kernel> whole_range_kernels()
{
    return {};
}

std::vector<Kernel> sampled_kernels()
{
    return {{"next_prime", next_prime, true}};
}
#else
std::vector<Kernel> whole_range_kernels()
{
    return kernels();
}

std::vector<Kernel> sampled_kernels()
{
    return emulated_kernels();
}
#endif

class NextPrimeFullRange : public testing::TestWithParam<std::tuple<Kernel, Part>> {};

INSTANTIATE_TEST_SUITE_P(Kernels, NextPrimeFullRange,
                         testing::Combine(testing::ValuesIn(whole_range_kernels()),
                                          testing::ValuesIn(parts)),
                         [](const testing::TestParamInfo<std::tuple<Kernel, Part>>& row) {
                             return std::string(std::get<0>(row.param).name) + "_"
                                    + std::get<1>(row.param).name;
                         });

TEST_P(NextPrimeFullRange, WalksEveryPrimeOfThePart)
{
    const auto& [kernel, part] = GetParam();
    if (!kernel.runs_here)
        GTEST_SKIP() << "this CPU cannot run the " << kernel.name << " kernel";
    constexpr std::uint32_t segment = 1u << 24;

    // The walk enters the part from the last prime below it, so that the parts
    // together check every step; no gap between primes below 2^31 reaches 1000.
    std::int32_t prime = part.low == 0 ? 0 : primes_between(part.low - 1000, part.low).back();
    std::int32_t count = 0;
    for (std::uint32_t low = part.low; low < part.high; low += segment) {
        for (const std::int32_t expected :
             primes_between(low, std::min(low + segment, part.high))) {
            if (prime != 0) {
                prime = kernel.step(prime);
                ASSERT_EQ(prime, expected);
            }
            prime = expected;
            ++count;
        }
    }
    EXPECT_EQ(count, part.primes);
    if (part.high == 2147483648u) {
        EXPECT_EQ(prime, 2147483647);
    }
}

// Windows of 10^6 at every multiple of 2^27 and the last one below 2^31: candidates whose
// trials end in every run of the later steps, and the largest products of the bound.
class NextPrimeSampledRange : public testing::TestWithParam<Kernel> {};

INSTANTIATE_TEST_SUITE_P(Sampled, NextPrimeSampledRange, testing::ValuesIn(sampled_kernels()),
                         kernel_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NextPrimeSampledRange);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NextPrimeFullRange);

TEST_P(NextPrimeSampledRange, WalksWindowsAcrossTheRange)
{
    constexpr std::uint32_t window = 1000000;
    std::vector<std::uint32_t> lows;
    for (std::uint32_t low = 0; low < 2147483648u; low += 1u << 27)
        lows.push_back(low);
    lows.push_back(2147483648u - window);
    for (const std::uint32_t low : lows) {
        SCOPED_TRACE(low);
        const std::vector<std::int32_t> primes = primes_between(low, low + window);
        std::int32_t prime = low == 0 ? 2 : primes_between(low - 1000, low).back();
        for (const std::int32_t expected : primes) {
            if (expected == 2)
                continue;
            prime = GetParam().step(prime);
            ASSERT_EQ(prime, expected);
        }
    }
}

// The square of every prime whose square is below 2^31 has no divisor but that prime
// among those tried: one lane alone rejects it, wherever the prime lies in the steps,
// the chunks, the runs and the groups.
TEST_P(NextPrimeSampledRange, RejectsTheSquareOfEveryPrimeBelowTheRoot)
{
    for (const std::int32_t root : primes_between(3, 46341)) {
        const auto square = static_cast<std::uint32_t>(root) * static_cast<std::uint32_t>(root);
        const std::int32_t below = primes_between(square < 1000 ? 0 : square - 1000, square).back();
        const std::int32_t above = primes_between(square, square + 1000).front();
        ASSERT_EQ(GetParam().step(below), above) << "across " << root << "^2";
    }
}

} // namespace
