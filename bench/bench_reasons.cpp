// Move reason benchmarks on seeded 19x19 middle games played through the game path and
// evaluated at level 4: the layer-0 set-up (army values refreshed for every army, the
// previous generation's records given back, the snapshot), one add_move_reason, and the
// static value of a played point holding ten reasons; and the reason pipeline, whole
// and light.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

struct reason_call {
    int16_t point;
    int32_t code;
    int32_t value;
    int32_t target;
    int32_t bonus;
};

// Reasons as the generators give them: a code of the table, the empty points of the
// board, army kinds aimed at stones, pattern kinds at match numbers.
std::vector<reason_call> reason_mix(unsigned seed, int n)
{
    std::mt19937 rng(seed);
    std::vector<int> empty = empty_points();
    std::vector<int> stones;
    for (int p = 0; p < num_points; p++)
        if (point_string[p] != NOSTRING)
            stones.push_back(p);
    std::vector<reason_call> calls;
    for (int i = 0; i < n; i++) {
        int code = static_cast<int>(rng() % REASON_CODES);
        uint16_t flags = reason_table[code].flags;
        int target = NOSQUARE;
        if (flags & REASON_PATTERN)
            target = 1 + static_cast<int>(rng() % LAST_MATCH_ID);
        else if (!stones.empty())
            target = stones[rng() % stones.size()];
        calls.push_back({static_cast<int16_t>(empty[rng() % empty.size()]), code, static_cast<int>(rng() % 500), target,
                         static_cast<int>(rng() % 200)});
    }
    return calls;
}

void add_all(const std::vector<reason_call>& calls)
{
    for (const reason_call& c : calls)
        add_move_reason(c.point, c.code, c.value, c.target, c.bonus);
}

void middle_game(unsigned seed)
{
    pattern_init();
    joseki_init();
    evaluated_middle_game(seed, 160, 4);
    assess_position(BLACK, 0, 0);
}

// The set-up after a generation of 3,000 reasons (added outside the timing).
void BM_init_move_reasons(benchmark::State& state)
{
    middle_game(static_cast<unsigned>(state.range(0)));
    int score = evaluate_position(BLACK, 0, 0);
    std::vector<reason_call> calls = reason_mix(7, 3000);
    init_move_reasons(0, score);
    for (auto _ : state) {
        state.PauseTiming();
        add_all(calls);
        state.ResumeTiming();
        init_move_reasons(0, score);
        benchmark::ClobberMemory();
    }
    int armies = 0;
    int64_t worth = 0;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL) {
            armies++;
            worth += string_save_value[army_first_string(a)] + string_kill_value[army_first_string(a)];
        }
    state.counters["armies"] = armies;
    state.counters["values"] = static_cast<double>(worth);
}
BENCHMARK(BM_init_move_reasons)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Batches of 10,000 reasons at layer 0 (records stored), a set-up between batches
// outside the timing; the counter is per reason.
void BM_add_move_reason(benchmark::State& state)
{
    middle_game(static_cast<unsigned>(state.range(0)));
    constexpr int BATCH = 10000;
    std::vector<reason_call> calls = reason_mix(11, BATCH);
    int64_t reasons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        init_move_reasons(0, 0);
        state.ResumeTiming();
        add_all(calls);
        benchmark::ClobberMemory();
        reasons += BATCH;
    }
    state.counters["per_reason"] =
        benchmark::Counter(static_cast<double>(reasons), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_add_move_reason)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Ten reasons of assorted kinds at an empty point, Black's stone played there on the
// reading path, then its static value.
void BM_point_reason_value(benchmark::State& state)
{
    middle_game(static_cast<unsigned>(state.range(0)));
    init_move_reasons(0, 0);
    std::vector<int> empty = empty_points();
    int p = empty[empty.size() / 2];
    int own = NOSQUARE;
    int enemy = NOSQUARE;
    for (int q = 0; q < num_points; q++) {
        int s = point_string[q];
        if (s == NOSTRING)
            continue;
        if (string_color[s] == BLACK && own == NOSQUARE)
            own = q;
        if (string_color[s] == WHITE && enemy == NOSQUARE)
            enemy = q;
    }
    const reason_call ten[] = {
        {0, 198, 300, own, 100},  {0, 205, 200, own, 0}, {0, 201, 400, enemy, 50}, {0, 38, 150, enemy, 0},
        {0, 80, 120, own, 0},     {0, 6, 250, NOSQUARE, 0}, {0, 145, 180, enemy, 0}, {0, 14, 60, NOSQUARE, 0},
        {0, 99, 90, own, 0},      {0, 168, 40, 1, 0},
    };
    for (reason_call c : ten)
        add_move_reason(static_cast<int16_t>(p), c.code, c.value, c.target, c.bonus);
    int m = move_count;
    move_point[m] = static_cast<int16_t>(p);
    move_color[m] = BLACK;
    if (make_move_update(m) != 1) {
        undo_move_update(m);
        state.SkipWithError("the stone was refused");
        return;
    }
    move_count = m + 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(point_reason_value(p, BLACK));
    move_count = m;
    undo_move_update(m);
}
BENCHMARK(BM_point_reason_value)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// The whole pipeline for Black on an evaluated middle game at the level of the argument
// (the generators not yet built add nothing); the counter is the records one generation
// makes.
void BM_generate_move_reasons(benchmark::State& state)
{
    middle_game(1);
    play_level = static_cast<int>(state.range(0));
    build_level_tables();
    run_eval_passes(DIRTY_FULL);
    int score = evaluate_position(BLACK, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(generate_move_reasons(score, BLACK, 0, 0, 0));
    state.counters["reasons"] = reason_count;
}
BENCHMARK(BM_generate_move_reasons)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

// The light sequence for a lookahead node at ply 1, level 5; it keeps no records, so the
// counter is the points it gave a value.
void BM_generate_move_reasons_light(benchmark::State& state)
{
    middle_game(1);
    play_level = 5;
    build_level_tables();
    run_eval_passes(DIRTY_FULL);
    for (auto _ : state)
        generate_move_reasons_light(BLACK, 0, 0, 1.0F, 1);
    int points = 0;
    for (int p = 0; p < num_points; p++)
        points += move_value[1][p] != 0 ? 1 : 0;
    state.counters["points"] = points;
}
BENCHMARK(BM_generate_move_reasons_light)->Unit(benchmark::kMicrosecond);

} // namespace
