// Two fixed runs of the evaluation for instruction counts under callgrind, with what
// they leave printed so that a speed-up can be checked to keep every result:
//   speed_drivers eval SEED     BM_eval_after_move's loop on its seeded 19x19 position,
//                               81 times (162 evaluations); prints the evaluations and a
//                               hash of node_counter and tac_nodes after each one
//   speed_drivers reading SEED  BM_ld_reading_timed's set-up at level 5 and one timed
//                               reading with a budget of 100; prints the evaluation
//                               runs, node_counter and tac_nodes
// Count only the run itself with
//   valgrind --tool=callgrind --toggle-collect='driver_*' build/bench/speed_drivers eval 2
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "platform/platform.h"
#include "tactics/tactics.h"

namespace {

struct run_hash {
    uint64_t h = 0x243F6A8885A308D3ULL;
    void add(uint64_t v)
    {
        h ^= v + 0x9E3779B97F4A7C15ULL;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    void add_counts()
    {
        add(static_cast<uint32_t>(node_counter));
        add(static_cast<uint32_t>(tac_nodes));
    }
};

} // namespace

// Outside the anonymous namespace so that callgrind's 'driver_*' names them.
__attribute__((noinline)) int driver_eval_loop(const std::vector<int>& empty, run_hash& hash)
{
    size_t i = 0;
    int color = BLACK;
    int evaluations = 0;
    for (int n = 0; n < 81; n++) {
        if (place_stone(empty[i], color, 1) == PLACE_LEGAL) {
            run_eval_passes(0);
            hash.add_counts();
            evaluations++;
        }
        take_back_move();
        run_eval_passes(0);
        hash.add_counts();
        evaluations++;
        if (++i == empty.size()) {
            i = 0;
            color = 1 - color;
        }
    }
    return evaluations;
}

__attribute__((noinline)) void driver_reading(int budget)
{
    ld_reading_timed(BLACK, tick_count() + 1000000000u, budget);
}

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "eval") != 0 && std::strcmp(argv[1], "reading") != 0)) {
        std::fprintf(stderr, "usage: speed_drivers eval|reading SEED\n");
        return 2;
    }
    unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    if (std::strcmp(argv[1], "eval") == 0) {
        std::vector<int> empty = evaluated_middle_game(seed, 160);
        run_hash hash;
        int evaluations = driver_eval_loop(empty, hash);
        std::printf("evaluations %d hash %016" PRIx64 "\n", evaluations, hash.h);
        return 0;
    }
    pattern_init();
    joseki_init();
    evaluated_middle_game(seed, 160, 5);
    ld_list_weak_armies(BLACK);
    life_cache_clear();
    eval_run_count = 0;
    driver_reading(100);
    std::printf("runs %d nodes %d tac %d\n", eval_run_count, node_counter, tac_nodes);
    return 0;
}
