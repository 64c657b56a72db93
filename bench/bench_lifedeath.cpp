// Life-and-death reader benchmarks: the link making and breaking lists of every
// connection record, and the make and break lists of life-source records, on seeded
// 19x19 middle games played through the game path and evaluated at a playing level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/race_memo.h"
#include "bench/bench_positions.h"
#include "bench/work_tally.h"
#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "platform/platform.h"
#include "tactics/tactics.h"

namespace {

// Both lists of every record in use, given back at once; the counter is per record.
void BM_link_moves(benchmark::State& state)
{
    pattern_init();
    joseki_init();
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

// Life-source records for every army, as the army pass would make them: a running
// point, an eye point and running space at each liberty, a link per connection of its
// strings, and a weak neighbour per threatened enemy army next to it. Returns the
// number of records.
int build_life_sources()
{
    life_source_next = 1;
    for (int a = 0; a < MAX_ARMIES; a++)
        list_free(army_life_sources[a]);
    int made = 0;
    for (int a = 0; a < NOARMY; a++) {
        if (army_strings[a] == EOL)
            continue;
        for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c])
            for (int kind : {SOURCE_RUN_POINT, SOURCE_EYE_POINT, SOURCE_RUN_SPACE})
                made += add_life_source(a, kind, list_value[c], 0, 0) != 0;
        cell_list nbrs = EOL;
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
            int s = list_value[c];
            for (uint16_t k = string_conns[s]; k != EOL; k = list_next[k])
                if (conn_string1[list_value[k]] == s)
                    made += add_life_source(a, SOURCE_LINK, list_value[k], 0, 0) != 0;
            for (uint16_t e = string_enemies[s]; e != EOL; e = list_next[e])
                if (string_threat[list_value[e]] != 0 && string_army[list_value[e]] != NOARMY)
                    list_insert_sorted(string_army[list_value[e]], nbrs);
        }
        for (uint16_t n = nbrs; n != EOL; n = list_next[n])
            made += add_life_source(a, SOURCE_WEAK_NEIGHBOUR, list_value[n], 0, 0) != 0;
        list_free(nbrs);
    }
    return made;
}

// Both lists of every record, given back at once; the counter is per record.
void BM_source_moves(benchmark::State& state)
{
    pattern_init();
    joseki_init();
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160, static_cast<int>(state.range(1)));
    build_life_sources();
    int64_t records = 0;
    for (auto _ : state) {
        for (int a = 0; a < NOARMY; a++)
            for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
                cell_list m = source_make_moves(static_cast<uint16_t>(a), list_value[c]);
                cell_list b = source_break_moves(static_cast<uint16_t>(a), list_value[c]);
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
BENCHMARK(BM_source_moves)->ArgsProduct({{1, 2}, {2, 5}})->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The race count, class and value for every ordered pair of neighbouring armies of an
// evaluated 19x19 middle game, with army_nbrs built from the strings' enemies as the
// army pass builds them; the counter is per pair.
void BM_semeai_pairs(benchmark::State& state)
{
    pattern_init();
    joseki_init();
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160, 2);
    for (int a = 0; a < NOARMY; a++)
        list_free(army_nbrs[a]);
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_army[s] == NOARMY)
            continue;
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c])
            if (string_army[list_value[c]] != NOARMY)
                list_insert_sorted(string_army[list_value[c]], army_nbrs[string_army[s]]);
    }
    int64_t pairs = 0;
    for (auto _ : state) {
        for (int a = 0; a < NOARMY; a++)
            for (uint16_t c = army_nbrs[a]; c != EOL; c = list_next[c]) {
                int b = list_value[c];
                int m, M, s2, m2, s3, f, M2;
                benchmark::DoNotOptimize(semeai_count(a, b, m, M, s2, m2, s3, f, M2));
                benchmark::DoNotOptimize(semeai_classify(a, b));
                benchmark::DoNotOptimize(semeai_value(a, b, 0, 0));
                pairs++;
            }
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
    state.counters["per_pair"] =
        benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_semeai_pairs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- Reasons from readings (movegen/ld_reasons.cpp) ----

namespace {

// The save and kill reasons of one tree of 30 first moves of every kind, read and unread,
// at the empty points of an evaluated 19x19 middle game, for the key string of its first
// army; the reasons go to the stand-in, which keeps none. The counter is per tree.
void BM_tree_reasons(benchmark::State& state)
{
    pattern_init();
    joseki_init();
    std::vector<int> empty = evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160, 2);
    int key = NOSTRING;
    for (int a = 0; a < NOARMY && key == NOSTRING; a++)
        if (army_strings[a] != EOL)
            key = army_key_string(army_strings[a]);
    if (key == NOSTRING || empty.size() < 30) {
        state.SkipWithError("no army or too few empty points");
        return;
    }
    string_save_value[key] = 600;
    string_kill_value[key] = 400;
    uint16_t root = ld_new_root();
    for (int i = 0; i < 30; i++) {
        uint16_t c = ld_add_child(root, empty[static_cast<size_t>(i) * empty.size() / 30], 10 + 3 * i);
        if (i % 7 != 6)
            ld_set_result(c, 10 + 3 * i, i % LD_KINDS);
    }
    int64_t trees = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(save_result_reasons(key, root));
        benchmark::DoNotOptimize(kill_result_reasons(key, root));
        trees++;
    }
    ld_free_nodes(root);
    state.counters["per_tree"] =
        benchmark::Counter(static_cast<double>(trees), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_tree_reasons)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- Fight moves and fight targets (lifedeath/fight_moves.cpp) ----
namespace {

// fight_moves of every neighbour against every weak army (first string of class 8 to
// 18) of an evaluated 19x19 middle game, with the weak-neighbour targets of the army;
// the counter is per pair.
void BM_fight_moves(benchmark::State& state)
{
    pattern_init();
    joseki_init();
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160, static_cast<int>(state.range(1)));
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && army_nbrs[a] == EOL)
            army_find_nbrs(a);
    int64_t pairs = 0;
    for (auto _ : state) {
        for (int a = 0; a < NOARMY; a++) {
            int t = army_first_string(a);
            if (t == NOSTRING || string_aliveness[t] < 8 || string_aliveness[t] > 18)
                continue;
            cell_list w = weak_neighbour_armies(a);
            benchmark::DoNotOptimize(w);
            list_free(w);
            for (uint16_t c = army_nbrs[a]; c != EOL; c = list_next[c]) {
                int s = army_first_string(list_value[c]);
                if (s == NOSTRING)
                    continue;
                cell_list l = fight_moves(s, t);
                benchmark::DoNotOptimize(l);
                list_free(l);
                pairs++;
            }
        }
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
    state.counters["per_pair"] =
        benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_fight_moves)->ArgsProduct({{1, 2}, {2, 5}})->Unit(benchmark::kMicrosecond);

} // namespace

