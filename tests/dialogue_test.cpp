/*
 * Pins down how the dialogue functions read integers and write text, using stream buffers that
 * record, ration or refuse what passes through them. Reading is driven by a table of typed texts
 * with the result, stored value, stream state and leftover characters expected, then by a
 * pipe-like input that notices a request too many. Writing is judged by the exact sequence of
 * writes and flushes reaching the buffer. The recorder and the pipe share one link: at its first
 * request the pipe copies the recorder's events, which makes the order of prompt, flush and read
 * visible.
 */
#include <cstdint>
#include <iterator>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialogue.hpp"
#include "refusing_output.hpp"

namespace {

using namespace std::string_literals;

// ---- Fixtures -----------------------------------------------------------------------

// An output buffer that keeps every write and every flush apart, in order.
class RecordingBuffer : public std::streambuf {
public:
    // Text split over two writes gives two entries, so comparing the whole vector also checks how
    // the text was sent.
    std::vector<std::string> events;

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        events.emplace_back(text, static_cast<std::size_t>(count));
        return count;
    }
    // No put area is ever set, so a character put singly lands here. An eof argument carries no
    // character, and not_eof turns it into a success value, since returning eof would report
    // failure.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            events.emplace_back(1, traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        events.emplace_back("<flush>");
        return 0;
    }
};

// Input as a pipe delivers it: one character at a time, each only when asked for, with
// no room to put back a character once the next one has come. Notes what the screen
// showed when the first character was asked for, and whether the read asked for more
// than there was, which on a pipe held open would wait.
class PipeInput : public std::streambuf {
public:
    // The screen is not owned and must outlive the reads; with none given, nothing is copied from
    // it.
    explicit PipeInput(std::string text, const RecordingBuffer* screen = nullptr)
        : text_(std::move(text)), screen_(screen)
    {
    }

    std::vector<std::string> shown_when_first_asked;
    bool asked_past_the_end = false;

protected:
    int_type underflow() override
    {
        // The copy is taken before asked_ is set, so later requests leave the first snapshot
        // alone.
        if (screen_ && !asked_)
            shown_when_first_asked = screen_->events;
        asked_ = true;
        if (next_ == text_.size()) {
            asked_past_the_end = true;
            return traits_type::eof();
        }
        // The get area is one character wide with nothing before it. Once that character is
        // consumed, the next request comes back here and replaces it, so stepping back past the
        // new one fails.
        char* const at = &text_[next_++];
        setg(at, at, at + 1);
        // to_int_type keeps a byte such as 0xff distinct from eof.
        return traits_type::to_int_type(*at);
    }

private:
    std::string text_;
    const RecordingBuffer* screen_;
    std::size_t next_ = 0;
    bool asked_ = false;
};

// ---- Reading ------------------------------------------------------------------------

constexpr std::int32_t untouched = 77;

// Here ok is the returned result and state is the stream's own, and the two are independent: "abc"
// returns false with the state still good, while "5" succeeds with eofbit because the read ran
// into the end.
struct ReadCase {
    std::string typed;
    bool ok;
    std::int32_t value;
    std::string unread;
    std::ios::iostate state = std::ios::goodbit;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failing row, with
// unprintable bytes as hex escapes.
void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << '"';
    for (const char c : row.typed) {
        // Where char is signed, 0xff would otherwise widen to -1 and print as ffffffff.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            *out << c;
        else
            *out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
    }
    *out << '"';
}

// These strings must stay above the table: objects at namespace scope in one file are initialised
// in order, and the rows copy them.
const std::string nines(20, '9');
const std::string zeros(15, '0');
// Built in two pieces because a literal "\05" would be one octal escape, and a string made from a
// plain literal would stop at the NUL.
const std::string nul_then_5 = std::string(1, '\0') + "5\n";

