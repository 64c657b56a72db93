// Move generator benchmarks on fixed 9x9 and 19x19 middle games played through the game
// path and evaluated at level 4 (level 5 for the lookahead): the candidates of a
// lookahead node at depth 0 (quiescence) and 1.0 (the light reason generation), the
// lookahead of the ten best root candidates at those depths (nodes per second and
// evaluation runs per node), and a whole knowledge move at levels 0, 2 and 5 with a 7 s
// overtime period for one stone. Arguments are the board size and the depth in tenths,
// or the board size and the level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "engine/engine.h"
#include "movegen/joseki.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/platform.h"

namespace {

// Moves of each fixed middle game by board size.
int middle_game_moves(int size)
{
    return size == 9 ? 36 : 150;
}

// A seeded game of the board size's move count on the game path at level, with the
// root reasons of the side to move generated; returns that side.
int middle_game(int size, unsigned seed, int level)
{
    pattern_init();
    joseki_init();
    std::mt19937 rng(seed);
    new_game(size, 325, 1, 1000);
    set_level(level);
    int color = BLACK;
    int played = 0;
    while (played < middle_game_moves(size)) {
        int p = static_cast<int>(rng() % static_cast<unsigned>(num_points));
        if (try_move(p, color, RULES_JAPANESE, nullptr, 0) != TRY_MOVE_PLAYED)
            continue;
        color = 1 - color;
        played++;
    }
    run_eval_passes(0);
    set_phase_margin();
    (void)assess_position(color, 0, RULES_JAPANESE);
    (void)generate_move_reasons(0, color, 0, RULES_JAPANESE, 0);
    return color;
}

float depth_arg(const benchmark::State& state)
{
    return static_cast<float>(state.range(1)) / 10.0F;
}

// One node's candidates: the side to move at ply 1 after the last move.
void BM_generate_candidates(benchmark::State& state)
{
    int color = middle_game(static_cast<int>(state.range(0)), 7, 4);
    float depth = depth_arg(state);
    int64_t records = 0;
    for (auto _ : state) {
        search_cand_start[0] = search_cand_end[0] = 0;
        benchmark::DoNotOptimize(generate_candidates(color, 1, depth, move_count - 1, 0, RULES_JAPANESE, 2));
        records += search_cand_end[1] - search_cand_start[1];
    }
    state.counters["candidates"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_generate_candidates)->Args({9, 0})->Args({9, 10})->Args({19, 0})->Args({19, 10})->Unit(benchmark::kMicrosecond);

// The ten root candidates of largest row-0 value.
std::vector<int> best_candidates(int n)
{
    std::vector<int> points;
    for (int p = 0; p < num_points; p++)
        if (point_string[p] == NOSTRING && move_value[0][p] > 0)
            points.push_back(p);
    std::stable_sort(points.begin(), points.end(), [](int a, int b) { return move_value[0][a] > move_value[0][b]; });
    points.resize(std::min<size_t>(points.size(), static_cast<size_t>(n)));
    return points;
}

// One iteration: each of the ten best candidates tried once, the tables cleared first
// as at the start of a move.
void BM_lookahead(benchmark::State& state)
{
    int color = middle_game(static_cast<int>(state.range(0)), 7, 5);
    float depth = depth_arg(state);
    std::vector<int> points = best_candidates(10);
    int64_t nodes = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        hash_tables_clear();
        for (int p : points) {
            int32_t calls = lookahead_calls = 0;
            int32_t e0 = eval_run_count;
            benchmark::DoNotOptimize(
                lookahead_try_move(p, -32767, 0x7FFF, color, 0, RULES_JAPANESE, depth, tick_count() + 600000, 0));
            nodes += lookahead_calls - calls;
            runs += eval_run_count - e0;
        }
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["runs_per_node"] = static_cast<double>(runs) / static_cast<double>(std::max<int64_t>(nodes, 1));
    state.counters["evaluations"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_lookahead)->Args({9, 0})->Args({9, 10})->Args({19, 0})->Args({19, 10})->Unit(benchmark::kMillisecond);

// One knowledge move of the side to move with 7000 ms for one stone (t 5600 ms, hard
// 7000 ms): milliseconds per move, the iterations that counted, the root candidates
// and the evaluation runs of the move.
void BM_generate_move(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(1));
    int color = middle_game(static_cast<int>(state.range(0)), 7, level);
    int64_t iterations = 0, candidates = 0, runs = 0;
    for (auto _ : state) {
        int16_t move = NOSQUARE;
        benchmark::DoNotOptimize(
            generate_move(0, color, 0, RULES_JAPANESE, &move, NOSQUARE, 7000, 1, level, 0, 0, nullptr, 0, 1, 0));
        iterations += choice_iterations;
        candidates += candidate_count;
        runs += eval_run_count;
    }
    auto avg = [](int64_t n) { return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations); };
    state.counters["iterations"] = avg(iterations);
    state.counters["candidates"] = avg(candidates);
    state.counters["eval_runs"] = avg(runs);
}
BENCHMARK(BM_generate_move)
    ->Args({9, 0})->Args({9, 2})->Args({9, 5})->Args({19, 0})->Args({19, 2})->Args({19, 5})
    ->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
