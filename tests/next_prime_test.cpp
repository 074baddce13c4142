#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/next_prime.hpp"
#include "common/next_prime/kernels.hpp"
#include "kernels.hpp"
#include "sieve.hpp"

namespace {

class NextPrime : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override
    {
        if (!GetParam().runs_here)
            GTEST_SKIP() << "this CPU cannot run the " << GetParam().name << " kernel";
    }
};

INSTANTIATE_TEST_SUITE_P(Kernels, NextPrime, testing::ValuesIn(kernels()), kernel_name);
INSTANTIATE_TEST_SUITE_P(Emulated, NextPrime, testing::ValuesIn(emulated_kernels()), kernel_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NextPrime);

#if !PRIMI_EMULATED_KERNELS
TEST(NextPrimeEmulated, RunsEveryOpSet)
{
    GTEST_SKIP() << "built without SIMDe: no op set is run on a unit that this CPU lacks";
}
#endif

struct Step {
    std::int32_t prime;
    std::int32_t next;
};

TEST_P(NextPrime, StepsToTheNextPrime)
{
    const Step steps[] = {
        // The first steps, and the smallest candidate, 5, accepted with no trial.
        {2, 3},
        {3, 5},
        {5, 7},
        // Composite candidates rejected by 3, 5 and 7: 9; 25 and 27; 49 and 51.
        {7, 11},
        {23, 29},
        {47, 53},
        // 121 = 11 * 11 falls only to the divisor just past the square-root bound of 119.
        {113, 127},
        // A gap of 34 composites in a row, each one restarting the divisors at 3.
        {1327, 1361},
        // The top of the 32-bit range: 2147483647 is prime and the largest value.
        {2147483423, 2147483477},
        {2147483587, 2147483629},
        {2147483629, 2147483647},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.prime);
        EXPECT_EQ(GetParam().step(step.prime), step.next);
    }
}

// Walks the kernel from the first prime of primes and expects every further one in turn.
void expect_walk(next_prime_step step, const std::vector<std::int32_t>& primes)
{
    for (std::size_t i = 1; i < primes.size(); ++i)
        ASSERT_EQ(step(primes[i - 1]), primes[i]) << "after " << primes[i - 1];
}

TEST_P(NextPrime, WalkFromTwoMeetsEveryPrimeBelowAMillion)
{
    const std::vector<std::int32_t> primes = primes_between(0, 1000000);
    // pi(10^6), a known count, so that the sieve is checked as well.
    ASSERT_EQ(primes.size(), 78498u);
    expect_walk(GetParam().step, primes);
}

TEST_P(NextPrime, StepsThroughTheLastPrimesBelowTheTop)
{
    // Where the trials run longest, and the bound's product is at its largest.
    const std::vector<std::int32_t> primes = primes_between(2147283648u, 2147483648u);
    ASSERT_EQ(primes.back(), 2147483647);
    expect_walk(GetParam().step, primes);
}

TEST_P(NextPrime, RejectsSquaresOfPrimesWhereTheDivisorsCrossABoundary)
{
    // p * p has no divisor but p among those tried, so only the lane that holds p
    // rejects it: primes just past the end of the kernels' first steps (65, 129, 257)
    // and just past powers of two, where a divisor's lzcnt changes within a step, up to
    // 46337, the largest prime whose square is below 2^31.
    const std::uint32_t primes[] = {67, 131, 263, 521, 1031, 2053, 4099, 8209, 16411, 32771, 46337};
    for (const std::uint32_t prime : primes) {
        SCOPED_TRACE(prime);
        const std::uint32_t square = prime * prime;
        const std::int32_t below = primes_between(square - 1000, square).back();
        const std::int32_t above = primes_between(square, square + 1000).front();
        EXPECT_EQ(GetParam().step(below), above);
    }
}

// A composite that only its least factor p rejects, and the primes on either side of it.
struct Lone {
    std::uint32_t factor;
    std::uint32_t composite;
    std::int32_t below;
    std::int32_t above;
};