// The rules combine within a row: 123456789012345678 gives up its first 15 digits, the value
// 123456789012345 exceeds the 32-bit maximum and saturates, and 678 stays. In 08 the leading 0
// selects octal, where 8 is no digit, so the number is 0 and the 8 stays.
const ReadCase read_cases[] = {
    // Decimal with and without a sign; leading white space of every kind.
    {"42\n", true, 42, "\n"},
    {"   42\n", true, 42, "\n"},
    {" \t\v\f\r\n42\n", true, 42, "\n"},
    {"\n\n\n42\n", true, 42, "\n"},
    {"-7\n", true, -7, "\n"},
    {"+13\n", true, 13, "\n"},
    {"0\n", true, 0, "\n"},
    {"-0\n", true, 0, "\n"},
    {"5", true, 5, "", std::ios::eofbit},

    // The first digit chooses the base.
    {"010\n", true, 8, "\n"},
    {"0x1F\n", true, 31, "\n"},
    {"0X1f\n", true, 31, "\n"},
    {"-0x10\n", true, -16, "\n"},
    {"+0xa\n", true, 10, "\n"},
    {"08\n", true, 0, "8\n"},
    {"019\n", true, 1, "9\n"},
    {"0xfg\n", true, 15, "g\n"},

    // The number ends at the first character that does not fit.
    {"12abc\n", true, 12, "abc\n"},
    {"20 30\n", true, 20, " 30\n"},
    {"1-2\n", true, 1, "-2\n"},
    {"7\xff\n", true, 7, "\xff\n"},

    // No digit: the target becomes 0 and whatever was taken goes back.
    {"abc\n", false, 0, "abc\n"},
    {"- 5\n", false, 0, "- 5\n"},
    {"--5\n", false, 0, "--5\n"},
    {"+\n", false, 0, "+\n"},
    {"-", false, 0, "-"},
    {"0x\n", false, 0, "0x\n"},
    {"0x", false, 0, "0x"},
    {"-0xg\n", false, 0, "-0xg\n"},
    {"0x-1\n", false, 0, "0x-1\n"},
    {"  x1\n", false, 0, "x1\n"},
    {"\xc3\xa9\n", false, 0, "\xc3\xa9\n"},
    {nul_then_5, false, 0, nul_then_5},

    // Nothing but white space before the end: the target stays as it was.
    {"", false, untouched, "", std::ios::eofbit},
    {"\n\n \t\n", false, untouched, "", std::ios::eofbit},

    // At most 15 characters, sign and prefix included; the 16th stays.
    {zeros + "123\n", true, 0, "123\n"},
    {zeros, true, 0, ""},
    {"+" + std::string(14, '0') + "7\n", true, 0, "7\n"},
    {"0x0000000000001F\n", true, 1, "F\n"},
    {"-0x000000000001F\n", true, -1, "F\n"},
    {"123456789012345678\n", true, 2147483647, "678\n"},

    // Saturation at both 32-bit bounds still counts as success.
    {"2147483647\n", true, 2147483647, "\n"},
    {"2147483648\n", true, 2147483647, "\n"},
    {"4294967296\n", true, 2147483647, "\n"},
    {nines + "\n", true, 2147483647, "99999\n"},
    {"-2147483648\n", true, -2147483647 - 1, "\n"},
    {"-2147483649\n", true, -2147483647 - 1, "\n"},
    {"-" + nines + "\n", true, -2147483647 - 1, "999999\n"},
    {"0x7fffffff\n", true, 2147483647, "\n"},
    {"0x80000000\n", true, 2147483647, "\n"},
    {"0xffffffffffff\n", true, 2147483647, "\n"},
    {"-0x80000000\n", true, -2147483647 - 1, "\n"},
    {"-0x80000001\n", true, -2147483647 - 1, "\n"},
    {"017777777777\n", true, 2147483647, "\n"},
    {"020000000000\n", true, 2147483647, "\n"},
    {"-020000000000\n", true, -2147483647 - 1, "\n"},
};

class ReadInteger : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadInteger, TakesTheNumberAndLeavesTheRest)
{
    const ReadCase& row = GetParam();
    std::istringstream in(row.typed);
    // No row expects 77 as a number read, so finding it afterwards proves that the target was not
    // written.
    std::int32_t target = untouched;

    EXPECT_EQ(read_integer(in, target), row.ok);
    EXPECT_EQ(target, row.value);
    // Compared before clear() below wipes the state.
    EXPECT_EQ(in.rdstate(), row.state);

