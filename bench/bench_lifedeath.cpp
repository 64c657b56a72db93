// Life-and-death reader benchmarks: the link making and breaking lists of every
// connection record of seeded 19x19 middle games played through the game path and
// evaluated at a playing level.
#include <benchmark/benchmark.h>

#include <random>

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/patterns.h"

namespace {

// A random game of `moves` game-path moves on 19x19 at the level, evaluated as it goes.
void evaluated_middle_game(unsigned seed, int moves, int level)
{
    pattern_init();
    joseki_init();
    std::mt19937 rng(seed);
    new_game(19, 325, 1, 1000);
    set_level(level);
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
}

// Both lists of every record in use, given back at once; the counter is per record.
void BM_link_moves(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160, static_cast<int>(state.range(1)));
    int64_t records = 0;
    for (auto _ : state) {
        for (int c = 0; c < MAX_CONNS; c++) {
            if (!conn_in_use(c))
                continue;
            uint16_t army = string_army[conn_string1[c]];
            cell_list m = make_link_moves(army, static_cast<uint16_t>(c));
            cell_list b = break_link_moves(army, static_cast<uint16_t>(c));
            benchmark::DoNotOptimize(m);
            benchmark::DoNotOptimize(b);
            list_free(m);
            list_free(b);
            records++;
        }
    }
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    state.counters["per_record"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_link_moves)->ArgsProduct({{1, 2}, {2, 5}})->Unit(benchmark::kMicrosecond);

} // namespace
