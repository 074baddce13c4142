#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/next_prime.hpp"
#include "common/next_prime/kernels.hpp"
#include "kernel_table.hpp"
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
        // 121 = 11 * 11 falls only to 11, its square root, which the bound admits (110 <= 121).
        {113, 127},
        // A gap of 33 composites in a row, each odd one restarting the divisors at 3.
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

// A composite that only its least factor rejects, and the primes on either side of it.
struct Lone {
    std::uint32_t factor;
    std::uint32_t composite;
    std::int32_t below;
    std::int32_t above;
};

Lone lone(std::uint32_t factor, std::uint32_t composite)
{
    const std::uint32_t bottom = composite > 1000 ? composite - 1000 : 0;
    const std::uint32_t top = composite + 1000 < 2147483648u ? composite + 1000 : 2147483648u;
    Lone row{factor, composite, 0, 0};
    for (const std::int32_t prime : primes_between(bottom, top)) {
        if (static_cast<std::uint32_t>(prime) < composite)
            row.below = prime;
        else if (row.above == 0)
            row.above = prime;
    }
    return row;
}

void expect_rejected(next_prime_step step, const std::vector<Lone>& rows)
{
    for (const Lone& row : rows) {
        ASSERT_NE(row.above, 0) << row.composite;
        EXPECT_EQ(step(row.below), row.above) << "across " << row.composite << " = " << row.factor
                                              << " * " << row.composite / row.factor;
    }
}

// Every prime below 65536, as the sieve gives them, and the neighbours of a number there.
const std::vector<std::int32_t>& small_primes()
{
    static const std::vector<std::int32_t> small = primes_between(0, 65536);
    return small;
}

std::uint32_t first_prime_above(std::uint32_t n)
{
    const std::vector<std::int32_t>& small = small_primes();
    return static_cast<std::uint32_t>(
        *std::upper_bound(small.begin(), small.end(), static_cast<std::int32_t>(n)));
}

std::uint32_t last_prime_below(std::uint32_t n)
{
    const std::vector<std::int32_t>& small = small_primes();
    return static_cast<std::uint32_t>(
        *(std::lower_bound(small.begin(), small.end(), static_cast<std::int32_t>(n)) - 1));
}

std::uint32_t largest_prime_below(std::uint32_t bound)
{
    return static_cast<std::uint32_t>(primes_between(bound - 1000, bound).back());
}

TEST_P(NextPrime, RejectsMultiplesOfThree)
{
    // 3 is the first wheel prime, and the table holds none of its multiples: 9 = 3 * 3 and
    // 15 are its first; 3 and 9 times primes at the table's ends; and 3 times the largest
    // prime that keeps the product below 2^31, where 3 alone stands between it and the top.
    std::vector<Lone> rows = {lone(3, 9), lone(3, 15), lone(3, 21)};
    for (const std::uint32_t p : {5u, 7u, 53u, 59u, 46337u, 46351u}) {
        rows.push_back(lone(3, 3 * p));
        rows.push_back(lone(3, 9 * p));
    }
    const std::uint32_t far = largest_prime_below(2147483647u / 3);
    rows.push_back(lone(3, 3 * far));
    rows.push_back(lone(3, 9 * largest_prime_below(2147483647u / 9)));
    expect_rejected(GetParam().step, rows);
}

// From 2162 = 47 * 46 on, the candidates go in passes of one a lane, 1 to 16 lanes: every
// gap between primes from 2 to 72, at its first and its last place in each of two
// windows, from 2161 to 2 * 10^6 and the last 4 * 10^6 below 2^31 (so that the next prime
// falls in every lane of a pass, and past a whole pass), and composites whose least
// factor is 31 or 37, in the passes' last runs, 47, the passes' largest prime, or 53, the
// table's first divisor, as the candidates after primes, below the passes and in them.
TEST_P(NextPrime, StepsAcrossThePassesOfSmallCandidates)
{
    std::vector<Step> steps;
    for (const auto& primes :
         {primes_between(2100, 2000000), primes_between(2147483648u - 4000000, 2147483648u)}) {
        for (std::int32_t gap = 2; gap <= 72; gap += 2) {
            Step first{0, 0};
            Step last{0, 0};
            for (std::size_t i = 1; i < primes.size(); ++i) {
                if (primes[i] - primes[i - 1] != gap)
                    continue;
                if (first.prime == 0 && primes[i - 1] >= 2161)
                    first = {primes[i - 1], primes[i]};
                last = {primes[i - 1], primes[i]};
            }
            for (const Step& step : {first, last})
                if (step.prime != 0)
                    steps.push_back(step);
        }
    }
    // Each window holds every even gap from 2 to 72.
    ASSERT_EQ(steps.size(), 4 * 36u);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.prime);
        EXPECT_EQ(GetParam().step(step.prime), step.next);
    }

    std::vector<Lone> rows;
    for (const std::uint32_t factor : {31u, 37u, 47u, 53u})
        for (const std::uint32_t from : {53u, 1009u, 30011u, 65000u})
            rows.push_back(lone(factor, factor * first_prime_above(from)));
    expect_rejected(GetParam().step, rows);
}