    in.clear();
    // Iterating over the buffer skips no white space, so a leftover newline counts too.
    const std::string unread{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(unread, row.unread);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadInteger, testing::ValuesIn(read_cases));

TEST(ReadIntegerLimits, ReadsFifteenOfAMillionDigits)
{
    std::istringstream in(std::string(1000000, '7') + "\n");
    std::int32_t target = 0;
    EXPECT_TRUE(read_integer(in, target));
    EXPECT_EQ(target, 2147483647);
    // Swallowing the whole run of digits would give the same saturated value; only the leftover
    // text tells the two apart.
    const std::string unread{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(unread, std::string(1000000 - 15, '7') + "\n");
}

TEST(ReadIntegerTie, FlushesThePromptBeforeTakingInput)
{
    RecordingBuffer screen;
    std::ostream out(&screen);
    PipeInput typed("5\n", &screen);
    std::istream in(&typed);
    in.tie(&out);

    write_text(out, "Dammi un numero: ");
    // The text has arrived but no flush has, so the flush seen below must come from the read.
    EXPECT_EQ(screen.events, (std::vector<std::string>{"Dammi un numero: "}));

    std::int32_t target = 0;
    EXPECT_TRUE(read_integer(in, target));
    // The snapshot dates from the first request for input, so a flush made after it would be
    // absent here.
    EXPECT_EQ(typed.shown_when_first_asked,
              (std::vector<std::string>{"Dammi un numero: ", "<flush>"}));
}

TEST(ReadIntegerPipe, EndsAtTheFifteenthCharacterWithoutAskingForTheSixteenth)
{
    // The texts are exactly 15 characters long with no newline after them, so one more request
    // would hit the end. The first has a leading 0 and is octal: 12 in base 8 is 10.
    const ReadCase cases[] = {
        {"000000000000012", true, 10, ""},
        {"-0x00000000001F", true, -31, ""},
        {"+99999999999999", true, 2147483647, ""},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.typed);
        PipeInput typed(row.typed);
        std::istream in(&typed);
        std::int32_t target = untouched;
        EXPECT_EQ(read_integer(in, target), row.ok);
        EXPECT_EQ(target, row.value);
        EXPECT_FALSE(typed.asked_past_the_end);
        // Peeking for a sixteenth character would have left eofbit here.
        EXPECT_EQ(in.rdstate(), std::ios::goodbit);
    }
}

TEST(ReadIntegerStream, ReadsNothingFromAStreamThatIsNotGood)
{
    std::istringstream in("42\n");
    in.setstate(std::ios::failbit);
    std::int32_t target = untouched;
    EXPECT_FALSE(read_integer(in, target));
    // A stream that is not good leaves the target alone, unlike input without a digit, which sets
    // it to 0.
    EXPECT_EQ(target, untouched);
    in.clear();
    EXPECT_EQ(in.rdbuf()->sgetc(), '4');
}

TEST(ReadIntegerStream, SetsBadbitWhenWhatWasTakenCannotGoBack)
{
    // The sign is taken, then x arrives and shows there is no number; the pipe has no
    // room left for the sign.
    PipeInput typed("-x\n");
    std::istream in(&typed);
    std::int32_t target = untouched;
    EXPECT_FALSE(read_integer(in, target));
    EXPECT_EQ(target, 0);
    // Badbit tells lost input apart from a plain missing number: "--5" in the table also fails,
    // but its sign goes back and the state stays good.
    EXPECT_TRUE(in.bad());
}

// ---- Writing ------------------------------------------------------------------------

// Whether write_line takes pieces of these types.
template <typename Always, typename... Pieces>
struct takes : std::false_type {
};
// Chosen when the call compiles with const lvalues of these types; otherwise substitution fails
// and the false primary remains. The first argument must be given as void, since that is what
// void_t yields.
template <typename... Pieces>
struct takes<std::void_t<decltype(write_line(std::declval<std::ostream&>(),
                                             std::declval<const Pieces&>()...))>,
             Pieces...> : std::true_type {
};

TEST(WriteLine, TakesOnlyTextAndThirtyTwoBitIntegers)
{
    // char[2] is the type of a literal such as "^", its terminator included. These checks are
    // settled at compile time, so a wrong overload set stops the build.
    static_assert(takes<void, std::int32_t, char[2], std::int32_t>::value);
    static_assert(takes<void, const char*, std::string, std::string_view>::value);
    static_assert(takes<void>::value);
    // Each of these would print as some number: '^' as 94, true as 1.
    static_assert(!takes<void, std::int32_t, char, std::int32_t>::value);
    static_assert(!takes<void, bool>::value);
    static_assert(!takes<void, std::int16_t>::value);
    static_assert(!takes<void, std::uint32_t>::value);
    static_assert(!takes<void, std::int64_t>::value);
    static_assert(!takes<void, double>::value);
}

TEST(WriteText, WritesExactlyAndDoesNotFlush)
{
    RecordingBuffer screen;
    std::ostream out(&screen);
    write_text(out, "Genera numeri primi fino a: ");
    // A single entry rules out both a split write and a flush.
    EXPECT_EQ(screen.events, (std::vector<std::string>{"Genera numeri primi fino a: "}));
}

// The rows pass different numbers and types of pieces, so each call is wrapped in a lambda without
// captures, which converts to a plain function pointer.
struct LineCase {
    std::string expected;
    bool (*write)(std::ostream&);
};

TEST(WriteLine, SendsEachLineInOneWriteThenFlushes)
{
    // Pieces are joined without a separator, so 0 and -1 give 0-1. The minimum is spelled
    // -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    const LineCase cases[] = {
        {"Software per fattorizzare numeri naturali\n",
         [](std::ostream& out) {
             return write_line(out, "Software per fattorizzare numeri naturali");
         }},
        {"2^3\n", [](std::ostream& out) { return write_line(out, 2, "^", 3); }},
        {"2147483647^1\n", [](std::ostream& out) { return write_line(out, 2147483647, "^", 1); }},
        {"-2147483648\n", [](std::ostream& out) { return write_line(out, -2147483647 - 1); }},
        {"0-1\n", [](std::ostream& out) { return write_line(out, 0, -1); }},
        {"\n", [](std::ostream& out) { return write_line(out); }},
    };
    for (const LineCase& row : cases) {
        SCOPED_TRACE(row.expected);
        RecordingBuffer screen;
        std::ostream out(&screen);
        EXPECT_TRUE(row.write(out));
        // The newline belongs to the same write as the text; sent separately, it would be an entry
        // of its own.
        EXPECT_EQ(screen.events, (std::vector<std::string>{row.expected, "<flush>"}));
    }
}

