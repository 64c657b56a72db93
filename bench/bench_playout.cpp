// Playouts per second with the full policy: one board copy and one playout to the end
// per iteration, from fixed positions, on one thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "mcsearch/mcsearch.h"

namespace {

using board_ptr = std::unique_ptr<mc_board, decltype(&mc_free)>;

// A root board: the empty board, or that board after moves policy moves played as
// tree moves from a fixed seed.
board_ptr root_board(int size, int moves)
{
    po_init_patterns();
    mc_init_edge_line(size);
    board_ptr b(mc_new(1), &mc_free);
    mc_init(*b, 0, 6, size, 12345);
    for (int i = 0; i < moves; ++i) {
        int p = po_choose_move(*b);
        if (p == 0)
            break;
        mc_play(*b, p, b->to_move);
    }
    b->amaf_color.fill(2);
    b->amaf_limit = static_cast<int16_t>(b->mnum + size * size * 3 / 4);
    return b;
}

void run_playouts(benchmark::State& state, int size, int moves)
{
    board_ptr root = root_board(size, moves);
    board_ptr work(mc_new(987654321), &mc_free);
    int64_t black_losses = 0;
    int64_t moves_played = 0;
    for (auto _ : state) {
        mc_copy(*work, *root);
        black_losses += po_playout(*work, RULES_JAPANESE, 0);
        moves_played += work->mnum - root->mnum;
    }
    state.counters["playouts/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.counters["moves/playout"] =
        benchmark::Counter(static_cast<double>(moves_played) / static_cast<double>(state.iterations()));
    state.counters["loss rate"] =
        benchmark::Counter(static_cast<double>(black_losses) / static_cast<double>(state.iterations()));
}

void BM_playout_empty_9x9(benchmark::State& state)
{
    run_playouts(state, 9, 0);
}
void BM_playout_empty_19x19(benchmark::State& state)
{
    run_playouts(state, 19, 0);
}
// About 120 moves in: stones and strings over the whole board, some captures done.
void BM_playout_middle_game_19x19(benchmark::State& state)
{
    run_playouts(state, 19, 120);
}

}  // namespace

BENCHMARK(BM_playout_empty_9x9);
BENCHMARK(BM_playout_empty_19x19);
BENCHMARK(BM_playout_middle_game_19x19);
