// Analysis benchmarks: bringing the evaluation up to date after one game move and after
// its take-back, on seeded 19x19 middle-game positions played through the game path.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "bench/bench_positions.h"
#include "board/board.h"

namespace {

// A random game of `moves` game-path moves on 19x19 at playing level 4, evaluated as it
// goes; returns the empty points left.
std::vector<int> evaluated_middle_game(unsigned seed, int moves)
{
    std::mt19937 rng(seed);
    new_game(19, 325, 1, 1000);
    play_level = 4;
    int color = BLACK;
    for (int i = 0; i < moves; i++) {
        int p;
        do
            p = static_cast<int>(rng() % num_points);
        while (point_string[p] != NOSTRING || p == ko_point);
        run_eval_passes(0);
        if (place_stone(p, color, 1) == PLACE_LEGAL)
            color = 1 - color;
        else
            take_back_move();
    }
    run_eval_passes(0);
    return empty_points();
}

// One move at each empty point in turn, evaluated, then taken back and evaluated.
void BM_eval_after_move(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    int64_t evaluations = 0;
    for (auto _ : state) {
        if (place_stone(empty[i], color, 1) == PLACE_LEGAL) {
            run_eval_passes(0);
            evaluations++;
        }
        take_back_move();
        run_eval_passes(0);
        evaluations++;
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
    state.counters["evaluations"] = benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_eval_after_move)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A full run of the passes over the position (what set_level asks for).
void BM_eval_full(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    for (auto _ : state)
        run_eval_passes(DIRTY_FULL);
}
BENCHMARK(BM_eval_full)->Arg(1)->Unit(benchmark::kMicrosecond);

// The connections pass alone at a playing level (the argument): after a move at each
// empty point in turn the earlier passes run, then the timed pass judges what the move
// queued; the move is taken back with the evaluation brought up to date untimed.
void BM_update_connections(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(1, 160);
    play_level = static_cast<int32_t>(state.range(0));
    run_eval_passes(DIRTY_FULL);
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        state.PauseTiming();
        bool played = place_stone(empty[i], color, 1) == PLACE_LEGAL;
        if (played) {
            pass_dirty(0);
            pass_tactics(0);
            update_distance_map();
        }
        state.ResumeTiming();
        if (played)
            update_connections(0);
        state.PauseTiming();
        take_back_move();
        run_eval_passes(0);
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_update_connections)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace
