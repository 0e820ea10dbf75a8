#pragma once
// How a reader's time grows with its input: the reader timed at two sizes, one eight times the other, in the
// same iteration (so both see the same load on the shared machine). The counter `ratio` is the large time over
// the small one: about 8 for a reader linear in its input, 64 for one whose time grows with the square.
#include <benchmark/benchmark.h>

#include <chrono>

template <class Read>
void TimeGrowth(benchmark::State& state, const Read& read)  // read(false) the small input, read(true) the large
{
    using Clock = std::chrono::steady_clock;
    Clock::duration small{}, large{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        read(false);
        const Clock::time_point middle = Clock::now();
        read(true);
        small += middle - start;
        large += Clock::now() - middle;
    }
    const auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations()); };
    state.counters["small_ms"] = ms(small);
    state.counters["large_ms"] = ms(large);
    state.counters["ratio"] = ms(large) / ms(small);
}