// ---- Kill and make-life move lists ------------------------------------------------

namespace {

// kill_moves and live_moves for every weak army (class 8..18) of an evaluated 19x19
// middle game; the counter is per army.
void BM_kill_live_moves(benchmark::State& state)
{
    pattern_init();
    joseki_init();
    evaluated_middle_game(static_cast<unsigned>(state.range(0)), 160, 4);
    std::vector<int> weak;
    for (int a = 0; a < NOARMY; a++) {
        int s = army_first_string(a);
        if (s == NOSTRING || !string_active[s])
            continue;
        int cls = aliveness_class(string_aliveness[s]);
        if (cls > ALIVE_MAX && cls < DEAD_MIN)
            weak.push_back(s);
    }
    int64_t armies = 0;
    for (auto _ : state) {
        for (int s : weak) {
            cell_list k = kill_moves(s);
            cell_list l = live_moves(s);
            benchmark::DoNotOptimize(k);
            benchmark::DoNotOptimize(l);
            list_free(k);
            list_free(l);
            armies++;
        }
    }
    state.counters["weak_armies"] = static_cast<double>(weak.size());
    state.counters["per_army"] =
        benchmark::Counter(static_cast<double>(armies), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_kill_live_moves)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- Best-first search and timed reading (lifedeath/ld_search.cpp, ld_timed.cpp) ----

namespace {

// A seeded 19x19 middle game evaluated at level 5, with its weak armies listed for Black.
int ld_bench_position(unsigned seed)
{
    pattern_init();
    joseki_init();
    evaluated_middle_game(seed, 160, 5);
    return ld_list_weak_armies(BLACK);
}

// A kill and a save reading of every listed army from an empty cache; the counters
// are the positions evaluated (leaf evaluations) and the evaluation runs.
void BM_ld_search(benchmark::State& state)
{
    int n = ld_bench_position(static_cast<unsigned>(state.range(0)));
    std::vector<uint16_t> armies(ld_army_list.begin(), ld_army_list.begin() + n);
    int64_t positions = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        life_cache_clear();
        int before = eval_run_count;
        for (uint16_t s : armies) {
            kill_army_search(s, 100, ld_depth_by_level[5]);
            positions += ld_serial;
            save_army_search(s, 100, ld_depth_by_level[5]);
            positions += ld_serial;
        }
        runs += eval_run_count - before;
    }
    state.counters["armies"] = static_cast<double>(n);
    state.counters["positions"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
    state.counters["eval_runs"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ld_search)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The timed reading at level 5 with the move choice's budget (an eighth of the level's
// positions) and no deadline to speak of, from an empty cache.
void BM_ld_reading_timed(benchmark::State& state)
{
    ld_bench_position(static_cast<unsigned>(state.range(0)));
    int64_t runs = 0;
    tac_memo_hits = 0;
    race_part_hits = 0;
    for (auto _ : state) {
        life_cache_clear();
        eval_run_count = 0;
        ld_reading_timed(BLACK, tick_count() + 1000000000u, ld_budget_by_level[5] / 8);
        runs += eval_run_count;
    }
    state.counters["eval_runs"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
    state.counters["memo_hits"] = static_cast<double>(tac_memo_hits) / static_cast<double>(std::max<int64_t>(runs, 1));
    state.counters["part_hits"] = static_cast<double>(race_part_hits) / static_cast<double>(std::max<int64_t>(runs, 1));
}
BENCHMARK(BM_ld_reading_timed)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One timed reading as in BM_ld_reading_timed with the repeated work counted per
// evaluation run (bench/work_tally.h); the counting makes it slow.
void BM_ld_reading_repeated_work(benchmark::State& state)
{
    ld_bench_position(static_cast<unsigned>(state.range(0)));
    work_tally tally;
    for (auto _ : state) {
        life_cache_clear();
        eval_run_count = 0;
        work_tally_start(tally);
        ld_reading_timed(BLACK, tick_count() + 1000000000u, ld_budget_by_level[5] / 8);
        work_tally_stop();
    }
    tally.report(state);
}
BENCHMARK(BM_ld_reading_repeated_work)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