// The table holds the odd numbers from 49 to 46340 that no prime up to 47 divides, in
// blocks of 16; the head's lanes, up to 127, 211, 499 or 937 as the groups after it take 1,
// 2, 4 or 8 blocks, keep their own quotient limits, and every group after it shares one.
// A candidate takes the blocks whose lowest divisor L has L (L - 1) <= c. As the least
// factor of three composites each: every prime from 5 to 1000, which holds every wheel
// prime and every head, and every prime that begins or ends a block, where the head, a
// group and a candidate's bound can end; p q with q the largest prime that keeps the
// product below 2^31, so that every block is taken; p^2 and p times the next prime, whose
// last prime trial divisor is p itself, in the last block taken.
std::vector<Lone> lone_factors()
{
    std::vector<std::uint32_t> factors;
    for (const std::int32_t p : small_primes())
        if (p > 3 && p < 1000)
            factors.push_back(static_cast<std::uint32_t>(p));
    std::vector<std::uint32_t> coprime;
    for (std::uint32_t n = 49; n <= 46340; n += 2)
        if (std::all_of(factors.begin(), factors.begin() + 14,
                        [n](std::uint32_t p) { return n % p != 0; }))
            coprime.push_back(n);
    const auto is_prime = [](std::uint32_t n) {
        return std::binary_search(small_primes().begin(), small_primes().end(),
                                  static_cast<std::int32_t>(n));
    };
    for (std::size_t first = 0; first < coprime.size(); first += 16) {
        const std::uint32_t ends[] = {coprime[first],
                                      coprime[std::min(first + 15, coprime.size() - 1)]};
        for (const std::uint32_t p : ends)
            if (p > 1000 && is_prime(p) && p != factors.back())
                factors.push_back(p);
    }
    std::vector<Lone> rows;
    for (const std::uint32_t p : factors) {
        const std::uint32_t next = first_prime_above(p);
        const std::uint32_t far = largest_prime_below(2147483647u / p + 1);
        if (far >= next)
            rows.push_back(lone(p, p * far));
        if (p * p < 2147483648u)
            rows.push_back(lone(p, p * p));
        if (p * next < 2147483648u)
            rows.push_back(lone(p, p * next));
    }
    return rows;
}

TEST_P(NextPrime, RejectsCompositesWhoseLeastFactorEndsABlockOrAGroup)
{
    static const std::vector<Lone> rows = lone_factors();
    expect_rejected(GetParam().step, rows);
}

TEST_P(NextPrime, WalksAcrossTheBoundOfTheLastBlock)
{
    // The table's last block holds 46339 alone, the last odd number up to 46340 that no
    // prime up to 47 divides, and a composite (149 * 311) that decides nothing: the
    // candidates take it from 46339 * 46338 = 2147256582 on, and end a block earlier below,
    // so that a fault in the bound there shows only as a candidate tried past its end. The
    // primes on either side of that, and the squares of the last primes below 46341, in the
    // block before it, which only their own lane rejects.
    const std::uint32_t from = 46339u * 46338u;
    const std::vector<std::int32_t> primes = primes_between(from - 20000, from + 20000);
    expect_walk(GetParam().step, primes);
    std::vector<Lone> rows;
    for (std::uint32_t p = 46337; rows.size() < 4; p = last_prime_below(p))
        rows.push_back(lone(p, p * p));
    expect_rejected(GetParam().step, rows);
}

TEST(NextPrimeDispatch, PicksTheWidestKernelThatTheCpuHas)
{
    const Cpu cpu = this_cpu();
#if PRIMI_X86_KERNELS
    next_prime_step widest = next_prime_division;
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
    const next_prime_step widest = next_prime_vector_extensions;
#elif defined(__s390x__) || defined(__riscv)
    static_cast<void>(cpu);
    const next_prime_step widest = next_prime_scalar_lanes;
#else
    static_cast<void>(cpu);
    const next_prime_step widest = next_prime_division;
#endif
    EXPECT_EQ(widest_next_prime_kernel(), widest);
}

#if PRIMI_X86_KERNELS
struct FeatureSet {
    const char* name;
    x86_features features;
    next_prime_step widest;
};

void PrintTo(const FeatureSet& row, std::ostream* out)
{
    *out << row.name;
}

class NextPrimeDispatchX86 : public testing::TestWithParam<FeatureSet> {};

// What x86 CPUs report, from the widest unit down: each takes its widest, whatever the
// CPU it runs on, and a CPU without SSE4.1 the one division a trial.
const FeatureSet feature_sets[] = {
    {"avx512f_avx2_sse41", {true, true, true}, next_prime_avx512},
    {"avx2_sse41", {false, true, true}, next_prime_avx2},
    {"sse41_only", {false, false, true}, next_prime_sse41},
    {"none_of_them", {false, false, false}, next_prime_division},
};

INSTANTIATE_TEST_SUITE_P(Cpus, NextPrimeDispatchX86, testing::ValuesIn(feature_sets),
                         [](const testing::TestParamInfo<FeatureSet>& row) {
                             return std::string(row.param.name);
                         });

TEST_P(NextPrimeDispatchX86, TakesTheWidestUnitThatTheCpuReports)
{
    EXPECT_EQ(widest_x86_kernel(GetParam().features), GetParam().widest);
}
#endif

} // namespace
