#include "common/dialogue.hpp"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

using traits = std::istream::traits_type;

constexpr std::size_t max_number_length = 15;

// Neither a character nor the end of the input: what follows a full number.
constexpr int not_looked_at = traits::eof() - 1;

// The C locale's white space, whatever locale the stream carries.
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of c as a digit of base, or -1 when it is none.
int digit_value(int c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

} // namespace

void write_text(std::ostream& out, std::string_view text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool read_integer(std::istream& in, std::int32_t& target)
{
    // The sentry flushes the tied output, so a prompt shows before the wait.
    const std::istream::sentry ready(in, true);
    if (!ready)
        return false;
    std::streambuf& input = *in.rdbuf();

    int c = input.sgetc();
    while (c != traits::eof() && is_space(c))
        c = input.snextc();
    if (c == traits::eof()) {
        in.setstate(std::ios::eofbit);
        return false;
    }

    // What has been taken, kept only to be put back when no digit follows. A full
    // number's next character is not even looked at: on a pipe, looking would wait
    // for it, and the number is complete without it.
    char taken[max_number_length];
    std::size_t taken_count = 0;
    const auto take = [&]() {
        taken[taken_count++] = static_cast<char>(c);
        input.sbumpc();
        c = taken_count < max_number_length ? input.sgetc() : not_looked_at;
    };

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        take();
    }

    int base = 10;
    if (c == '0') {
        take();
        if (c == 'x' || c == 'X') {
            base = 16;
            take();
        } else {
            base = 8;
        }
    }

    // The magnitude saturates at the bound of its sign, so it never leaves 32 bits.
    const std::uint32_t bound = negative ? std::uint32_t{1} << 31 : std::uint32_t{0x7fffffff};
    std::uint32_t magnitude = 0;
    bool digit_seen = base == 8; // the leading 0 of an octal number is its first digit
    const auto radix = static_cast<std::uint32_t>(base);
    for (;;) {
        const int digit = digit_value(c, base);
        if (digit < 0)
            break;
        const auto value = static_cast<std::uint32_t>(digit);
        magnitude = magnitude > (bound - value) / radix ? bound : magnitude * radix + value;
        digit_seen = true;
        take();
    }
    if (c == traits::eof())
        in.setstate(std::ios::eofbit);

    if (!digit_seen) {
        while (taken_count > 0) {
            if (input.sputbackc(taken[--taken_count]) == traits::eof()) {
                in.setstate(std::ios::badbit);
                break;
            }
        }
        in.clear(in.rdstate() & ~std::ios::eofbit);
        target = 0;
        return false;
    }

    if (!negative)
        target = static_cast<std::int32_t>(magnitude);
    else if (magnitude == bound)
        target = std::numeric_limits<std::int32_t>::min();
    else
        target = -static_cast<std::int32_t>(magnitude);
    return true;
}

namespace dialogue_detail {

namespace {

// Makes room for size more characters, sending what the line holds so far when it
// would not fit; returns whether the piece now fits in the line.
bool make_room(std::ostream& out, char* line, std::size_t& length, std::size_t size)
{
    // One place is kept for the line end.
    if (length + size < line_capacity)
        return true;
    out.write(line, static_cast<std::streamsize>(length));
    length = 0;
    return size < line_capacity;
}

} // namespace

void put_piece(std::ostream& out, char* line, std::size_t& length, std::string_view text)
{
    if (make_room(out, line, length, text.size())) {
        std::memcpy(line + length, text.data(), text.size());
        length += text.size();
    } else {
        write_text(out, text);
    }
}

void put_piece(std::ostream& out, char* line, std::size_t& length, std::int32_t value)
{
    // Plain decimal with a minus sign when negative, whatever the locale.
    constexpr std::size_t widest = 11; // -2147483648
    make_room(out, line, length, widest);
    const auto result = std::to_chars(line + length, line + length + widest, value);
    length = static_cast<std::size_t>(result.ptr - line);
}

bool end_line(std::ostream& out, char* line, std::size_t length)
{
    line[length++] = '\n';
    out.write(line, static_cast<std::streamsize>(length));
    out.flush();
    return out.good();
}

} // namespace dialogue_detail
