// The distance map: hand-made positions for the waves and their hold-backs, the eye
// points it queues, the frontier cells it keeps between runs, and seeded random games
// on 7x7, 9x9 and 19x19 against a reference that takes the waves one set at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

// ---- Reference ----------------------------------------------------------------------

using ab::neighbours;

int stones_next_to(int p, int color)
{
    int n = 0;
    for (int q : neighbours(p))
        n += point_string[q] != NOSTRING && string_color[point_string[q]] == color;
    return n;
}

bool on_first_line(int p)
{
    int x = point_x[p];
    int y = point_y[p];
    bool edge_x = x == 0 || x == board_size - 1;
    bool edge_y = y == 0 || y == board_size - 1;
    return edge_x != edge_y;
}

struct dist_maps {
    std::vector<int> dist = std::vector<int>(MAX_POINT_COLORS, DIST_NONE);
    std::vector<int> source = std::vector<int>(MAX_POINT_COLORS, NOSQUARE);
    int last_sets = 0; // points in the waves' sets after the last step
};

// Every source's wave as a set of points per step. A point is reached at step d when a
// passing point of some wave's last set is next to it and no earlier step reached it;
// it names the lowest such source point, and joins the next set of each wave that
// reached it, unless at step 2 both it and the point it came from touch the opponent.
dist_maps reference_map()
{
    dist_maps r;
    for (int color = BLACK; color <= WHITE; color++) {
        std::vector<int> sources;
        for (int p = 0; p < num_points; p++)
            if (point_string[p] != NOSTRING && string_color[point_string[p]] == color &&
                string_aliveness[point_string[p]] != CAPTURED)
                sources.push_back(p);
        std::vector<std::vector<int>> sets;
        for (int s : sources)
            sets.push_back({s});
        for (int d = 1; d <= DIST_STEPS; d++) {
            std::vector<int> best(num_points, -1);
            std::vector<std::vector<int>> next(sources.size());
            for (size_t i = 0; i < sources.size(); i++) {
                std::vector<char> joined(num_points, 0);
                for (int f : sets[i]) {
                    int opp_f = stones_next_to(f, 1 - color);
                    if (point_string[f] == NOSTRING &&
                        ((d >= 4 && opp_f > 0) || (d >= 3 && (opp_f >= 2 || (opp_f == 1 && on_first_line(f))))))
                        continue;
                    for (int q : neighbours(f)) {
                        if (point_string[q] != NOSTRING || r.dist[2 * q + color] < d)
                            continue;
                        if (best[q] == -1 || sources[i] < best[q])
                            best[q] = sources[i];
                        if (d == 2 && opp_f > 0 && stones_next_to(q, 1 - color) > 0)
                            continue;
                        if (!joined[q]++)
                            next[i].push_back(q);
                    }
                }
            }
            for (int q = 0; q < num_points; q++)
                if (best[q] != -1) {
                    r.dist[2 * q + color] = d;
                    r.source[2 * q + color] = best[q];
                }
            sets = next;
        }
        for (const std::vector<int>& set : sets)
            r.last_sets += static_cast<int>(set.size());
    }
    return r;
}

int held_frontier_cells()
{
    int held = 0;
    for (int p = 0; p < DIST_FRONTIER_HEADS; p++)
        held += list_length(dist_frontier[p]);
    return held;
}

// The first point where the map and the reference differ; "" when none does. The
// frontiers held must be the waves' last sets.
std::string reference_diff()
{
    dist_maps r = reference_map();
    if (held_frontier_cells() != r.last_sets)
        return "frontier cells " + std::to_string(held_frontier_cells()) + " for " + std::to_string(r.last_sets);
    for (int i = 0; i < 2 * num_points; i++) {
        std::string at = " at point " + std::to_string(i / 2) + " colour " + std::to_string(i % 2);
        if (dist_to_color[i] != r.dist[i])
            return "distance " + std::to_string(dist_to_color[i]) + " for " + std::to_string(r.dist[i]) + at;
        if (dist_source[i] != r.source[i])
            return "source " + std::to_string(dist_source[i]) + " for " + std::to_string(r.source[i]) + at;
    }
    return "";
}

std::vector<uint16_t> drain_eye_points()
{
    std::vector<uint16_t> v = ab::snapshot::list(eye_dirty_points);
    list_free(eye_dirty_points);
    std::sort(v.begin(), v.end());
    return v;
}

int dist_of(int p, int color)
{
    return dist_to_color[2 * p + color];
}

class DistanceMapTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(7, 325, 1, 1000); }
    void TearDown() override { list_free(eye_dirty_points); }
};

// ---- Waves on fixtures --------------------------------------------------------------

