// Pattern benchmarks on random 19x19 middle-game positions: the incremental match
// update around one game move and its take-back, the connection and reply matchers, the
// pattern move reasons of one generation and the urgent replies to a contact move.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "board/levels.h"
#include "movegen/movegen.h"
#include "movegen/patterns/pattern_compiler.h"
#include "movegen/reasons.h"
#include "engine/engine.h"

namespace {

// A random game of `moves` game moves on 19x19 with the pattern hooks; returns the
// empty points left.
// A random 19x19 game of the given moves under the pattern database in use.
std::vector<int> random_game(unsigned seed, int moves)
{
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

// random_game under the built-in database.
std::vector<int> middle_game(unsigned seed, int moves)
{
    joseki_init();
    pattern_init();
    return random_game(seed, moves);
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

// The pattern move reasons of one generation for Black on the game on the board,
// evaluated at level range(1), layer 0 set up afresh outside the timing.
void time_pattern_reasons(benchmark::State& state)
{
    set_level(static_cast<int>(state.range(1)));
    run_eval_passes(DIRTY_FULL);
    int score = assess_position(BLACK, 0, 0);
    int matches = 0;
    for (int p = 0; p < num_points; p++)
        matches += list_length(point_matches[p]);
    for (auto _ : state) {
        state.PauseTiming();
        init_move_reasons(0, score);
        state.ResumeTiming();
        pattern_reasons(BLACK, score);
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["reasons"] = static_cast<double>(reason_count);
}

// The pattern move reasons on an evaluated middle game (seed, level).
void BM_pattern_reasons(benchmark::State& state)
{
    middle_game(static_cast<unsigned>(state.range(0)), 160);
    time_pattern_reasons(state);
}
BENCHMARK(BM_pattern_reasons)->Args({1, 5})->Args({2, 5})->Args({1, 2})->Unit(benchmark::kMicrosecond);

// A dense board-wide database for the load the reasons meet with full content: one
// record per reason class (each of its class's kind, shape moves of kind 7), each an O stone beside an X stone with both sides' moves on
// the empty points below them, so that nearly every contact of the two colours holds
// matches of all six classes.
std::string dense_records()
{
    const char* conds[6] = {"", "cond 0,0 army1\ncond 1,0 army2\n", "cond 0,0 army1 point1\n",
                            "cond 0,0 army1\n", "", ""};
    std::string text;
    for (int cls = 0; cls < 6; cls++)
        text += "pattern dense-" + std::to_string(cls) + "\nkind " + std::to_string(cls == 0 ? 7 : cls) +
                "\nclass " + std::to_string(cls) +
                "\ndiagram\n  O X .\n  a b .\n" + conds[cls] + "moves\n  X a p3\n  O b p5\n  X b p10\n  O a p2\n\n";
    return text + "pattern fallback\nkind 10\nclass 1\ndiagram\n  ? ? ? ? ? ? ?\n  ? ? ? ? ? ? ?\n"
                  "  ? ? ? O ? ? ?\n  ? ? ? q ? ? ?\n  ? ? ? O ? ? ?\nmoves\n  X q p1\n  O q p1\n";
}

// pattern_reasons as above on the dense database (seed, level).
void BM_pattern_reasons_dense(benchmark::State& state)
{
    static pattern_compiler::database db;
    if (db.record_count == 0 && !pattern_compiler::compile({{"dense.txt", dense_records()}}, db).empty()) {
        state.SkipWithError("the dense records do not compile");
        return;
    }
    pattern_use_database({db.records.data(), db.moves.data(), db.chains.data(), db.index.data(),
                          db.start_general.data(), db.start_edge.data(), db.start_corner.data(),
                          static_cast<uint16_t>(db.record_count), static_cast<uint16_t>(db.move_count),
                          static_cast<uint16_t>(db.chain_count)});
    // middle_game points the engine at the built-in database; play the game under the
    // dense one instead.
    joseki_init();
    random_game(static_cast<unsigned>(state.range(0)), 160);
    time_pattern_reasons(state);
    pattern_init();
}
BENCHMARK(BM_pattern_reasons_dense)->Args({1, 5})->Args({2, 5})->Args({1, 2})->Unit(benchmark::kMicrosecond);

// The urgent replies after White's contact move (the k-th legal one found of the empty
// points next to a black stone) on an evaluated middle game, at level (level, k).
void BM_urgent_replies(benchmark::State& state)
{
    middle_game(1, 160);
    set_level(static_cast<int>(state.range(0)));
    std::mt19937 rng(3);
    for (int tries = 0, found = 0; tries < 1000; tries++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || point_color_nbrs[2 * p + BLACK] == 0 || found++ < state.range(1))
            continue;
        if (try_move(p, WHITE, 0, nullptr, 0) == TRY_MOVE_PLAYED)
            break;
    }
    run_eval_passes(DIRTY_FULL);
    assess_position(BLACK, 0, 0);
    int length = 0;
    for (auto _ : state) {
        cell_list replies = urgent_replies(1.0f, 0);
        length = list_length(replies);
        list_free(replies);
    }
    state.counters["replies"] = static_cast<double>(length);
    state.counters["class"] = string_aliveness[point_string[move_point[move_count - 1]]];
}
BENCHMARK(BM_urgent_replies)
    ->ArgsProduct({{2, 5}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
