// Fuzz target for read_integer: arbitrary bytes through a string stream, checked
// against properties of the read and against a second, simpler reading of the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

#include "common/dialogue.hpp"

namespace {

constexpr std::int32_t untouched = 0x5eed;

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

struct Reading {
    bool ok;
    std::int32_t value;
    std::size_t consumed; // bytes taken from the front of the input
};

// The oracle: index arithmetic over the whole input, then strtoll on what was
// collected. It differs from read_integer only where strtoll must be helped:
// - "0x" with no hexadecimal digit after it is no number here, while strtoll reads
//   its 0; the digits are therefore counted before strtoll is asked;
// - strtoll wants a NUL-terminated text, so the characters of the number are copied
//   out first, and the 15-character cap is applied there;
// - strtoll saturates at the 64-bit bounds; 15 characters never reach them, and the
//   result is clamped to 32 bits afterwards.
Reading oracle(const std::string& input, std::int32_t before)
{
    std::size_t start = 0;
    while (start < input.size() && is_space(input[start]))
        ++start;
    if (start == input.size())
        return {false, before, start};

    const std::string rest = input.substr(start, 15);
    std::size_t i = 0;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        ++i;
    int base = 10;
    std::size_t first_digit = i;
    if (i < rest.size() && rest[i] == '0') {
        if (i + 1 < rest.size() && (rest[i + 1] == 'x' || rest[i + 1] == 'X')) {
            base = 16;
            first_digit = i + 2;
        } else {
            base = 8;
        }
    }
    const std::string digits = base == 16  ? "0123456789abcdefABCDEF"
                               : base == 8 ? "01234567"
                                           : "0123456789";
    std::size_t end = first_digit;
    while (end < rest.size() && digits.find(rest[end]) != std::string::npos)
        ++end;
    if (end == first_digit)
        return {false, 0, start};

    const std::string text = rest.substr(0, end);
    const long long wide = std::strtoll(text.c_str(), nullptr, base);
    const long long clamped = wide > 2147483647LL    ? 2147483647LL
                              : wide < -2147483648LL ? -2147483648LL
                                                     : wide;
    return {true, static_cast<std::int32_t>(clamped), start + end};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::int32_t value = untouched;
    const bool ok = read_integer(in, value);

    in.clear();
    const std::string unread{std::istreambuf_iterator<char>(in), {}};
    require(unread.size() <= input.size(), "more left unread than was given");
    const std::size_t consumed = input.size() - unread.size();
    require(input.compare(consumed, std::string::npos, unread) == 0,
            "what is left unread is not the end of the input");

    bool only_space = true;
    for (std::size_t i = 0; i < consumed; ++i)
        only_space = only_space && is_space(input[i]);
    if (!ok) {
        require(only_space, "a failed read took more than white space");
        bool all_space = true;
        for (const char c : input)
            all_space = all_space && is_space(c);
        require(value == (all_space ? untouched : 0), "a failed read set the wrong value");
    } else {
        require(!only_space, "a successful read took no character of a number");
        // The value's own decimal text reads back as the value.
        std::ostringstream text;
        require(write_line(text, value), "a string stream refused a line");
        std::istringstream again(text.str());
        std::int32_t reread = 0;
        require(read_integer(again, reread) && reread == value, "the value does not read back");
    }

    const Reading expected = oracle(input, untouched);
    require(ok == expected.ok, "success differs from the oracle");
    require(value == expected.value, "value differs from the oracle");
    require(consumed == expected.consumed, "what is left unread differs from the oracle");
    return 0;
}
