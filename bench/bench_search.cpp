// Simulations per second of whole searches: one search per iteration from a fixed
// opening position with a playout limit, at 1, 2, 4 and 8 worker threads on 9x9 and
// 19x19. The pools are made and one search is run before the timed loop, so the
// figures time searching rather than the first search's set-up.
#include <benchmark/benchmark.h>

#include "board/levels.h"
#include "board/state.h"
#include "mcsearch/mcsearch.h"

namespace {

constexpr int SIMS_PER_THREAD = 4000;

void set_up(int size, int threads)
{
    po_init_patterns();
    if (uct_init_threads(1000) != 1)
        return;
    // As many processors as the largest thread count, whatever the machine has.
    cpus = 8;
    memory_mb = 400;
    play_level = 6;
    uct_new_game(size, threads, SIMS_PER_THREAD * threads);
    if (!uct_prepare_memory())
        return;
    komi_fiftieths = 325;
    // Four corner stones and a move in the centre.
    const int lo = size == 9 ? 2 : 3;
    const int hi = size - 1 - lo;
    const int xs[5] = {lo, hi, lo, hi, size / 2};
    const int ys[5] = {lo, hi, hi, lo, size / 2};
    for (int i = 0; i < 5; ++i) {
        search_moves[i] = (ys[i] + 1) * MC_ROW + xs[i] + 1;
        search_move_color[i] = i % 2;
    }
    search_move_count = 5;
}

void run_search(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    set_up(size, threads);
    float rate = 0;
    // Warm-up: the first search of a run touches memory and tables the later ones reuse.
    benchmark::DoNotOptimize(uct_search(MC_WHITE, 0, RULES_CHINESE, 100000000, 0, 0, 0, 1, &rate));
    int64_t sims = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(uct_search(MC_WHITE, 0, RULES_CHINESE, 100000000, 0, 0, 0, 1, &rate));
        sims += search_playouts[search_move_count];
    }
    state.counters["sims"] = benchmark::Counter(static_cast<double>(sims), benchmark::Counter::kIsRate);
    uct_shutdown();
}

BENCHMARK(run_search)
    ->ArgsProduct({{9, 19}, {1, 2, 4, 8}})
    ->ArgNames({"size", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace
