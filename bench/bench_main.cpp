// Benchmarks of the prime walk and of line output.
//
// The product's next_prime is measured against a literal transcription of its
// algorithm, and each vector kernel that this CPU runs against the one-division loop, in the
// same run; the ratios are printed at the end, so that the figures do not depend on
// how busy the machine is.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/walks.hpp"
#include "common/dialogue.hpp"
#include "common/next_prime.hpp"
#include "common/next_prime/kernels.hpp"
#include "fattorizza/factorize.hpp"

std::int32_t literal_next_prime(std::int32_t p);

namespace {

// The walk from 2 to the limit with step, counting the primes.
void walk_primes(benchmark::State& state, next_prime_step step)
{
    const bench_window walk{2, static_cast<std::int32_t>(state.range(0))};
    std::int32_t count = 0;
    for (auto _ : state) {
        count = count_primes(walk, step);
        benchmark::DoNotOptimize(count);
    }
    state.counters["primes"] = static_cast<double>(count);
}

// The steps through the last million numbers below 2^31.
void walk_top(benchmark::State& state, next_prime_step step)
{
    std::int32_t count = 0;
    for (auto _ : state) {
        count = count_primes(top_window, step);
        benchmark::DoNotOptimize(count);
    }
    state.counters["primes"] = static_cast<double>(count);
}

// The kernels that this CPU runs, narrowest first: each up to the one that
// next_prime takes.
std::vector<std::pair<const char*, next_prime_step>> runnable_kernels()
{
    std::vector<std::pair<const char*, next_prime_step>> runnable;
    for (const named_kernel& kernel : every_kernel) {
        runnable.emplace_back(kernel.name, kernel.step);
        if (kernel.step == widest_next_prime_kernel())
            break;
    }
    return runnable;
}

// The factoriser's walk, written as its algorithm reads, on the literal step; like the
// product's, it ends on a line that could not be written.
bool literal_factorize(std::ostream& out, std::int32_t n)
{
    for (std::int32_t p = 2; p <= n; p = literal_next_prime(p)) {
        if (n % p == 0) {
            std::int32_t e = 1;
            n /= p;
            while (n % p == 0) {
                ++e;
                n /= p;
            }
            if (!write_line(out, p, "^", e))
                return false;
        }
    }
    return true;
}

// The product's walk with the step that the program takes.
bool product_factorize(std::ostream& out, std::int32_t n)
{
    return factorize(out, n);
}

template <bool (*walk)(std::ostream&, std::int32_t)>
void factorize_number(benchmark::State& state)
{
    const auto number = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        std::ostringstream out;
        benchmark::DoNotOptimize(walk(out, number));
        benchmark::DoNotOptimize(out.str().size());
    }
}

void write_line_to(benchmark::State& state, std::ostream& out)
{
    std::int32_t prime = 2147483647;
    for (auto _ : state)
        benchmark::DoNotOptimize(write_line(out, prime));
    state.SetItemsProcessed(state.iterations());
}

void write_line_to_memory(benchmark::State& state)
{
    std::ostringstream out;
    write_line_to(state, out);
}

void write_line_to_dev_null(benchmark::State& state)
{
    std::ofstream out("/dev/null");
    write_line_to(state, out);
}

BENCHMARK_CAPTURE(walk_primes, next_prime, next_prime)
    ->Name("walk/next_prime")
    ->Arg(walk_window.last)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(walk_primes, literal, literal_next_prime)
    ->Name("walk/literal")
    ->Arg(walk_window.last)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(factorize_number<product_factorize>)
    ->Name("factorize/product")
    ->Arg(2 * 9999991)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(factorize_number<literal_factorize>)
    ->Name("factorize/literal")
    ->Arg(2 * 9999991)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(write_line_to_memory)->Name("write_line/memory");
BENCHMARK(write_line_to_dev_null)->Name("write_line/dev_null");

// Prints each product-to-yardstick ratio once all runs are in.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain columns, without colours, so that the figures read the same in a log.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        print_ratio("walk/next_prime", "walk/literal");
        print_ratio("factorize/product", "factorize/literal");
        for (const auto& [kernel, step] : runnable_kernels()) {
            if (step == next_prime_division)
                continue;
            print_ratio(std::string("walk/") + kernel, "walk/division");
            print_ratio(std::string("top/") + kernel, "top/division");
        }
    }

private:
    void print_ratio(const std::string& product, const std::string& yardstick)
    {
        const auto found = times_.find(product);
        const auto against = times_.find(yardstick);
        if (found == times_.end() || against == times_.end())
            return;
        GetOutputStream() << product << " / " << yardstick << ": "
                          << found->second / against->second << '\n';
    }

    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    for (const auto& [name, step] : runnable_kernels()) {
        benchmark::RegisterBenchmark((std::string("walk/") + name).c_str(), walk_primes, step)
            ->Arg(walk_window.last)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("top/") + name).c_str(), walk_top, step)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
