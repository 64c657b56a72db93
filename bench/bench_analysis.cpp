// Analysis benchmarks: bringing the evaluation up to date after one game move and after
// its take-back, on seeded 19x19 middle-game positions played through the game path;
// and the two passes that recompute the whole board on every run, the distance map and
// influence with territory, alone on those positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/eye_stone_memo.h"
#include "analysis/probe_memo.h"
#include "analysis/race_memo.h"
#include "analysis/spare_memo.h"
#include "bench/bench_positions.h"
#include "bench/work_tally.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "mcsearch/mcsearch.h"
#include "tactics/tactics.h"
#include "engine/engine.h"

namespace {

// One move at each empty point in turn, evaluated, then taken back and evaluated.
void BM_eval_after_move(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    int64_t evaluations = 0;
    tac_memo_hits = 0;
    tac_memo_order_misses = 0;
    tac_keep_hits = 0;
    race_memo_hits = 0;
    race_part_hits = 0;
    eye_probe_hits = 0;
    int64_t stone_hits = eye_stone_hits;
    int64_t spare_hits = spare_memo_hits;
    int64_t reads_before = tac_read_calls;
    int64_t replayed_before = race_part_reads;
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
    state.counters["memo_hits"] = static_cast<double>(tac_memo_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    // Reads asked again that missed only because a list order they read had changed.
    state.counters["memo_order_misses"] =
        static_cast<double>(tac_memo_order_misses) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    // Reads answered by a read kept on an earlier position.
    state.counters["keep_hits"] = static_cast<double>(tac_keep_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    state.counters["race_hits"] = static_cast<double>(race_memo_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    state.counters["part_hits"] = static_cast<double>(race_part_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    state.counters["probe_hits"] = static_cast<double>(eye_probe_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    state.counters["stone_hits"] =
        static_cast<double>(eye_stone_hits - stone_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    state.counters["spare_hits"] =
        static_cast<double>(spare_memo_hits - spare_hits) / static_cast<double>(std::max<int64_t>(evaluations, 1));
    // Reads that no memo answered and no kept read: the ones that searched.
    int64_t replayed = race_part_reads - replayed_before;
    state.counters["reads_searched"] =
        static_cast<double>(tac_read_calls - reads_before - tac_memo_hits - tac_keep_hits - replayed) /
                                       static_cast<double>(std::max<int64_t>(evaluations, 1));
}
BENCHMARK(BM_eval_after_move)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The loop of BM_eval_after_move with the repeated work counted (bench/work_tally.h),
// per evaluation: the calls of each reader and how many of them ask a question asked
// before with the same inputs, in the same evaluation or an earlier one; the race
// pairs; the armies the army pass rebuilds and those whose surroundings changed. The
// counting makes it slow: the time is not the evaluation's.
void BM_eval_repeated_work(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    work_tally tally;
    work_tally_start(tally);
    tac_memo_hits = 0;
    int64_t stone_hits = eye_stone_hits;
    for (auto _ : state) {
        if (place_stone(empty[i], color, 1) == PLACE_LEGAL)
            run_eval_passes(0);
        take_back_move();
        run_eval_passes(0);
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
    work_tally_stop();
    tally.report(state);
    state.counters["memo_hits"] = static_cast<double>(tac_memo_hits) / static_cast<double>(std::max<int64_t>(tally.evaluations, 1));
    state.counters["stone_memo_hits"] =
        static_cast<double>(eye_stone_hits - stone_hits) / static_cast<double>(std::max<int64_t>(tally.evaluations, 1));
}
BENCHMARK(BM_eval_repeated_work)->Arg(1)->Arg(2)->Arg(3)->Iterations(30)->Unit(benchmark::kMillisecond);

// A full run of the passes over the position (what set_level asks for).
void BM_eval_full(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    for (auto _ : state)
        run_eval_passes(DIRTY_FULL);
}
BENCHMARK(BM_eval_full)->Arg(1)->Unit(benchmark::kMicrosecond);

// Until the army pass classes the strings, they are new or undecided and spread
// nothing: give every string that is not CAPTURED a class drawn from a seeded mix (most
// alive, some unsettled, weak or dead) and its base life, as the army pass would.
void give_strings_status(unsigned seed)
{
    static constexpr uint8_t classes[] = {1, 1, 1, 2, 6, 8, 10, 12, 16, 18, 20, 22};
    std::mt19937 rng(seed);
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_aliveness[s] == CAPTURED)
            continue;
        uint8_t cls = classes[rng() % std::size(classes)];
        string_aliveness[s] = cls;
        string_mean_life[s] = static_cast<int8_t>(life_base_by_class[cls]);
    }
}

// The third pass alone, on the evaluated position.
void BM_pass_distance_map(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        update_distance_map();
        // The eye pass drains these points; here nobody does.
        list_free(eye_dirty_points);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_pass_distance_map)->ArgsProduct({{1, 2}, {80, 160, 240}})->Unit(benchmark::kMicrosecond);

// The tenth pass alone: the influence of every string, the territory of every point;
// at level 4 (reach 9) and 5 (reach 10, the longest), the strings given a status.
void BM_pass_influence(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), static_cast<int>(state.range(1)));
    play_level = static_cast<int>(state.range(2));
    build_level_tables();
    give_strings_status(static_cast<unsigned>(state.range(0)));
    update_point_owners();
    for (auto _ : state) {
        update_influence(EOL);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_pass_influence)->ArgsProduct({{1, 2}, {80, 160, 240}, {4, 5}})->Unit(benchmark::kMicrosecond);

// The two together at level 4, as every evaluation runs them, the strings given a status.
void BM_passes_3_and_10(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    give_strings_status(static_cast<unsigned>(state.range(0)));
    update_point_owners();
    for (auto _ : state) {
        update_distance_map();
        list_free(eye_dirty_points);
        update_influence(EOL);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_passes_3_and_10)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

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

// The passes before the edge pass, and before the eye pass, in the driver's order and
// mode.
void passes_before_edges(int mode)
{
    pass_dirty(mode);
    pass_tactics(mode);
    update_distance_map();
    update_connections(mode);
    pass_rebuild_armies();
}
void passes_before_eyes(int mode)
{
    passes_before_edges(mode);
    update_edges();
}

// The eye pass alone after one move at each empty point in turn: the earlier passes run
// untimed, then the timed pass rebuilds the records the move touched; the move is
// taken back with the evaluation brought up to date untimed.
void BM_update_eyes(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        state.PauseTiming();
        bool played = place_stone(empty[i], color, 1) == PLACE_LEGAL;
        if (played)
            passes_before_eyes(0);
        state.ResumeTiming();
        if (played)
            update_eyes();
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
BENCHMARK(BM_update_eyes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The eye pass in a full run: every point of the board queued and every record remade.
void BM_update_eyes_full(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    for (auto _ : state) {
        state.PauseTiming();
        passes_before_eyes(DIRTY_FULL);
        state.ResumeTiming();
        update_eyes();
        state.PauseTiming();
        pass_armies();
        update_point_owners();
        update_influence(EOL);
        changed_count = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_update_eyes_full)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The edge pass alone after a move: at each empty point in turn (argument 0), or only
// at points more than seven lines from every side (argument 1), the earlier passes run
// untimed, then the pass, timed by the clock around it alone, rescans what the move
// changed; the move is taken back with the evaluation brought up to date untimed.
void BM_update_edges_after_move(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(1, 160);
    if (state.range(0) == 1) {
        std::vector<int> middle;
        for (int p : empty)
            if (point_edge[p] > 8)
                middle.push_back(p);
        empty = middle;
    }
    if (empty.empty()) {
        state.SkipWithError("no point to play");
        return;
    }
    size_t i = 0;
    int color = BLACK;
    for (auto _ : state) {
        bool played = place_stone(empty[i], color, 1) == PLACE_LEGAL;
        double seconds = 0;
        if (played) {
            list_free(army_change_list);
            passes_before_edges(0);
            auto start = std::chrono::steady_clock::now();
            update_edges();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        take_back_move();
        run_eval_passes(0);
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
}
BENCHMARK(BM_update_edges_after_move)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The edge pass over the whole band of the evaluated position, and over a box around
// the centre point alone, which touches no side; the points it queues for the eye pass
// are given back in the loop.
void BM_update_edges_box(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    bool full = state.range(1) == 0;
    int16_t lo = full ? 0 : 9;
    int16_t hi = full ? static_cast<int16_t>(board_size - 1) : 9;
    for (auto _ : state) {
        dirty_xmin = dirty_ymin = lo;
        dirty_xmax = dirty_ymax = hi;
        update_edges();
        list_free(eye_dirty_points);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_update_edges_box)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// ---- Line, corridor and bend eyes --------------------------------------------------------

// eval_eye on a spare record at every empty point of an evaluated 19x19 middle game that
// starts a line (one empty neighbour with two) or a corridor (two empty neighbours beside
// an own stone), the record given back after each; the shapes as a counter.
void BM_eval_line_and_corridor_eyes(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    std::vector<int> starts;
    for (int p = 0; p < num_points; p++) {
        if (point_string[p] != NOSTRING || !eye_candidate(p, NOSTRING))
            continue;
        int empties = point_empty_nbrs[p];
        bool line = empties == 1 && point_empty_nbrs[list_value[point_empty_list[p]]] == 2;
        bool corridor = empties == 2 && point_color_nbrs[2 * p] + point_color_nbrs[2 * p + 1] > 0;
        if (line || corridor)
            starts.push_back(p);
    }
    for (auto _ : state) {
        for (int p : starts) {
            int e = list_pop_front(eye_free);
            eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, eye_read_libs_by_level[play_level]);
            free_eye_record(e);
        }
    }
    state.counters["shapes"] = static_cast<double>(starts.size());
}
BENCHMARK(BM_eval_line_and_corridor_eyes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- Eye space by size, two-point and dead-end eyes ------------------------------------

// The start points of the evaluated position whose records come out of the given type
// (EYE_SPACE, EYE_TWO_POINT or EYE_DEAD_END), found once untimed.
std::vector<int> eye_starts_of_type(int type)
{
    std::vector<int> out;
    for (int p = 0; p < num_points; p++) {
        if (!eye_candidate(p, point_string[p]))
            continue;
        int e = list_pop_front(eye_free);
        eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, eye_read_libs_by_level[play_level]);
        if (eye_type[e] == type)
            out.push_back(p);
        free_eye_record(e);
    }
    return out;
}

// One eval_eye of each start point whose record the evaluator of that type values, on
// seeded 19x19 middle-game positions (80 and 160 moves), on a spare record given back
// after each; records per second as the rate.
void BM_eval_eye_by_type(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(1)), static_cast<int>(state.range(2)));
    std::vector<int> starts = eye_starts_of_type(static_cast<int>(state.range(0)));
    if (starts.empty()) {
        state.SkipWithError("no record of that type");
        return;
    }
    size_t i = 0;
    int64_t records = 0;
    for (auto _ : state) {
        int e = list_pop_front(eye_free);
        eval_eye(starts[i], e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, eye_read_libs_by_level[play_level]);
        free_eye_record(e);
        records++;
        if (++i == starts.size())
            i = 0;
    }
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    state.counters["starts"] = static_cast<double>(starts.size());
}
BENCHMARK(BM_eval_eye_by_type)
    ->ArgsProduct({{EYE_SPACE, EYE_DEAD_END}, {1, 2}, {80, 160}})
    ->Unit(benchmark::kMicrosecond);

// Random positions hold few two-point eyes: one inside a Black ring on an empty 19x19
// board (argument 0), and the same ring with White stones near q's side (argument 1).
void BM_eval_two_point_eye(benchmark::State& state)
{
    new_game(19, 325, 1, 1000);
    play_level = 4;
    build_level_tables();
    auto at = [](int x, int y) { return y * board_size + x; };
    for (int x = 8; x <= 11; x++) {
        (void)place_stone(at(x, 8), BLACK, 1);
        (void)place_stone(at(x, 10), BLACK, 1);
    }
    (void)place_stone(at(8, 9), BLACK, 1);
    (void)place_stone(at(11, 9), BLACK, 1);
    if (state.range(0) == 1) {
        (void)place_stone(at(12, 9), BLACK, 1);
        (void)place_stone(at(11, 11), BLACK, 1);
        (void)place_stone(at(12, 7), WHITE, 1);
        (void)place_stone(at(11, 7), WHITE, 1);
    }
    run_eval_passes(DIRTY_FULL);
    int p = at(9, 9);
    int q = at(10, 9);
    for (auto _ : state) {
        int e = list_pop_front(eye_free);
        eval_two_point_eye(p, q, BLACK, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1,
                           eye_read_libs_by_level[play_level]);
        free_eye_record(e);
    }
}
BENCHMARK(BM_eval_two_point_eye)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Single-point, captured-stone and capture eyes -----------------------------------

// Gives record e's lists and registrations back, keeping the record for the next call.
void clear_eye_record(int e)
{
    list_free(eye_points[e]);
    list_free(eye_vital_points[e]);
    drop_dependencies(static_cast<uint16_t>(RESULT_EYE_BASE + e));
}

// eval_single_point_eye at every empty point without empty neighbours of an evaluated
// 19x19 middle game, owner the colour next to it, the save reads included (mode 1).
void BM_single_point_eyes(benchmark::State& state)
{
    std::vector<int> empty = evaluated_middle_game(static_cast<unsigned>(state.range(0)), 240);
    std::vector<int> points;
    for (int p : empty)
        if (point_empty_nbrs[p] == 0)
            points.push_back(p);
    int e = list_pop_front(eye_free);
    uint16_t d = static_cast<uint16_t>(RESULT_EYE_BASE + e);
    for (auto _ : state)
        for (int p : points) {
            int c = point_color_nbrs[2 * p + BLACK] > 0 ? BLACK : WHITE;
            eval_single_point_eye(p, c, e, d, 1, eye_read_libs_by_level[play_level]);
            clear_eye_record(e);
        }
    state.counters["points"] = static_cast<double>(points.size());
    list_push_front(static_cast<uint16_t>(e), eye_free);
}
BENCHMARK(BM_single_point_eyes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// eval_capture_eye on every threatened string that is not CAPTURED, and
// eval_between_armies_eye on every CAPTURED one, of an evaluated middle game.
void BM_capture_eyes(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 240);
    bool captured_ones = state.range(1) == 1;
    std::vector<int> strings;
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && string_first_stone[s] >= 0 &&
            (captured_ones ? string_aliveness[s] == CAPTURED
                           : string_threat[s] != 0 && string_aliveness[s] != CAPTURED))
            strings.push_back(s);
    int e = list_pop_front(eye_free);
    uint16_t d = static_cast<uint16_t>(RESULT_EYE_BASE + e);
    int lim = eye_read_libs_by_level[play_level];
    for (auto _ : state)
        for (int s : strings) {
            int p = move_point[string_first_stone[s]];
            if (captured_ones)
                eval_between_armies_eye(p, s, 1 - string_color[s], e, d, lim);
            else
                eval_capture_eye(p, s, 1 - string_color[s], e, d, lim);
            clear_eye_record(e);
        }
    state.counters["strings"] = static_cast<double>(strings.size());
    list_push_front(static_cast<uint16_t>(e), eye_free);
}
BENCHMARK(BM_capture_eyes)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// army_nakade_shape of every army of an evaluated middle game.
void BM_army_nakade_shape(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 240);
    std::vector<int> armies;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL)
            armies.push_back(a);
    for (auto _ : state) {
        int ones = 0;
        for (int a : armies)
            ones += army_nakade_shape(a);
        benchmark::DoNotOptimize(ones);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
}
BENCHMARK(BM_army_nakade_shape)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- Army pass ----------------------------------------------------------------------

// The army pass forced on an evaluated 19x19 middle game of 160 moves: every army's life
// data cleared and rebuilt, with the neighbour lists built again on demand.
void BM_pass_armies(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    int armies = 0;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL)
            armies++;
    for (auto _ : state)
        pass_armies();
    state.counters["armies"] = static_cast<double>(armies);
}
BENCHMARK(BM_pass_armies)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// ---- Running room ---------------------------------------------------------------------

// The run lists of every army of an evaluated 19x19 middle game of 160 moves, emptied
// and rebuilt each iteration, as the army pass rebuilds them.
void BM_army_build_run_lists(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    std::vector<int> armies;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && army_libs[a] != EOL)
            armies.push_back(a);
    int total = 0;
    for (auto _ : state) {
        total = 0;
        for (int a : armies) {
            for (cell_list& l : army_run_lists[a])
                list_free(l);
            army_run_value[a] = 0;
            army_build_run_lists(a);
            total += army_run_value[a];
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["run_value"] = static_cast<double>(total);
}
BENCHMARK(BM_army_build_run_lists)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// ---- Life evaluation ------------------------------------------------------------------

// army_life_eval of every army the army pass left with life sources, on an evaluated
// 19x19 middle game of 200 moves (random play leaves many weak groups): each source's
// make and break moves built and the four sweeps run, as army_life_by_eyes runs them.
void BM_army_life_eval(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 200);
    std::vector<int> armies;
    int sources = 0;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && army_life_sources[a] != EOL) {
            armies.push_back(a);
            sources += list_length(army_life_sources[a]);
        }
    int total = 0;
    for (auto _ : state) {
        total = 0;
        for (int a : armies) {
            life_eval_result r;
            total += army_life_eval(a, r);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["sources"] = static_cast<double>(sources);
}
BENCHMARK(BM_army_life_eval)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// ---- Links as life sources --------------------------------------------------------------

// The link sources of every army of an evaluated 19x19 middle game of 160 moves, built
// again from empty source lists each iteration; with the second argument 1 also the
// weak-neighbour sources and the two revisions the army pass makes (the weak-neighbour
// upgrade and the link-running amounts).
void BM_army_link_sources(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    bool revisions = state.range(1) != 0;
    std::vector<int> armies;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && string_aliveness[army_first_string(a)] != CAPTURED) {
            armies.push_back(a);
            army_nbrs_of(a);
        }
    int records = 0;
    for (auto _ : state) {
        life_source_next = 1;
        for (int a : armies)
            list_free(army_life_sources[a]);
        for (int a : armies) {
            if (revisions)
                army_weak_nbr_sources(a);
            army_link_sources(a);
            if (revisions) {
                army_upgrade_weak_nbr_sources(a);
                army_link_run_sources(a);
            }
        }
        records = life_source_next - 1;
        benchmark::DoNotOptimize(records);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_army_link_sources)->ArgsProduct({{1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// ---- Eye-move reading ---------------------------------------------------------------

// The owner's stone tried at every vital point of every army of an evaluated 19x19
// middle game of 160 moves; the records each iteration adds are given back after it.
void BM_army_read_eye_moves(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    std::vector<int> armies;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && army_eyes[a] != EOL)
            armies.push_back(a);
    uint16_t start = life_source_next;
    int32_t nodes = 0;
    int records = 0;
    for (auto _ : state) {
        int32_t before = node_counter;
        for (int a : armies) {
            uint16_t first = life_source_next;
            army_read_eye_moves(a);
            for (int id = first; id < life_source_next; id++)
                list_pop_front(army_life_sources[a]);
        }
        nodes = node_counter - before;
        records = life_source_next - start;
        life_source_next = start;
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["records"] = static_cast<double>(records);
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_army_read_eye_moves)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// ---- Edge running and run space ---------------------------------------------------------

// The run points and the run-space records of every army of an evaluated 19x19 middle
// game of 160 moves, each army's life sources emptied and rebuilt each iteration.
void BM_edge_run_sources(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160);
    std::vector<int> armies;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && army_libs[a] != EOL)
            armies.push_back(a);
    int records = 0;
    for (auto _ : state) {
        life_source_next = 1;
        for (int a : armies) {
            list_free(army_life_sources[a]);
            army_edge_run_points(a);
            army_run_space_sources(a);
        }
        records = life_source_next - 1;
        benchmark::DoNotOptimize(records);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_edge_run_sources)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// ---- Ko points, fights and final status -----------------------------------------------

// The armies an evaluated 19x19 middle game of 160 moves leaves to the final status:
// every army whose class the pass gave from 6 to 22.
std::vector<int> final_status_armies(unsigned seed)
{
    evaluated_middle_game(seed, 160);
    std::vector<int> armies;
    for (int a = 0; a < NOARMY; a++) {
        int s = army_first_string_checked(a);
        if (s != NOSTRING && string_active[s] && string_aliveness[s] >= 6 && string_aliveness[s] <= 22)
            armies.push_back(a);
    }
    return armies;
}

// army_fight_status of each such army.
void BM_army_fight_status(benchmark::State& state)
{
    std::vector<int> armies = final_status_armies(static_cast<unsigned>(state.range(0)));
    int fights = 0;
    for (auto _ : state) {
        fights = 0;
        for (int a : armies) {
            int value = 0, second = 0, ce = 0, cem = 0;
            fights += army_fight_status(a, value, second, ce, cem) != 0;
        }
        benchmark::DoNotOptimize(fights);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["fights"] = static_cast<double>(fights);
}
BENCHMARK(BM_army_fight_status)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// army_final_status of each such army (each keeps a class of 6 or more, so every
// iteration decides them all again).
void BM_army_final_status(benchmark::State& state)
{
    std::vector<int> armies = final_status_armies(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        for (int a : armies)
            army_final_status(a);
        benchmark::DoNotOptimize(life_total);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
}
BENCHMARK(BM_army_final_status)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// ---- Final score -------------------------------------------------------------------------

// score_game after the last move of a 300-move 19x19 game played at level 4: the switch
// to level 5 with its full run, the readings of the armies in doubt (the cache of
// readings emptied first, as the game left it), the scoring influence and the count of
// every point.
void BM_score_game(benchmark::State& state)
{
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 300);
    score_map status{};
    score_map dead{};
    int score = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play_level = 4;
        build_level_tables();
        life_cache_clear();
        state.ResumeTiming();
        score = score_game(RULES_JAPANESE, 0, -1, status, dead);
        benchmark::DoNotOptimize(score);
    }
    state.counters["score"] = score;
}
BENCHMARK(BM_score_game)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
