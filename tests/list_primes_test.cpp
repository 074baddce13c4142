/*
 * Checks the text that list_primes writes and the success it returns, over ordinary limits, at the
 * top of the 32-bit range and on a stream that refuses output.
 */
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "elencora/list_primes.hpp"
#include "refusing_output.hpp"
#include "top_step.hpp"

namespace {

struct Listing {
    std::int32_t limit;
    const char* lines;
};

TEST(ListPrimes, WritesEveryPrimeUpToTheLimit)
{
    // The limit is inclusive: 19 is listed for 19 and gone for 18. Limits below 2 write nothing
    // and still succeed. The lowest value is a subtraction because 2147483648 does not fit a
    // 32-bit int.
    const Listing cases[] = {
        {20, "2\n3\n5\n7\n11\n13\n17\n19\n"},
        {19, "2\n3\n5\n7\n11\n13\n17\n19\n"},
        {18, "2\n3\n5\n7\n11\n13\n17\n"},
        {2, "2\n"},
        {1, ""},
        {-2147483647 - 1, ""},
    };
    for (const Listing& row : cases) {
        SCOPED_TRACE(row.limit);
        std::ostringstream out;
        EXPECT_TRUE(list_primes(out, row.limit));
        EXPECT_EQ(out.str(), row.lines);
    }
}

TEST(ListPrimes, EndsAtTheTopWithoutAskingPastIt)
{
    expect_walk_to_the_top(
        [](std::ostream& out, next_prime_step step) { return list_primes(out, 2147483647, step); },
        "2\n2147483647\n");
}

TEST(ListPrimes, EndsTheWalkAtTheFirstLineThatDoesNotGoOut)
{
    // Were the walk to go on, it would list the whole range for no one.
    for (const auto refuses :
         {RefusingOutput::Refuses::at_write, RefusingOutput::Refuses::at_flush}) {
        SCOPED_TRACE(refuses == RefusingOutput::Refuses::at_write ? "at write" : "at flush");
        RefusingOutput screen(5, refuses);
        std::ostream out(&screen);
        EXPECT_FALSE(list_primes(out, 2147483647));
        // These are five characters, so the output breaks off between the third prime and its
        // newline.
        EXPECT_EQ(screen.delivered, "2\n3\n5");
    }
}

} // namespace
