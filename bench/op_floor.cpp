// The lane step against its op floor: for each x86 unit, the vector operations that the
// step asks for over a window, counted by the step itself, and the time that as many of
// the later step's operations (3 additions to 1 minimum) take at the unit's peak rate
// on this CPU. Where the CPU runs the unit's kernel, it times the kernel on the window
// too and prints the time as a multiple of that floor, a figure that holds on any
// machine of that unit.
//
// Usage: primi_op_floor walk|top   (walk: the primes up to 10^7; top: those of the last
// million numbers below 2^31, as the benchmarks take them)
//
// The count runs the step over an op set of plain arrays with the unit's lanes, group and
// run, which computes every lane as the unit does, so that it takes the same branches,
// and counts each operation it is asked for: the arithmetic ones (add, sub, mul, low,
// at_most, either, but_not), which the floor is made of, apart from the loads, splats and
// looks at a mask (any, lane_bits).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "bench/walks.hpp"
#include "common/next_prime/kernels.hpp"
#include "common/next_prime/lanes.hpp"

namespace {

struct op_counts {
    long long arithmetic;
    long long multiplies;
    long long loads;
    long long splats;
    long long looks;
};

op_counts counted;

template <int unit_lanes, int unit_group, int unit_run>
struct counting_ops {
    struct vector {
        std::uint32_t lane[unit_lanes];
    };
    struct mask {
        bool lane[unit_lanes];
    };
    static constexpr int lanes = unit_lanes;
    static constexpr int group = unit_group;
    static constexpr int run = unit_run;

    // One arithmetic operation, lane by lane, into a vector or a mask.
    template <typename Out, typename Lane>
    static Out each(Lane lane)
    {
        ++counted.arithmetic;
        Out out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = lane(i);
        return out;
    }

    static vector splat(std::uint32_t value)
    {
        ++counted.splats;
        vector out{};
        for (int i = 0; i < lanes; ++i)
            out.lane[i] = value;
        return out;
    }
    static vector load(const std::uint32_t* from)
    {
        ++counted.loads;
        vector out{};
        std::memcpy(out.lane, from, sizeof out.lane);
        return out;
    }
    static vector add(vector a, vector b)
    {
        return each<vector>([&](int i) { return a.lane[i] + b.lane[i]; });
    }
    static vector sub(vector a, vector b)
    {
        return each<vector>([&](int i) { return a.lane[i] - b.lane[i]; });
    }
    static vector low(vector a, vector b)
    {
        return each<vector>([&](int i) { return a.lane[i] < b.lane[i] ? a.lane[i] : b.lane[i]; });
    }
    static vector mul(vector a, vector b)
    {
        ++counted.multiplies;
        return each<vector>([&](int i) { return a.lane[i] * b.lane[i]; });
    }
    static mask at_most(vector a, vector b)
    {
        return each<mask>([&](int i) { return a.lane[i] <= b.lane[i]; });
    }
    static mask either(mask m, mask n)
    {
        return each<mask>([&](int i) { return m.lane[i] || n.lane[i]; });
    }
    static mask but_not(mask m, mask n)
    {
        return each<mask>([&](int i) { return m.lane[i] && !n.lane[i]; });
    }
    static mask none() { return mask{}; }
    static bool any(mask m)
    {
        ++counted.looks;
        bool found = false;
        for (int i = 0; i < lanes; ++i)
            found = found || m.lane[i];
        return found;
    }
    static unsigned lane_bits(mask m)
    {
        ++counted.looks;
        unsigned bits = 0;
        for (int i = 0; i < lanes; ++i)
            bits |= m.lane[i] ? 1u << i : 0u;
        return bits;
    }
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor's loop, over an op set: 12 independent chains of the later step's mix, 3
// additions to 1 minimum, for `rounds` rounds. The empty asm keeps each result in a register as it
// is, so that the compiler neither merges the additions nor drops the work.
#define PRIMI_FLOOR_LOOP(ops)                                                                      \
    using vector = ops::vector;                                                                    \
    vector chain[12];                                                                              \
    for (int v = 0; v < 12; ++v)                                                                   \
        chain[v] = ops::splat(seed + static_cast<std::uint32_t>(v));                               \
    const vector stride = ops::splat(seed | 1u);                                                   \
    for (long round = 0; round < rounds; ++round) {                                                \
        for (int v = 0; v < 12; ++v) {                                                             \
            chain[v] = ops::add(chain[v], stride);                                                 \
            __asm__ volatile("" : "+v"(chain[v]));                                                 \
            chain[v] = ops::add(chain[v], stride);                                                 \
            __asm__ volatile("" : "+v"(chain[v]));                                                 \
            chain[v] = ops::add(chain[v], stride);                                                 \
            __asm__ volatile("" : "+v"(chain[v]));                                                 \
            chain[v] = ops::low(chain[v], stride);                                                 \
        }                                                                                          \
    }                                                                                              \
    std::uint32_t sum = 0;                                                                         \
    for (int v = 0; v < 12; ++v) {                                                                 \
        std::uint32_t first_lane = 0;                                                              \
        std::memcpy(&first_lane, &chain[v], sizeof first_lane);                                    \
        sum += first_lane;                                                                         \
    }                                                                                              \
    return sum;

} // namespace

#if PRIMI_X86_KERNELS
#include "common/next_prime/target_region.hpp"

// Each op set in its unit's region, as the kernels take it: only its lanes, group and
// run are used here.
PRIMI_TARGET_REGION("avx512f")
#include "common/next_prime/ops/avx512.hpp"
PRIMI_END_TARGET_REGION
PRIMI_TARGET_REGION("avx2")
#include "common/next_prime/ops/avx2.hpp"
PRIMI_END_TARGET_REGION
PRIMI_TARGET_REGION("sse4.1")
#include "common/next_prime/ops/sse41.hpp"
PRIMI_END_TARGET_REGION

namespace {

PRIMI_TARGET_REGION("avx512f")
std::uint32_t floor_loop_avx512(std::uint32_t seed,
                                long rounds){PRIMI_FLOOR_LOOP(avx512_ops)} PRIMI_END_TARGET_REGION

