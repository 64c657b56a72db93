// Pattern benchmarks on random 19x19 middle-game positions: the incremental match
// update around one game move and its take-back, and the connection and reply matchers.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_positions.h"
#include "board/board.h"
#include "movegen/movegen.h"
#include "engine/engine.h"

namespace {

// A random game of `moves` game moves on 19x19 with the pattern hooks; returns the
// empty points left.
std::vector<int> middle_game(unsigned seed, int moves)
{
    joseki_init();
    pattern_init();
    new_game(19, 325, 1, 1000);
    std::mt19937 rng(seed);
    int color = BLACK;
    for (int played = 0, tries = 0; played < moves && tries < 10 * moves; tries++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] == NOSTRING && try_move(p, color, 0, nullptr, 0) == TRY_MOVE_PLAYED) {
            color = 1 - color;
            played++;
        }
    }
    return empty_points();
}

// The pattern hooks of one game move and of its take-back, around place_stone and
// take_back_move, at each empty point in turn.
void BM_pattern_update_per_move(benchmark::State& state)
{
    std::vector<int> empty = middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        int p = empty[i];
        update_pattern_matches(p, color);
        if (place_stone(p, color, 1) == PLACE_LEGAL) {
            rescan_patterns_for_move(move_count - 1, 1);
            take_back_move();
            rescan_patterns_for_move(move_count, 0);
        } else {
            take_back_move();
        }
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_pattern_update_per_move)->Arg(1)->Arg(2);

// The same moves without the pattern hooks, for the difference.
void BM_pattern_place_without_hooks(benchmark::State& state)
{
    std::vector<int> empty = middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        benchmark::DoNotOptimize(place_stone(empty[i], color, 1));
        take_back_move();
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_pattern_place_without_hooks)->Arg(1)->Arg(2);

// Connection shapes at every straight shared liberty of the position (an empty point
// between two stones of one colour in a line), both colours, in turn.
void BM_best_pattern_match_at(benchmark::State& state)
{
    middle_game(static_cast<unsigned>(state.range(0)), 200);
    set_level(static_cast<int>(state.range(1)));
    struct gap {
        int point;
        int color;
    };
    std::vector<gap> gaps;
    int s = board_size;
    for (int p = 0; p < num_points; p++) {
        if (point_string[p] != NOSTRING)
            continue;
        int x = point_x[p], y = point_y[p];
        for (int c = BLACK; c <= WHITE; c++) {
            auto is = [&](int q) { return string_color[point_string[q]] == c; };
            bool vertical = y > 0 && y < s - 1 && is(p - s) && is(p + s) && point_string[p - s] != point_string[p + s];
            bool horizontal = x > 0 && x < s - 1 && is(p - 1) && is(p + 1) && point_string[p - 1] != point_string[p + 1];
            if (vertical || horizontal)
                gaps.push_back({p, c});
        }
    }
    if (gaps.empty()) {
        state.SkipWithError("no straight shared liberty");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        int orientation = 0;
        benchmark::DoNotOptimize(
            best_pattern_match_at(PATTERN_KIND_CONNECTION, gaps[i].point, gaps[i].color, NOSTRING, orientation, 0));
        if (++i == gaps.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["gaps"] = static_cast<double>(gaps.size());
}
BENCHMARK(BM_best_pattern_match_at)->Args({1, 2})->Args({1, 5})->Args({2, 5});

// Reply shapes around every stone of the position, for the side that did not play it.
void BM_match_patterns_at(benchmark::State& state)
{
    middle_game(static_cast<unsigned>(state.range(0)), 160);
    std::vector<int> stones;
    for (int p = 0; p < num_points; p++)
        if (point_string[p] != NOSTRING)
            stones.push_back(p);
    size_t i = 0;
    for (auto _ : state) {
        int p = stones[i];
        int us = 1 - string_color[point_string[p]];
        cell_list replies = match_patterns_at(PATTERN_KIND_REPLY, p, 1 - us, us);
        list_free(replies);
        if (++i == stones.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_match_patterns_at)->Arg(1)->Arg(2);

} // namespace
