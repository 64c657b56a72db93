// Simulations per second of whole searches: one search per iteration from a fixed
// opening position with a playout limit, at 1, 2, 4 and 8 worker threads on 9x9 and
// 19x19, without and with the knowledge priors. The pools are made and one search is
// run before the timed loop, so the figures time searching rather than the first
// search's set-up. The knowledge call is also timed alone: at the root, and at a tree
// node two moves deeper (its line replayed and taken back).
#include <benchmark/benchmark.h>

#include "analysis/patterns.h"
#include "board/levels.h"
#include "board/state.h"
#include "engine/engine.h"
#include "mcsearch/knowledge.h"
#include "mcsearch/mcsearch.h"
#include "movegen/joseki.h"

namespace {

constexpr int SIMS_PER_THREAD = 4000;

// A new engine game of three corner stones, a white stone diagonally against the first
// (so that the knowledge engine has contact moves to judge) and a move in the centre,
// White to move; false when the search cannot run.
bool set_up(int size, int threads, bool priors)
{
    po_init_patterns();
    pattern_init();
    joseki_init();
    if (uct_init_threads(1000) != 1)
        return false;
    // As many processors as the largest thread count, whatever the machine has.
    cpus = 8;
    memory_mb = 400;
    new_game(size, 325, threads, SIMS_PER_THREAD * threads);
    set_level(6);
    if (!uct_prepare_memory())
        return false;
    velm_priors_enabled = priors;
    const int lo = size == 9 ? 2 : 3;
    const int hi = size - 1 - lo;
    const int c = size / 2;
    const int xs[5] = {lo, hi, lo, lo + 1, c};
    const int ys[5] = {lo, hi, hi, lo + 1, c};
    for (int i = 0; i < 5; ++i) {
        if (try_move(ys[i] * size + xs[i], i % 2, RULES_CHINESE, nullptr, 1) != TRY_MOVE_PLAYED)
            return false;
    }
    return true;
}

void run_search(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    if (!set_up(size, threads, state.range(2) != 0)) {
        state.SkipWithError("the search cannot run");
        return;
    }
    float rate = 0;
    // Warm-up: the first search of a run touches memory and tables the later ones reuse.
    benchmark::DoNotOptimize(uct_search(MC_WHITE, 0, RULES_CHINESE, 100000000, 0, 0, 0, 1, &rate));
    int64_t sims = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(uct_search(MC_WHITE, 0, RULES_CHINESE, 100000000, 0, 0, 0, 1, &rate));
        sims += search_playouts[search_move_count];
        calls += velm_calls;
    }
    state.counters["sims"] = benchmark::Counter(static_cast<double>(sims), benchmark::Counter::kIsRate);
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    uct_shutdown();
    velm_priors_enabled = true;
}

BENCHMARK(run_search)
    ->ArgsProduct({{9, 19}, {1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"size", "threads", "priors"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// One knowledge call with a record computed afresh: at the root (depth 0), or at a
// node two moves into the tree.
void knowledge_call(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    if (!set_up(size, 1, true)) {
        state.SkipWithError("the search cannot run");
        return;
    }
    mc_board* b = uct_new_board(0, MC_WHITE);
    if (b == nullptr) {
        state.SkipWithError("no search board");
        return;
    }
    // Two moves below the centre stone, both empty in the opening.
    if (depth > 0) {
        const int c = size / 2;
        mc_play(*b, mc_point_of((c + 1) * size + c, size), MC_WHITE);
        mc_play(*b, mc_point_of((c + 1) * size + c + 1, size), MC_BLACK);
    }
    for (auto _ : state) {
        state.PauseTiming();
        uct_reset_pools();
        uct_node* n = node_create(*b, 0, RULES_CHINESE);
        state.ResumeTiming();
        if (n == nullptr) {
            state.SkipWithError("no node");
            break;
        }
        velm_lock.enter();
        benchmark::DoNotOptimize(node_call_velm(*b, *n, 0, RULES_CHINESE, 0));
        velm_lock.leave();
    }
    mc_free(b);
    uct_shutdown();
}

BENCHMARK(knowledge_call)
    ->ArgsProduct({{9, 19}, {0, 2}})
    ->ArgNames({"size", "depth"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
