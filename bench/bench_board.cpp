// Board benchmarks: reading-path make and undo, and game-path place and take back, on
// random 19x19 middle-game positions.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_positions.h"
#include "board/board.h"
#include "engine/engine.h"

namespace {

// A random reading-path middle game; returns the empty points left.
std::vector<int> middle_game(unsigned seed, int moves)
{
    reading_middle_game(seed, moves);
    return empty_points();
}

// One make and its undo at each empty point of the position in turn, both colours.
void BM_make_undo(benchmark::State& state)
{
    std::vector<int> empty = middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        int m = move_count;
        move_point[m] = static_cast<int16_t>(empty[i]);
        move_color[m] = static_cast<int8_t>(color);
        benchmark::DoNotOptimize(make_move_update(m));
        undo_move_update(m);
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_make_undo)->Arg(1)->Arg(2)->Arg(3);

// A line of six moves made and then taken back, as a reader's search does.
void BM_make_undo_line(benchmark::State& state)
{
    std::vector<int> empty = middle_game(static_cast<unsigned>(state.range(0)), 160);
    std::mt19937 rng(99);
    std::vector<int> lines;
    for (int k = 0; k < 4096; k++)
        lines.push_back(empty[rng() % empty.size()]);
    constexpr int depth = 6;
    size_t i = 0;
    int64_t pairs = 0;
    for (auto _ : state) {
        int base = move_count;
        int played = 0;
        for (int d = 0; d < depth; d++) {
            int p = lines[(i + d) % lines.size()];
            if (point_string[p] != NOSTRING)
                continue;
            int m = move_count;
            move_point[m] = static_cast<int16_t>(p);
            move_color[m] = static_cast<int8_t>((base + d) & 1);
            benchmark::DoNotOptimize(make_move_update(m));
            move_count = m + 1;
            played++;
        }
        while (move_count > base) {
            move_count--;
            undo_move_update(move_count);
        }
        i += depth;
        pairs += played;
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_make_undo_line)->Arg(1)->Arg(2);

// Plays a random game of `moves` game-path moves on 19x19; returns the empty points left.
std::vector<int> game_middle_game(unsigned seed, int moves)
{
    std::mt19937 rng(seed);
    new_game(19, 325, 1, 1000);
    int color = BLACK;
    for (int i = 0; i < moves; i++) {
        int p;
        do
            p = static_cast<int>(rng() % num_points);
        while (point_string[p] != NOSTRING || p == ko_point);
        if (place_stone(p, color, 1) == PLACE_LEGAL)
            color = 1 - color;
        else
            take_back_move();
    }
    return empty_points();
}

// One game-path place and its take back at each empty point of the position in turn,
// both colours.
void BM_place_take_back(benchmark::State& state)
{
    std::vector<int> empty = game_middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        benchmark::DoNotOptimize(place_stone(empty[i], color, 1));
        take_back_move();
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
        // The move and its take-back append to the changed points and queue connection
        // records and army rebuilds, which the evaluation would drain.
        changed_count = 0;
        list_free(conn_dirty_list);
        list_free(army_rebuild_points);
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_place_take_back)->Arg(1)->Arg(2)->Arg(3);

} // namespace