TEST(WriteLine, KeepsALineLongerThanItsBufferWhole)
{
    const std::string long_text(300, 'a');
    std::ostringstream out;
    // Short numbers surround the long texts, so a piece dropped or sent out of order would show.
    // The line has 1 + 300 + 1 + 120 + 1 characters before its newline.
    EXPECT_TRUE(write_line(out, 1, long_text, 2, long_text.substr(0, 120), 3));
    EXPECT_EQ(out.str(), "1" + long_text + "2" + long_text.substr(0, 120) + "3\n");
}

TEST(WriteLine, ReportsTheFirstLineThatDoesNotGoOutAndEveryOneAfter)
{
    for (const auto refuses :
         {RefusingOutput::Refuses::at_write, RefusingOutput::Refuses::at_flush}) {
        SCOPED_TRACE(refuses == RefusingOutput::Refuses::at_write ? "at write" : "at flush");
        // Room for the first three lines and part of the fourth.
        RefusingOutput screen(7, refuses);
        std::ostream out(&screen);
        EXPECT_TRUE(write_line(out, 2));
        EXPECT_TRUE(write_line(out, 3));
        EXPECT_TRUE(write_line(out, 5));
        EXPECT_FALSE(write_line(out, 17));
        EXPECT_FALSE(write_line(out, 19));
        // The first three lines take six characters and the seventh is the 1 of 17. The line for
        // 19 adds nothing, so a failed stream stays silent.
        EXPECT_EQ(screen.delivered, "2\n3\n5\n1");
    }
}

// Digit grouping with a dot every three digits, as some locales do.
class GroupingPunct : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return '.'; }
    // The escape is a character of value 3, the group size, not the digit '3'.
    std::string do_grouping() const override { return "\3"; }
};

TEST(WriteLine, IgnoresTheLocaleOfTheStream)
{
    std::ostringstream out;
    // The locale takes ownership of the facet through its reference count, so nothing here deletes
    // it.
    out.imbue(std::locale(out.getloc(), new GroupingPunct));
    // Inserted with the stream's own operator<<, these numbers would come out as 1.234.567 and
    // 1.000.
    EXPECT_TRUE(write_line(out, 1234567, "^", 1000));
    EXPECT_EQ(out.str(), "1234567^1000\n");
}

} // namespace
