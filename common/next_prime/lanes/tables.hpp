#pragma once

#include <cstdint>

// ---- The wheel and its table -------------------------------------------------------------

// The wheel: the odd primes up to 47, which the passes try first (2 divides no candidate).
constexpr int wheel_primes = 14;
constexpr std::uint32_t wheel[wheel_primes] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
constexpr std::uint32_t wheel_top = 47;

// The largest trial divisor m that a candidate below 2^31 can have: the largest odd d
// with d (d - 1) < 2^31 is 46341 = 3 * 15447, so a table up to 46340 holds every one that
// the wheel leaves.
constexpr std::uint32_t table_top = 46340;

// Whether no wheel prime divides n: gcd(n, 3 * 5 * ... * 47) = 1, the wheel's primes taken
// one at a time so that no product leaves 32 bits.
constexpr bool coprime_to_wheel(std::uint32_t n)
{
    for (const std::uint32_t p : wheel)
        if (n % p == 0)
            return false;
    return true;
}

// The inverse of an odd d modulo 2^32: Newton's method from x0 = (3 d) XOR 2, right to
// 5 bits, each of three steps doubling them.
constexpr std::uint32_t inverse_of(std::uint32_t d)
{
    std::uint32_t x = (3 * d) ^ 2;
    for (int bits = 5; bits < 32; bits *= 2)
        x *= 2 - d * x;
    return x;
}

// (2^32 - 1) / d: the largest quotient q with q d < 2^32.
constexpr std::uint32_t quotient_limit(std::uint32_t d)
{
    return 0xFFFFFFFFu / d;
}

constexpr int count_table_divisors()
{
    int count = 0;
    for (std::uint32_t n = wheel_top + 2; n <= table_top; n += 2)
        count += coprime_to_wheel(n) ? 1 : 0;
    return count;
}

// The table's divisors, the odd numbers from 49 to 46340 that no wheel prime divides,
// composites among them from 53 * 53 on, in blocks of 16: the bound takes whole blocks.
// The last block is filled up with copies of the last divisor, which try nothing new.
constexpr int table_divisors = count_table_divisors();
constexpr int block_divisors = 16;
constexpr int table_blocks = (table_divisors + block_divisors - 1) / block_divisors;
constexpr int table_lanes = table_blocks * block_divisors;

struct divisor_list {
    std::uint32_t divisor[table_lanes];
};

constexpr divisor_list make_divisor_list()
{
    divisor_list list{};
    int lane = 0;
    for (std::uint32_t n = wheel_top + 2; n <= table_top; n += 2)
        if (coprime_to_wheel(n))
            list.divisor[lane++] = n;
    for (; lane < table_lanes; ++lane)
        list.divisor[lane] = list.divisor[table_divisors - 1];
    return list;
}

// Only the compiler reads the divisors: the step needs their inverses, the bound and the
// limits that they give.
inline constexpr divisor_list table_divisor_list = make_divisor_list();

constexpr std::uint32_t table_divisor(int lane)
{
    return table_divisor_list.divisor[lane];
}

constexpr std::uint32_t block_lowest(int block)
{
    return table_divisor(block * block_divisors);
}

constexpr std::uint32_t block_top(int block)
{
    return table_divisor(block * block_divisors + block_divisors - 1);
}

// The table that the step reads: each divisor's inverse, and each block's bound, L (L - 1)
// for its lowest divisor L, the least candidate that takes the block.
struct divisor_table {
    alignas(64) std::uint32_t inverse[table_lanes];
    alignas(64) std::uint32_t taken_from[table_blocks];
};

constexpr divisor_table make_divisor_table()
{
    divisor_table table{};
    for (int lane = 0; lane < table_lanes; ++lane)
        table.inverse[lane] = inverse_of(table_divisor(lane));
    for (int block = 0; block < table_blocks; ++block)
        table.taken_from[block] = block_lowest(block) * (block_lowest(block) - 1);
    return table;
}

inline constexpr divisor_table divisors = make_divisor_table();

// Each inverse is its divisor's, the divisors rise, and each block's top lies below the
// least candidate that takes the block, so that no divisor that a candidate is tried by
// equals it.
constexpr bool table_is_sound()
{
    for (int lane = 0; lane < table_lanes; ++lane) {
        if (table_divisor(lane) * divisors.inverse[lane] != 1)
            return false;
        if (lane > 0 && lane < table_divisors && table_divisor(lane) <= table_divisor(lane - 1))
            return false;
    }
    for (int block = 0; block < table_blocks; ++block)
        if (block_top(block) >= divisors.taken_from[block])
            return false;
    return table_divisor(0) == 53 && table_divisor(table_divisors - 1) == 46339;
}
static_assert(table_is_sound(), "a table of the wheel's coprimes to 46340, with their inverses");

// ---- The head and the groups -------------------------------------------------------------

// A group of blocks from lowest divisor L to top T shares one quotient limit where T < 2 L
// (the proof in lanes.hpp). The head, whose lanes keep their own limits, is the fewest
// first blocks after which every group of `group_blocks` blocks has T < 2 L: with groups of
// 1, 2, 4 and 8 blocks it is 1, 2, 5 and 9 blocks, ending at 127, 211, 499 and 937.
// The last block of the group of `group_blocks` blocks from block first, where the blocks
// may run out before it.
template <int group_blocks>
constexpr int group_last_block(int first)
{
    return first + group_blocks < table_blocks ? first + group_blocks - 1 : table_blocks - 1;
}

template <int group_blocks>
constexpr bool groups_share_limits_from(int head)
{
    for (int first = head; first < table_blocks; first += group_blocks)
        if (block_top(group_last_block<group_blocks>(first)) >= 2 * block_lowest(first))
            return false;
    return true;
}

template <int group_blocks>
constexpr int make_head_blocks()
{
    int head = 0;
    while (!groups_share_limits_from<group_blocks>(head))
        ++head;
    return head;
}

template <int group_blocks>
inline constexpr int head_blocks = make_head_blocks<group_blocks>();

// The head's lanes' own limits.
template <int group_blocks>
struct head_limit_table {
    alignas(64) std::uint32_t limit[head_blocks<group_blocks> * block_divisors];
};

template <int group_blocks>
constexpr head_limit_table<group_blocks> make_head_limits()
{
    head_limit_table<group_blocks> table{};
    for (int lane = 0; lane < head_blocks<group_blocks> * block_divisors; ++lane)
        table.limit[lane] = quotient_limit(table_divisor(lane));
    return table;
}

template <int group_blocks>
inline constexpr head_limit_table<group_blocks> head_limits = make_head_limits<group_blocks>();

// The groups after the head, the last one short where the blocks run out, and each one's
// limit, its top divisor's.
template <int group_blocks>
constexpr int group_count = (table_blocks - head_blocks<group_blocks> + group_blocks - 1)
                            / group_blocks;

template <int group_blocks>
struct group_limit_table {
    std::uint32_t limit[group_count<group_blocks>];
};

template <int group_blocks>
constexpr group_limit_table<group_blocks> make_group_limits()
{
    group_limit_table<group_blocks> table{};
    for (int g = 0; g < group_count<group_blocks>; ++g) {
        const int first = head_blocks<group_blocks> + g * group_blocks;
        table.limit[g] = quotient_limit(block_top(group_last_block<group_blocks>(first)));
    }
    return table;
}

template <int group_blocks>
inline constexpr group_limit_table<group_blocks> group_limits = make_group_limits<group_blocks>();