TEST_F(DistanceMapTest, CentreStoneGrowsToTenSteps)
{
    new_game(19, 325, 1, 1000);
    int centre = 9 * 19 + 9;
    ASSERT_EQ(place_stone(centre, BLACK, 1), PLACE_LEGAL);
    update_distance_map();
    for (int p = 0; p < num_points; p++) {
        SCOPED_TRACE(p);
        int steps = std::abs(point_x[p] - 9) + std::abs(point_y[p] - 9);
        EXPECT_EQ(dist_of(p, BLACK), steps >= 1 && steps <= 10 ? steps : DIST_NONE);
        EXPECT_EQ(dist_source[2 * p + BLACK], steps >= 1 && steps <= 10 ? centre : NOSQUARE);
        EXPECT_EQ(dist_of(p, WHITE), DIST_NONE);
        EXPECT_EQ(dist_source[2 * p + WHITE], NOSQUARE);
    }
    EXPECT_EQ(reference_diff(), "");
}

struct wave_case {
    const char* name;
    const char* board; // 't' marks the point looked at
    int color;
    int expected; // its distance for colour
};

const wave_case wave_cases[] = {
    {"a point between the colours is 1 for both", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . X t O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     WHITE, 1},
    // Black reaches a at 3 and is held there by the White stone above it.
    {"a wave reaching a point beside the opponent goes no further from step 4", R"(
        . . . . . . .
        . . . . . . .
        . . . O . . .
        X . . a t . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 6},
    {"a first-line point at 2 beside one opponent stone passes nothing on", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . X . . t . .)",
     BLACK, DIST_NONE},
    {"one line higher the wave goes on", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . X . . t . .
        . . . . . . .)",
     BLACK, 3},
    {"a step-2 point touching the opponent is not passed on from one that does", R"(
        . . . . . . .
        . . . . . . .
        . . . . O . .
        . . . X . . t
        . . . . . O .
        . . . . . . .
        . . . . . . .)",
     BLACK, 9},
    {"from a point that does not touch the opponent it is", R"(
        . . . . . . .
        . . . . . . .
        . . . . O . .
        . . . X . . t
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 3},
};

TEST_F(DistanceMapTest, WavesAndTheirHoldBacks)
{
    for (const wave_case& wc : wave_cases) {
        SCOPED_TRACE(wc.name);
        ASSERT_EQ(ab::setup_game(wc.board), 0);
        update_distance_map();
        EXPECT_EQ(dist_of(ab::marked(wc.board, 't'), wc.color), wc.expected);
        EXPECT_EQ(reference_diff(), "");
    }
}

TEST_F(DistanceMapTest, TieNamesTheLowerSourceAndCapturedStringsSendNoWave)
{
    const char* board = R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . X . t . X .
        . . . . . . .
        . . . . . O .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    int t = ab::marked(board, 't');
    update_distance_map();
    EXPECT_EQ(dist_of(t, BLACK), 2);
    EXPECT_EQ(dist_source[2 * t + BLACK], t - 2);
    EXPECT_EQ(reference_diff(), "");

    // The White stone at the lower right taken as captured: no White distance at all.
    int white = 5 * 7 + 5;
    string_aliveness[point_string[white]] = CAPTURED;
    update_distance_map();
    for (int p = 0; p < num_points; p++)
        EXPECT_EQ(dist_of(p, WHITE), DIST_NONE) << p;
    EXPECT_EQ(dist_of(white - 7, BLACK), 1);
    EXPECT_EQ(reference_diff(), "");
}

// ---- Eye points ---------------------------------------------------------------------

TEST_F(DistanceMapTest, HeldEyePointIsQueuedWhenTheOpponentComesNear)
{
    new_game(9, 325, 1, 1000);
    int p = 4 * 9 + 2;
    ASSERT_EQ(place_stone(p - 1, BLACK, 1), PLACE_LEGAL);
    ASSERT_EQ(place_stone(5 * 9 + 8, WHITE, 1), PLACE_LEGAL);
    update_distance_map();
    ASSERT_EQ(dist_of(p, BLACK), 1);
    ASSERT_EQ(dist_of(p, WHITE), 7);
    // p is not held yet: being eye-like, it is queued.
    EXPECT_TRUE(std::ranges::binary_search(drain_eye_points(), static_cast<uint16_t>(p)));
    point_eye[p] = 1;
    eye_color[1] = BLACK;

    // Held and unchanged: not queued.
    update_distance_map();
    EXPECT_FALSE(std::ranges::binary_search(drain_eye_points(), static_cast<uint16_t>(p)));
    // White now at 5: queued.
    ASSERT_EQ(place_stone(5 * 9 + 6, WHITE, 1), PLACE_LEGAL);
    update_distance_map();
    ASSERT_EQ(dist_of(p, WHITE), 5);
    EXPECT_TRUE(std::ranges::binary_search(drain_eye_points(), static_cast<uint16_t>(p)));
    // Held by nobody now (White at 5): not eye-like, not queued.
    update_distance_map();
    EXPECT_FALSE(std::ranges::binary_search(drain_eye_points(), static_cast<uint16_t>(p)));
}

