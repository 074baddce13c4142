// The lane step against its op floor: for each x86 unit, the vector operations that the
// step asks for over a window, counted by the step itself, and the time that as many
// operations take at the unit's peak rates on this CPU, the multiplies at theirs and the
// others at those of additions and minima. Where the CPU runs the unit's kernel, it times the
// kernel on the window too and prints the time as a multiple of that floor, a figure that holds on
// any machine of that unit.
//
// Usage: primi_op_floor walk|top   (walk: the primes up to 10^7; top: those of the last
// million numbers below 2^31, as the benchmarks take them)
//
// The count runs the step over the op set of plain arrays with the unit's lanes, group and
// look, which computes every lane as the unit does, so that it takes the same branches,
// and counts each operation it is asked for: the arithmetic ones (add, mul, low, at_most,
// either), which the floor is made of, apart from the loads, splats and looks at a mask
// (any, lane_bits).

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
#include "common/next_prime/ops/plain_arrays.hpp"

namespace {

struct op_counts {
    long long arithmetic;
    long long multiplies;
    long long loads;
    long long splats;
    long long looks;
};

op_counts counted;

// Counts each operation that the step asks for.
struct counting {
    static void arithmetic(bool multiply)
    {
        ++counted.arithmetic;
        counted.multiplies += multiply ? 1 : 0;
    }
    static void load() { ++counted.loads; }
    static void splat() { ++counted.splats; }
    static void look(int /*chain*/) { ++counted.looks; }
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

#if PRIMI_X86_KERNELS
#include "common/next_prime/target_region.hpp"

// Each op set in its unit's region, as the kernels take it, for its lanes, group and look
// and for the unit's floor loops, with as many chains as its registers hold beside the
// loop's constant and a spare: 16 in AVX-512's 32, 12 in AVX2's and SSE4.1's 16, enough
// to keep 4 vector pipes busy at 2 cycles an addition or a minimum.
PRIMI_TARGET_REGION("avx512f")
#include "common/next_prime/ops/avx512.hpp"
namespace avx512_floor {
using ops = avx512_ops;
constexpr int chains = 16;
#include "bench/floor_loops.hpp"
} // namespace avx512_floor
PRIMI_END_TARGET_REGION
PRIMI_TARGET_REGION("avx2")
#include "common/next_prime/ops/avx2.hpp"
namespace avx2_floor {
using ops = avx2_ops;
constexpr int chains = 12;
#include "bench/floor_loops.hpp"
} // namespace avx2_floor
PRIMI_END_TARGET_REGION
PRIMI_TARGET_REGION("sse4.1")
#include "common/next_prime/ops/sse41.hpp"
namespace sse41_floor {
using ops = sse41_ops;
constexpr int chains = 12;
#include "bench/floor_loops.hpp"
} // namespace sse41_floor
PRIMI_END_TARGET_REGION

namespace {

using floor_loop = std::uint32_t (*)(std::uint32_t seed, long rounds);

struct unit_row {
    const char* name;
    bool runs_here;
    next_prime_step kernel;
    floor_loop mixed_rounds;
    floor_loop multiply_rounds;
    int chains;
    next_prime_step counting_step;
};

// The fastest of a few runs of a floor loop, each about 10^8 operations, in seconds an
// operation: the floor is the fastest that the unit goes, and a run that another process
// slowed says nothing of it.
constexpr int floor_runs = 5;
constexpr int kernel_walks = 3;

double fastest_per_op(floor_loop loop, std::uint32_t seed, int chains)
{
    constexpr long rounds = 2000000;
    double fastest = 0;
    for (int run = 0; run < floor_runs; ++run) {
        const auto started = std::chrono::steady_clock::now();
        // The loop's asm statements are volatile: the call stays, though its sum is unused.
        static_cast<void>(loop(seed, rounds));
        const double seconds = seconds_since(started);
        fastest = run == 0 || seconds < fastest ? seconds : fastest;
    }
    return fastest / (static_cast<double>(rounds) * chains * 4.0);
}

// The least time that the counted operations can take: every one at the additions' peak
// rate, and the multiplies at least at theirs.
double floor_seconds(const op_counts& ops, double per_op, double per_multiply)
{
    const double all = per_op * static_cast<double>(ops.arithmetic);
    const double multiplies = per_multiply * static_cast<double>(ops.multiplies);
    return all > multiplies ? all : multiplies;
}

template <typename Ops>
std::int32_t counting_step(std::int32_t prime)
{
    return next_prime_lanes<plain_array_ops<Ops, counting>>(prime);
}

// The kernel's fastest walk over its floor, or 0 where the CPU lacks the unit.
double report(const unit_row& u, bench_window w)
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
        return 0;
    }
    const auto seed = static_cast<std::uint32_t>(w.first);
    const double per_op = fastest_per_op(u.mixed_rounds, seed, u.chains);
    const double per_multiply = fastest_per_op(u.multiply_rounds, seed, u.chains);
    const double floor = floor_seconds(ops, per_op, per_multiply);

    double taken = 0;
    std::int32_t primes = 0;
    for (int walk = 0; walk < kernel_walks; ++walk) {
        const auto walked = std::chrono::steady_clock::now();
        primes = count_primes(w, u.kernel);
        const double seconds = seconds_since(walked);
        taken = walk == 0 || seconds < taken ? seconds : taken;
    }
    std::printf("%-7s floor %.1f ms (%.3f ns an operation, %.3f ns a multiply), kernel %.1f ms: "
                "%.2f times the floor (%d primes)\n",
                u.name, floor * 1e3, per_op * 1e9, per_multiply * 1e9, taken * 1e3, taken / floor,
                primes);
    return taken / floor;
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
        {"avx512", __builtin_cpu_supports("avx512f") != 0, next_prime_avx512,
         avx512_floor::mixed_rounds, avx512_floor::multiply_rounds, avx512_floor::chains,
         counting_step<avx512_ops>},
        {"avx2", __builtin_cpu_supports("avx2") != 0, next_prime_avx2, avx2_floor::mixed_rounds,
         avx2_floor::multiply_rounds, avx2_floor::chains, counting_step<avx2_ops>},
        {"sse41", __builtin_cpu_supports("sse4.1") != 0, next_prime_sse41,
         sse41_floor::mixed_rounds, sse41_floor::multiply_rounds, sse41_floor::chains,
         counting_step<sse41_ops>},
    };
    // No kernel can run below the floor of its own operations: a kernel that does shows
    // that the floor loop is slower than the unit's peak, and its figures mean nothing.
    constexpr double below_floor = 0.97;
    int failed = 0;
    for (const unit_row& u : units) {
        const double multiple = report(u, w);
        if (multiple > 0 && multiple < below_floor) {
            std::fprintf(stderr,
                         "primi_op_floor: %s ran at %.2f of its floor, below %.2f: the floor "
                         "loop is slower than the unit's peak on this CPU\n",
                         u.name, multiple, below_floor);
            failed = 1;
        }
    }
    return failed;
#else
    std::printf("no x86 units in this build\n");
    return 0;
#endif
}
