// Distance map benchmark: the whole-board recompute on random 19x19 middle-game
// positions of 80, 160 and 240 moves.
#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "bench/bench_positions.h"
#include "board/board.h"

namespace {

void BM_update_distance_map(benchmark::State& state)
{
    reading_middle_game(static_cast<unsigned>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        update_distance_map();
        // The eye pass drains these points; here nobody does.
        list_free(eye_dirty_points);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_distance_map)->ArgsProduct({{1, 2, 3}, {80, 160, 240}})->Unit(benchmark::kMicrosecond);

} // namespace