// ---- Frontier cells -----------------------------------------------------------------

TEST_F(DistanceMapTest, FrontiersAreKeptUntilTheNextRun)
{
    new_game(9, 325, 1, 1000);
    ASSERT_EQ(place_stone(4 * 9 + 4, BLACK, 1), PLACE_LEGAL);
    ASSERT_EQ(place_stone(1 * 9 + 1, WHITE, 1), PLACE_LEGAL);
    int before = list_cells_in_use();
    for (int run = 0; run < 3; run++) {
        update_distance_map();
        list_free(eye_dirty_points);
        int held = 0;
        for (int p = 0; p < DIST_FRONTIER_HEADS; p++) {
            if (dist_frontier[p] != EOL) {
                EXPECT_NE(point_string[p], NOSTRING) << p;
            }
            held += list_length(dist_frontier[p]);
        }
        EXPECT_GT(held, 0);
        EXPECT_EQ(list_cells_in_use(), before + held) << "run " << run;
    }
}

// ---- Seeded random games ------------------------------------------------------------

void random_move(std::mt19937& rng, int color)
{
    for (int tries = 0; tries < 12; tries++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        if (place_stone(p, color, 1) == PLACE_LEGAL)
            return;
        take_back_move();
    }
    ASSERT_EQ(place_stone(PASS, color, 1), PLACE_LEGAL);
}

// Points the run must queue, from the map before it (old) and after it.
std::vector<uint16_t> expected_eye_points(const decltype(dist_to_color)& old)
{
    std::vector<uint16_t> out;
    for (int p = 0; p < num_points; p++) {
        auto eye_like = [p](const decltype(dist_to_color)& m, int c) {
            return m[2 * p + c] <= 2 && m[2 * p + 1 - c] >= 6;
        };
        int c = eye_color[point_eye[p]];
        bool held = point_eye[p] != 0 && eye_like(old, c);
        bool queue = held ? !eye_like(dist_to_color, c) || dist_to_color[2 * p + 1 - c] != old[2 * p + 1 - c]
                          : eye_like(dist_to_color, BLACK) || eye_like(dist_to_color, WHITE);
        if (queue)
            out.push_back(static_cast<uint16_t>(p));
    }
    return out;
}

struct random_case {
    int size;
    int moves;
    unsigned seed;
};

class RandomDistanceGame : public DistanceMapTest, public ::testing::WithParamInterface<random_case> {};

// Each position gets random aliveness bytes (some CAPTURED, some CAPTURED with the
// re-evaluate bit, which still sends a wave) and random eye records, put back after
// the check so that the game goes on as played. Both kinds of run come up: runs whose
// waves all end before the last step, which hold no cells, and runs that hold some.
TEST_P(RandomDistanceGame, MatchesTheReference)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    std::mt19937 rng(rc.seed);
    int captured_seen = 0;
    int runs_holding = 0;
    for (int i = 0; i < rc.moves; i++) {
        random_move(rng, i & 1);
        auto aliveness = string_aliveness;
        for (int s = 0; s < string_count; s++) {
            unsigned r = rng() % 10;
            string_aliveness[s] = static_cast<uint8_t>(r < 2 ? CAPTURED : r < 3 ? CAPTURED | REEVAL_BIT : rng() % 24);
        }
        for (int k = 0; k < 8; k++) {
            int p = static_cast<int>(rng() % num_points);
            point_eye[p] = static_cast<uint16_t>(1 + rng() % 3);
        }
        for (int e = 1; e <= 3; e++)
            eye_color[e] = static_cast<int8_t>(rng() % 2);
        auto old = dist_to_color;

        update_distance_map();
        ASSERT_EQ(reference_diff(), "") << "move " << i << "\n" << ab::render();
        ASSERT_EQ(drain_eye_points(), expected_eye_points(old)) << "move " << i;
        runs_holding += held_frontier_cells() > 0;

        for (int s = 0; s < string_count; s++)
            captured_seen += string_active[s] && string_aliveness[s] == CAPTURED;
        string_aliveness = aliveness;
        point_eye.fill(0);
    }
    EXPECT_GT(captured_seen, 10);
    EXPECT_GT(runs_holding, 0);
    EXPECT_LT(runs_holding, rc.moves);
    list_free(army_rebuild_points);
    list_free(conn_dirty_list);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomDistanceGame,
                         ::testing::Values(random_case{7, 150, 31}, random_case{9, 250, 32},
                                           random_case{19, 400, 33}),
                         [](const testing::TestParamInfo<random_case>& info) {
                             return std::to_string(info.param.size);
                         });

} // namespace
