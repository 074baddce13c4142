#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>

// An output with room for a set number of bytes that refuses what comes after them,
// as a full disk or a pipe whose reader has gone does: either the write itself comes
// up short, or the write is buffered and the flush fails.
class RefusingOutput : public std::streambuf {
public:
    enum class Refuses { at_write, at_flush };

    RefusingOutput(std::size_t room, Refuses refuses) : room_(room), refuses_(refuses) {}

    // What got through to the far end.
    std::string delivered;

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        const auto size = static_cast<std::size_t>(count);
        if (refuses_ == Refuses::at_flush) {
            pending_.append(text, size);
            return count;
        }
        const std::size_t taken = std::min(size, room_ - delivered.size());
        delivered.append(text, taken);
        return static_cast<std::streamsize>(taken);
    }

    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

    int sync() override
    {
        const std::size_t taken = std::min(pending_.size(), room_ - delivered.size());
        delivered.append(pending_, 0, taken);
        const bool all = taken == pending_.size();
        pending_.clear();
        return all ? 0 : -1;
    }

private:
    std::size_t room_;
    Refuses refuses_;
    std::string pending_;
};
