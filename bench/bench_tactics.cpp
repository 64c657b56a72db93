// Tactical reader benchmarks: tac_read on every string of a fixed set of positions,
// both colours first, with the nodes searched as a rate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_positions.h"
#include "tactics/tactics.h"
#include "tests/support/ascii_board.h"

namespace {

namespace ab = ascii_board;

// Fixed positions: tactical shapes on 9x9 and 13x13.
const char* const positions[] = {
    // Strings in atari, a snapback and a ko.
    R"(
    . O X . . O X . .
    O X X . O X . X .
    . O X O . O X O .
    . . O X X O X . .
    . . . O X . . . .
    . X . . . . O . .
    X O X . . O X O .
    . X . . . . O . .
    . . . . . . . . .)",
    // A ladder towards a breaker, a net and stones with two liberties.
    R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . O .
    . . . . . . . . . . . . .
    . . . X X . . . . . . . .
    . . X O . . . . . . . . .
    . . . X . . . . . . . . .
    . . . . . . . X . . . . .
    . . . . . . X O . . . . .
    . . . . . . . . X . . . .
    . . . . . . . . . . . . .
    . . O O X . . . . X . . .
    . . X X O . . . . . . . .
    . . . . . . . . . . . . .)",
    // A ladder in atari, a counter-capture, a double atari and a snapback on 9x9.
    R"(
    X O . X O . . . .
    X X X X O . . . .
    O O O O O . O . .
    . O X . . . . X .
    . X O X . . X O .
    . . . . . . . . .
    . . X X . X . . .
    . X O O . O X . .
    . . X . . . . . .)",
    // Ladders on 13x13, one towards a breaker.
    R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . O . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . X . . . . . . .
    . . . . X O . . . . . . .
    . . . . . X X . . . . . .
    . . . . . . . . . . . . .
    . . X X . . . . . . . . .
    . X O . . . . . . . . . .
    . . X . . . . . . . . . .)",
    // A net, an escape through a shared liberty and a first-line stone on 9x9.
    R"(
    . . X . . O . . .
    . . . . . . . . .
    . X X X X . . . .
    X . O O . O O . .
    . X X X X X . X .
    . . . . . . X O .
    . . . . X . . . .
    . . . X O . X . .
    . . . . . . . . .)",
};

std::vector<uint16_t> strings_on_board()
{
    std::vector<uint16_t> out;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s != NOSTRING && move_point[string_first_stone[s]] == p)
            out.push_back(s);
    }
    return out;
}

// Reads every string with both colours first, the attacker owning kos; counts nodes.
void read_all(benchmark::State& state)
{
    std::vector<uint16_t> strings = strings_on_board();
    play_level = 5;
    int64_t nodes = 0;
    int64_t reads = 0;
    for (auto _ : state) {
        for (uint16_t s : strings)
            for (int side = BLACK; side <= WHITE; side++) {
                int16_t out = NOSQUARE;
                benchmark::DoNotOptimize(tac_read(s, 40, 120, 4, 2, side, NOSTRING, out, 1 - string_color[s]));
                nodes += tac_nodes;
                reads++;
            }
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["reads"] = benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate);
    state.counters["nodes_per_read"] = reads ? static_cast<double>(nodes) / static_cast<double>(reads) : 0;
}

void BM_tac_read_fixed(benchmark::State& state)
{
    if (ab::setup(positions[state.range(0)]) != 0) {
        state.SkipWithError("bad position");
        return;
    }
    read_all(state);
}
BENCHMARK(BM_tac_read_fixed)->DenseRange(0, static_cast<int>(std::size(positions)) - 1);

void BM_tac_read_random19(benchmark::State& state)
{
    reading_middle_game(static_cast<unsigned>(state.range(0)), 160);
    read_all(state);
}
BENCHMARK(BM_tac_read_random19)->Arg(1)->Arg(2);

} // namespace
