// Life-and-death reader benchmarks: the link making and breaking lists of every
// connection record of seeded 19x19 middle games played through the game path and
// evaluated at a playing level.
#include <benchmark/benchmark.h>

#include <random>

#include "analysis/analysis.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/patterns.h"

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