// The kernels' later steps hold the odd divisors 256 k + 1 to 256 k + 255, walked in runs
// that end at each power of two of k and after at most 8 or 16 steps, in groups of 2, 4 or 8
// vectors of 1, 4, 8 or 16 lanes; the last step counts its lanes only up to the last
// trial divisor m. For steps at those ends, the primes p at the step's ends and at every
// 32nd odd number within it, each as the least factor of three composites: p q with q
// the largest prime that keeps the product below 2^31, so that p falls in a run; p^2
// and p times the next prime, whose m is p itself, in the last step.
std::vector<Lone> lone_factors()
{
    const std::int32_t steps[] = {1,   2,   3,   4,   5,   7,   8,   9,   15,  16, 17,
                                  31,  32,  33,  47,  48,  49,  63,  64,  65,  79, 80,
                                  127, 128, 129, 143, 144, 160, 175, 176, 180, 181};
    // Every prime of the steps and the one after each, as the sieve gives them.
    const std::vector<std::int32_t> small = primes_between(0, 65536);
    auto first_prime_above = [&small](std::uint32_t n) {
        return static_cast<std::uint32_t>(
            *std::upper_bound(small.begin(), small.end(), static_cast<std::int32_t>(n)));
    };
    auto largest_prime_below = [](std::uint32_t bound) {
        return static_cast<std::uint32_t>(primes_between(bound - 1000, bound + 1).back());
    };
    std::vector<Lone> lone;
    for (const std::int32_t step : steps) {
        const auto low = static_cast<std::uint32_t>(256 * step);
        std::vector<std::uint32_t> factors;
        for (std::uint32_t mark = low; mark <= low + 256; mark += 64) {
            // The last prime below the mark and the first above it, within the step.
            const auto at =
                std::lower_bound(small.begin(), small.end(), static_cast<std::int32_t>(mark));
            const auto before = static_cast<std::uint32_t>(*(at - 1));
            const std::uint32_t after = first_prime_above(mark);
            for (const std::uint32_t p : {before, after})
                if (p > low && p < low + 256 && (factors.empty() || factors.back() != p))
                    factors.push_back(p);
        }
        for (const std::uint32_t p : factors) {
            const std::uint32_t next = first_prime_above(p);
            std::vector<std::uint32_t> composites;
            const std::uint32_t far = largest_prime_below(2147483647u / p);
            if (far >= next)
                composites.push_back(p * far);
            if (p * p < 2147483648u)
                composites.push_back(p * p);
            if (p * next < 2147483648u)
                composites.push_back(p * next);
            for (const std::uint32_t c : composites) {
                const std::uint32_t top = c + 1000 < 2147483648u ? c + 1000 : 2147483648u;
                const std::vector<std::int32_t> around = primes_between(c - 1000, top);
                Lone row{p, c, 0, 0};
                for (const std::int32_t prime : around) {
                    if (static_cast<std::uint32_t>(prime) < c)
                        row.below = prime;
                    else if (row.above == 0)
                        row.above = prime;
                }
                lone.push_back(row);
            }
        }
    }
    return lone;
}

TEST_P(NextPrime, RejectsCompositesWhoseLeastFactorEndsAStepARunOrAGroup)
{
    static const std::vector<Lone> lone = lone_factors();
    for (const Lone& row : lone) {
        ASSERT_NE(row.above, 0) << row.composite;
        EXPECT_EQ(GetParam().step(row.below), row.above)
            << "across " << row.composite << " = " << row.factor << " * "
            << row.composite / row.factor;
    }
}

TEST(NextPrimeDispatch, PicksTheWidestKernelThatTheCpuHas)
{
    const Cpu cpu = this_cpu();
#if PRIMI_X86_KERNELS
    next_prime_step widest = next_prime_scalar;
    if (cpu.avx512)
        widest = next_prime_avx512;
    else if (cpu.avx2)
        widest = next_prime_avx2;
    else if (cpu.sse41)
        widest = next_prime_sse41;
#elif PRIMI_NEON_KERNEL
    const next_prime_step widest = cpu.neon ? next_prime_neon : next_prime_scalar_lanes;
#elif defined(__powerpc64__)
    static_cast<void>(cpu);
    const next_prime_step widest = next_prime_portable;
#elif defined(__s390x__) || defined(__riscv)
    static_cast<void>(cpu);
    const next_prime_step widest = next_prime_scalar_lanes;
#else
    static_cast<void>(cpu);
    const next_prime_step widest = next_prime_scalar;
#endif
    EXPECT_EQ(widest_next_prime_kernel(), widest);
}

} // namespace
