// Golden evaluation: seeded games played through the game path on 9x9, 13x13 and 19x19
// at levels 2, 4 and 5, every state the evaluation leaves folded into one 64-bit hash
// after each evaluation and compared with the value recorded for that game. Any change
// to what the passes compute, to the records they hand out or to the reading nodes they
// spend moves the hash.
//
// Recording: when the code is meant to change what the evaluation computes, run
//   VELM_GOLDEN_PRINT=1 build/tests/test_analysis --gtest_filter='GoldenEval.*'
//   --gtest_also_run_disabled_tests
// which prints every game's hash as a table row ({size, level, moves, seed, hash});
// paste the rows over the tables below. A hash must not depend on the build type: check
// the printed values in a Release and in a sanitizer Debug build.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "analysis/analysis.h"
#include "analysis/cand_memo.h"
#include "analysis/cut_memo.h"
#include "analysis/eye_stone_memo.h"
#include "analysis/probe_memo.h"
#include "analysis/race_memo.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "engine/engine.h"
#include "tactics/tactics.h"

namespace {

class golden_hash {
public:
    void add(uint64_t v)
    {
        h_ ^= v + 0x9E3779B97F4A7C15ULL;
        h_ *= 0xBF58476D1CE4E5B9ULL;
        h_ ^= h_ >> 31;
    }
    // The values of the list in order, then its length.
    void add_list(cell_list l)
    {
        uint64_t n = 0;
        for (; l != EOL; l = list_next[l], n++)
            add(list_value[l]);
        add(0xF00D0000 + n);
    }
    template <typename A>
    void add_points(const A& a, int stride = 1)
    {
        for (int i = 0; i < num_points * stride; i++)
            add(static_cast<uint64_t>(static_cast<int64_t>(a[i])));
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0x243F6A8885A308D3ULL;
};

uint64_t s64(int64_t v)
{
    return static_cast<uint64_t>(v);
}

void fold_strings(golden_hash& h)
{
    h.add(string_count);
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        h.add(s);
        h.add(string_army[s]);
        h.add(string_aliveness[s]);
        h.add(string_threat[s]);
        h.add(s64(string_capture_point[s]));
        h.add(s64(string_save_point[s]));
        h.add(captured_by_army[s]);
        h.add(s64(string_mean_life[s]));
        h.add(s64(string_life_values[s][0]));
        h.add(s64(string_life_values[s][1]));
        h.add(s64(string_base_life[s]));
        h.add(s64(string_second_life[s]));
        h.add_list(string_conns[s]);
    }
}

void fold_armies(golden_hash& h)
{
    for (int a = 0; a < NOARMY; a++) {
        if (army_strings[a] == EOL)
            continue;
        h.add(a);
        h.add_list(army_strings[a]);
        h.add(s64(army_size[a]));
        h.add_list(army_captured_strings[a]);
        h.add_list(army_libs[a]);
        h.add(s64(army_libcount[a]));
        h.add_list(army_nbrs[a]);
        h.add_list(army_eyes[a]);
        for (cell_list l : army_run_lists[a])
            h.add_list(l);
        h.add_list(army_vital_points[a]);
        for (cell_list l = army_life_sources[a]; l != EOL; l = list_next[l]) {
            const life_source& r = life_sources[list_value[l]];
            h.add(r.target);
            h.add(r.lo);
            h.add(r.hi);
            h.add(r.kind);
        }
        for (const auto* f :
             {&army_run_value, &army_link_run, &army_eye_total, &army_eye_sum, &army_best_make,
              &army_make_after_break, &army_capture_eyes, &army_capture_eyes_max, &army_link_eyes,
              &army_spare_sources, &army_ko_eyes, &army_weak_nbr_eyes, &army_eye_pot, &army_min_eyes,
              &army_weak_nbr_count, &army_extra_eyes, &army_second_make, &army_best_make_max, &army_link_eye_pot,
              &army_spare_ways, &army_best_make_point, &army_second_make_point, &army_best_break_point,
              &army_second_break_point, &army_make_after_break_point})
            h.add(s64((*f)[a]));
        h.add(s64(army_score[a]));
    }
}

void fold_eyes(golden_hash& h)
{
    for (int e = 1; e < MAX_EYES; e++) {
        if (eye_type[e] == EYE_FREE)
            continue;
        h.add(e);
        h.add(eye_type[e]);
        h.add(s64(eye_color[e]));
        h.add(s64(eye_min[e]));
        h.add(s64(eye_val[e]));
        h.add(s64(eye_max[e]));
        h.add(s64(eye_pot[e]));
        h.add(s64(eye_flag[e]));
        h.add_list(eye_points[e]);
        h.add_list(eye_vital_points[e]);
    }
    h.add_points(point_eye);
    for (int p = 0; p < num_points; p++)
        h.add_list(point_eye_vital[p]);
}

void fold_connections(golden_hash& h)
{
    for (int c = 0; c < MAX_CONNS; c++) {
        if (conn_string1[c] == NOSTRING)
            continue;
        h.add(c);
        h.add(conn_string1[c]);
        h.add(conn_string2[c]);
        for (int k = 0; k < NUM_LINK_KINDS; k++) {
            h.add((*conn_counts_of[k])[c]);
            h.add_list((*conn_points_of[k])[c]);
        }
        h.add(s64(conn_strength[c]));
        h.add(conn_key[c]);
        h.add(conn_type[c]);
    }
}

void fold_points(golden_hash& h)
{
    h.add_points(influence, 2);
    h.add_points(point_territory);
    h.add_points(dist_to_color, 2);
    h.add_points(point_shape);
    h.add_points(point_owner);
    h.add_points(edge_flags);
    h.add_points(edge_count);
    h.add_points(edge_owner);
    for (int p = 0; p < num_points; p++)
        h.add_list(point_deps[p]);
}

// Everything the last evaluation left.
void fold_evaluation(golden_hash& h)
{
    fold_strings(h);
    fold_armies(h);
    fold_eyes(h);
    fold_connections(h);
    fold_points(h);
    h.add(s64(territory_total));
    h.add(s64(life_total));
    h.add(s64(node_counter));
    h.add(s64(tac_nodes));
    h.add(s64(army_pass_nodes));
    h.add(s64(eye_read_nodes));
    for (int32_t n : eval_node_counts)
        h.add(s64(n));
    h.add(life_source_next);
}

struct golden_game {
    int size;
    int level;
    int moves;
    unsigned seed;
    uint64_t hash;
};

// Plays moves random game moves (a legal one is taken back and evaluated again one time
// in four), folding the evaluation after every run; returns the hash and counts the
// evaluations.
uint64_t play_golden_game(const golden_game& g, int& evaluations)
{
    std::mt19937 rng(g.seed);
    // The engine's own setup: the connection evaluation reads the pattern database, and
    // the running thresholds are those of an even game until an assessment sets them.
    pattern_init();
    joseki_init();
    run_threshold = {run_threshold_black[0], run_threshold_white[0]};
    new_game(g.size, 325, 1, 1000);
    // Counts a new game leaves as they were (statistics, the last read's nodes): from 0
    // per game, so that no game depends on the ones before it.
    tac_nodes = 0;
    eval_node_counts = {};
    eye_read_nodes = 0;
    army_pass_nodes = 0;
    play_level = g.level;
    build_level_tables();
    golden_hash h;
    auto evaluate = [&] {
        run_eval_passes(0);
        fold_evaluation(h);
        evaluations++;
    };
    evaluate();
    int color = BLACK;
    for (int i = 0; i < g.moves; i++) {
        int p = NOSQUARE;
        for (int tries = 0; tries < 4 * num_points; tries++) {
            int q = static_cast<int>(rng() % static_cast<unsigned>(num_points));
            if (point_string[q] == NOSTRING && q != ko_point) {
                p = q;
                break;
            }
        }
        if (p == NOSQUARE)
            break;
        if (place_stone(p, color, 1) != PLACE_LEGAL) {
            take_back_move();
            evaluate();
            continue;
        }
        evaluate();
        if (rng() % 4 == 0) {
            take_back_move();
            evaluate();
            continue;
        }
        color = 1 - color;
    }
    return h.value();
}

void check_games(const golden_game* games, size_t n)
{
    bool print = std::getenv("VELM_GOLDEN_PRINT") != nullptr;
    int evaluations = 0;
    for (size_t i = 0; i < n; i++) {
        const golden_game& g = games[i];
        SCOPED_TRACE(testing::Message() << g.size << "x" << g.size << " level " << g.level << " seed " << g.seed);
        uint64_t hash = play_golden_game(g, evaluations);
        if (print)
            std::printf("    {%d, %d, %d, %u, 0x%016" PRIx64 "ULL},\n", g.size, g.level, g.moves, g.seed, hash);
        EXPECT_EQ(hash, g.hash);
    }
    if (print)
        std::printf("    (%d evaluations)\n", evaluations);
}

const golden_game short_games[] = {
    {9, 2, 40, 11, 0xcf91a89e08aca267ULL},
    {9, 4, 40, 12, 0x761c853ae90fd386ULL},
    {9, 5, 40, 13, 0xd4da547f39d46b76ULL},
    {13, 2, 30, 21, 0x9c322dce31a832e1ULL},
    {13, 4, 30, 22, 0x4108c94a25b212fbULL},
    {13, 5, 30, 23, 0xbf30206cf0dc544bULL},
    {19, 2, 24, 31, 0x0310c4abcc3949a6ULL},
    {19, 4, 24, 32, 0xc3f9d32489b3519cULL},
    {19, 5, 24, 33, 0x11b396b0e780bb1cULL},
};

const golden_game long_games[] = {
    {9, 2, 90, 41, 0x021fbd953f803da2ULL},
    {9, 4, 90, 42, 0xf2d1191845a4d315ULL},
    {9, 5, 90, 43, 0x0808e61fa0117733ULL},
    {13, 2, 150, 51, 0x83ce29daafce4b5cULL},
    {13, 4, 150, 52, 0xd112e12921c7236cULL},
    {13, 5, 150, 53, 0x1cbe823594d67addULL},
    {19, 2, 220, 61, 0x7500c85df07594f3ULL},
    {19, 4, 220, 62, 0x6d4a49f371640207ULL},
    {19, 5, 220, 63, 0x54f900c94034d025ULL},
};

TEST(GoldenEval, ShortGames)
{
    check_games(short_games, std::size(short_games));
}

// The short games with one memo turned off give the recorded hashes, and the memo
// answers nothing meanwhile.
void check_short_games_without(bool& memo_on, const int64_t& memo_hits)
{
    memo_on = false;
    int64_t hits = memo_hits;
    check_games(short_games, std::size(short_games));
    EXPECT_EQ(memo_hits, hits);
    memo_on = true;
}

// Race counts made afresh every time give the same games as counts kept within a scope.
TEST(GoldenEval, ShortGamesWithoutKeptRaceCounts)
{
    check_short_games_without(race_memo_on, race_memo_hits);
}

// Edge probes made afresh every time give the same games as probes kept within an eye
// evaluation.
TEST(GoldenEval, ShortGamesWithoutKeptProbes)
{
    check_short_games_without(eye_probe_memo_on, eye_probe_hits);
}

// Trial stones played afresh every time give the same games as trials kept.
TEST(GoldenEval, ShortGamesWithoutKeptTrialStones)
{
    check_short_games_without(eye_stone_memo_on, eye_stone_hits);
}

// Candidate lists made afresh every time give the same games as lists kept over the
// army pass.
TEST(GoldenEval, ShortGamesWithoutKeptCandidateLists)
{
    check_short_games_without(cand_memo_on, cand_memo_hits);
}

// Exchange cut tests made afresh every time give the same games as tests kept.
TEST(GoldenEval, ShortGamesWithoutKeptExchangeTests)
{
    check_short_games_without(cut_memo_on, cut_memo_hits);
}

// The long form, some 1,500 evaluations: run with --gtest_also_run_disabled_tests.
TEST(GoldenEval, DISABLED_LongGames)
{
    check_games(long_games, std::size(long_games));
}

} // namespace
