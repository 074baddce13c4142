#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>
#include <type_traits>

// Writes text exactly as it is, without a line end and without flushing.
void write_text(std::ostream& out, std::string_view text);

// Reads one integer: optional sign, base chosen by its first digit (0x hexadecimal,
// 0 octal, else decimal), at most 15 characters, saturated at the 32-bit bounds.
// Returns whether a digit was read. Input without a digit sets target to 0 and is
// put back; input that ends before anything but whitespace leaves target alone.
//
// The stream's state afterwards: eofbit when the read looked for a character and the
// input had ended (after nothing but white space, or after a number shorter than 15
// characters); badbit when a character could not be put back; failbit only when the
// stream was not good to begin with, and then nothing is read. Unlike operator>>, input
// without a digit sets no failbit: it is back in the stream for any later read, and the
// result already says that no number came.
bool read_integer(std::istream& in, std::int32_t& target);

namespace dialogue_detail {

// Room for a whole result line, so that it leaves in one write.
constexpr std::size_t line_capacity = 128;

void put_piece(std::ostream& out, char* line, std::size_t& length, std::string_view text);
void put_piece(std::ostream& out, char* line, std::size_t& length, std::int32_t value);
bool end_line(std::ostream& out, char* line, std::size_t length);

// A piece is text or exactly a std::int32_t: a char, a bool or an integer of another
// width would be written as some number, so it does not compile.
template <typename Piece>
constexpr bool is_piece =
    std::is_same_v<Piece, std::int32_t> || std::is_convertible_v<const Piece&, std::string_view>;

} // namespace dialogue_detail

// Writes the pieces (texts and integers) with nothing between them, then a line end,
// and flushes, so that the line is visible as soon as it is complete. Returns whether
// the line went out; once one is lost, nothing more gets through to the stream.
template <typename... Pieces,
          typename = std::enable_if_t<(dialogue_detail::is_piece<Pieces> && ...)>>
[[nodiscard]] bool write_line(std::ostream& out, const Pieces&... pieces)
{
    char line[dialogue_detail::line_capacity];
    std::size_t length = 0;
    (dialogue_detail::put_piece(out, line, length, pieces), ...);
    return dialogue_detail::end_line(out, line, length);
}
