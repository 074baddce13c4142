#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fattorizza/factorize.hpp"
#include "refusing_output.hpp"
#include "top_step.hpp"

namespace {

std::string factorization(std::int32_t number)
{
    std::ostringstream out;
    EXPECT_TRUE(factorize(out, number));
    return out.str();
}

struct Factorization {
    std::int32_t number;
    const char* lines;
};

TEST(Factorize, WritesOneLinePerPrimePower)
{
    const Factorization cases[] = {
        {360, "2^3\n3^2\n5^1\n"},
        {210, "2^1\n3^1\n5^1\n7^1\n"},
        {2, "2^1\n"},
        {97, "97^1\n"},
        {512, "2^9\n"},
        {2147483646, "2^1\n3^2\n7^1\n11^1\n31^1\n151^1\n331^1\n"},
        {1073741824, "2^30\n"},
        {1162261467, "3^19\n"},
        {2147117569, "46337^2\n"},
        // Below 2 there is nothing to write.
        {1, ""},
        {0, ""},
        {-12, ""},
        {-2147483647 - 1, ""},
    };
    for (const Factorization& row : cases) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(factorization(row.number), row.lines);
    }
}

TEST(Factorize, EndsAtTheTopWithoutAskingPastIt)
{
    // The largest prime, which every larger typed number is clamped to.
    expect_walk_to_the_top(
        [](std::ostream& out, next_prime_step step) { return factorize(out, 2147483647, step); },
        "2147483647^1\n");
}

TEST(Factorize, EndsTheWalkAtTheFirstLineThatDoesNotGoOut)
{
    struct Refusal {
        std::int32_t number;
        std::size_t room;
        const char* delivered;
    };
    // 2147483578 is 2 * 1073741789: were the walk to go on after its refused first
    // line, it would spend many minutes on the way to the second factor.
    const Refusal cases[] = {
        {360, 4, "2^3\n"},
        {360, 5, "2^3\n3"},
        {2147483578, 0, ""},
        {2147483578, 2, "2^"},
    };
    for (const auto refuses :
         {RefusingOutput::Refuses::at_write, RefusingOutput::Refuses::at_flush}) {
        for (const Refusal& row : cases) {
            SCOPED_TRACE(testing::Message() << row.number << " with room " << row.room);
            RefusingOutput screen(row.room, refuses);
            std::ostream out(&screen);
            EXPECT_FALSE(factorize(out, row.number));
            EXPECT_EQ(screen.delivered, row.delivered);
        }
    }
}

bool is_prime(std::int64_t n)
{
    if (n < 2)
        return false;
    for (std::int64_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

std::int64_t largest_prime_factor(std::int64_t n)
{
    std::int64_t largest = 1;
    for (std::int64_t d = 2; d * d <= n; ++d)
        for (; n % d == 0; n /= d)
            largest = d;
    return n > 1 ? n : largest;
}

// Checks what factorize wrote for number against properties of a factorisation.
void expect_factorization_of(std::int32_t number)
{
    SCOPED_TRACE(number);
    std::istringstream lines(factorization(number));
    std::int64_t product = 1;
    std::int64_t previous = 1;
    std::int64_t base = 0;
    std::int64_t exponent = 0;
    char caret = 0;
    while (lines >> base >> caret >> exponent) {
        EXPECT_EQ(caret, '^');
        EXPECT_TRUE(is_prime(base)) << base;
        EXPECT_GT(base, previous);
        EXPECT_GE(exponent, 1);
        EXPECT_EQ(number % base, 0);
        previous = base;
        for (std::int64_t i = 0; i < exponent && product <= number; ++i)
            product *= base;
    }
    EXPECT_TRUE(lines.eof());
    EXPECT_EQ(product, number);
}

TEST(Factorize, PowersMultiplyBackToTheNumber)
{
    for (std::int32_t number = 2; number <= 3000; ++number)
        expect_factorization_of(number);
}

TEST(Factorize, PowersMultiplyBackNearTheTopOfTheRange)
{
    // The walk reaches the largest prime factor, so only the numbers whose largest
    // factor is small are quick to factorise.
    for (std::int32_t number = 2147483647; number > 2147483647 - 600; --number)
        if (largest_prime_factor(number) < 50000)
            expect_factorization_of(number);
}

} // namespace