    PRIMI_TARGET_REGION("avx2") std::uint32_t floor_loop_avx2(std::uint32_t seed, long rounds){
        PRIMI_FLOOR_LOOP(avx2_ops)} PRIMI_END_TARGET_REGION

    PRIMI_TARGET_REGION("sse4.1") std::uint32_t floor_loop_sse41(std::uint32_t seed, long rounds){
        PRIMI_FLOOR_LOOP(sse41_ops)} PRIMI_END_TARGET_REGION

    struct unit_row {
    const char* name;
    bool runs_here;
    next_prime_step kernel;
    std::uint32_t (*floor_loop)(std::uint32_t seed, long rounds);
    next_prime_step counting_step;
};

template <typename Ops>
std::int32_t counting_step(std::int32_t prime)
{
    return next_prime_lanes<counting_ops<Ops::lanes, Ops::group, Ops::run>>(prime);
}

void report(const unit_row& u, bench_window w)
{
    counted = {};
    count_primes(w, u.counting_step);
    const op_counts ops = counted;
    std::printf("%-7s %9.1f M arithmetic (%.1f M multiplies), %.1f M loads, %.1f M splats, "
                "%.1f M looks at a mask\n",
                u.name, static_cast<double>(ops.arithmetic) / 1e6,
                static_cast<double>(ops.multiplies) / 1e6, static_cast<double>(ops.loads) / 1e6,
                static_cast<double>(ops.splats) / 1e6, static_cast<double>(ops.looks) / 1e6);
    if (!u.runs_here) {
        std::printf("%-7s this CPU lacks the unit: no floor, no time\n", u.name);
        return;
    }
    // The floor's rate, from about 10^8 of its operations.
    constexpr long rounds = 2000000;
    const auto started = std::chrono::steady_clock::now();
    const std::uint32_t kept = u.floor_loop(static_cast<std::uint32_t>(w.first), rounds);
    const double per_op = seconds_since(started) / (rounds * 12.0 * 4.0);
    const double floor = per_op * static_cast<double>(ops.arithmetic);

    const auto walked = std::chrono::steady_clock::now();
    const std::int32_t primes = count_primes(w, u.kernel);
    const double taken = seconds_since(walked);
    std::printf("%-7s floor %.1f ms (%.3f ns an operation), kernel %.1f ms: %.2f times the "
                "floor (%d primes, %u)\n",
                u.name, floor * 1e3, per_op * 1e9, taken * 1e3, taken / floor, primes, kept & 1u);
}

} // namespace
#endif

int main(int argc, char** argv)
{
    const bool top = argc == 2 && std::strcmp(argv[1], "top") == 0;
    if (argc != 2 || (!top && std::strcmp(argv[1], "walk") != 0)) {
        std::fprintf(stderr, "usage: primi_op_floor walk|top\n");
        return 2;
    }
    const bench_window w = top ? top_window : walk_window;
#if PRIMI_X86_KERNELS
    const unit_row units[] = {
        {"avx512", __builtin_cpu_supports("avx512f") != 0, next_prime_avx512, floor_loop_avx512,
         counting_step<avx512_ops>},
        {"avx2", __builtin_cpu_supports("avx2") != 0, next_prime_avx2, floor_loop_avx2,
         counting_step<avx2_ops>},
        {"sse41", __builtin_cpu_supports("sse4.1") != 0, next_prime_sse41, floor_loop_sse41,
         counting_step<sse41_ops>},
    };
    for (const unit_row& u : units)
        report(u, w);
#else
    std::printf("no x86 units in this build\n");
#endif
    return 0;
}
