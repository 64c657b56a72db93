// Links as life sources: the joint eyes of linked armies on hand-set eye records, the
// SOURCE_LINK amounts by link strength, adding into one record, the link-running
// amounts by the linked army's room and eyes, the weak-neighbour upgrade as its steps
// give it, and the records and the pool after random games.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "board/game_path.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

using record = std::array<int, 4>; // kind, target, lo, hi

int army_at(int p)
{
    return string_army[point_string[p]];
}

int first_of(int a)
{
    return list_value[army_strings[a]];
}

std::vector<record> sources_of(int a)
{
    std::vector<record> v;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        const life_source& r = life_sources[list_value[c]];
        v.push_back({r.kind, r.target, r.lo, r.hi});
    }
    return v;
}

// The record of the pair of strings at p and q.
int conn_between(int p, int q)
{
    return conn_find(point_string[p], point_string[q]);
}

// A hand-set eye record e (no points on the board) for the joint-eye counts.
void set_eye(int e, int val, int mx)
{
    eye_min[e] = 0;
    eye_val[e] = static_cast<int8_t>(val);
    eye_max[e] = static_cast<int8_t>(mx);
}

// Army a counts exactly the records es, with eye_sum sum and eye_total total.
void give_eyes(int a, std::vector<int> es, int sum, int total)
{
    list_free(army_eyes[a]);
    for (int e : es)
        list_insert_sorted(static_cast<uint16_t>(e), army_eyes[a]);
    army_eye_sum[a] = static_cast<int16_t>(sum);
    army_eye_total[a] = static_cast<int16_t>(total);
}

void clear_sources(int a)
{
    list_free(army_life_sources[a]);
    life_source_next = 1;
}

class ArmyLinksTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int e = 400; e < 410; e++)
            set_eye(e, 0, 0);
    }
};

// Two black stones a two-point jump apart on 13x13 with a white stone below the gap:
// a cuttable link of two kind-A points (strength 2). Black's run threshold is 16.
const char* const jump = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . L . . R . . . . . .
    . . . . . O . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

// The jump set up and evaluated: left army l, right army r, white army w, the link c.
struct jump_position {
    int l, r, w, c;
};

jump_position setup_jump()
{
    std::string d(jump);
    int pl = ab::marked(jump, 'L');
    int pr = ab::marked(jump, 'R');
    for (char& ch : d)
        if (ch == 'L' || ch == 'R')
            ch = 'X';
    EXPECT_EQ(ab::setup_game(d), 0);
    run_eval_passes(2);
    jump_position j{army_at(pl), army_at(pr), army_at(ab::marked(jump, 'O')), conn_between(pl, pr)};
    EXPECT_NE(j.l, j.r);
    EXPECT_NE(j.c, NOCONN);
    return j;
}

// Records 401 (8 sure) for the left army; 402 and 403 spoilable, 404 not, for the right.
TEST_F(ArmyLinksTest, JointEyes)
{
    jump_position j = setup_jump();
    set_eye(401, 8, 8);
    set_eye(402, 12, 20);
    set_eye(403, 8, 16);
    set_eye(404, 8, 8);
    set_eye(405, 4, 12);
    struct joint_case {
        const char* name;
        std::vector<int> a_eyes, b_eyes;
        int a_sum, b_sum;
        int expect;
    };
    const joint_case cases[] = {
        // No shared record: the two eye sums (not the records' values), plus 8 for the
        // two spoilable records of b.
        {"no shared record", {401}, {402, 403, 404}, 5, 28, 5 + 28 + 8},
        {"no shared record, three spoilable", {401}, {402, 403, 405}, 8, 24, 8 + 24 + 8},
        {"no shared record, one spoilable", {401}, {403, 404}, 8, 16, 24},
        // A shared record: the values over the union, each record once; the spoilable
        // record a holds does not count for b.
        {"shared record", {401, 402}, {402, 403, 404}, 0, 0, 8 + 12 + 8 + 8},
        {"shared, b's two spoilable records not held by a", {402}, {402, 403, 405}, 0, 0, 12 + 8 + 4 + 8},
        {"no eyes", {}, {}, 0, 0, 0},
    };
    for (const joint_case& c : cases) {
        SCOPED_TRACE(c.name);
        give_eyes(j.l, c.a_eyes, c.a_sum, c.a_sum);
        give_eyes(j.r, c.b_eyes, c.b_sum, c.b_sum);
        int cells = list_cells_in_use();
        EXPECT_EQ(joint_eyes(j.l, j.r), c.expect);
        EXPECT_EQ(list_cells_in_use(), cells);
        EXPECT_EQ(ab::list_values(army_eyes[j.r]).size(), c.b_eyes.size());
    }
    EXPECT_EQ(joint_eyes(j.l, NOARMY), 0);

    // Three armies: the union's values, 8 for two spoilable records and 8 more for
    // four, and 4 when the second and third armies have more than 15 liberties.
    give_eyes(j.l, {401, 402}, 20, 20);
    give_eyes(j.r, {402, 403}, 20, 20);
    give_eyes(j.w, {405}, 4, 4);
    EXPECT_EQ(joint_eyes3(j.l, j.r, j.w), 8 + 12 + 8 + 4 + 8);
    give_eyes(j.w, {404, 405}, 12, 12);
    set_eye(401, 8, 16);
    EXPECT_EQ(joint_eyes3(j.l, j.r, j.w), 8 + 12 + 8 + 8 + 4 + 16);
    army_libcount[j.w] = 12;
    EXPECT_EQ(joint_eyes3(j.l, j.r, j.w), 8 + 12 + 8 + 8 + 4 + 16 + 4);
}

// army_link_sources on the jump with the link's strength set by hand: the right army
// gains joint_eyes - its own total.
TEST_F(ArmyLinksTest, LinkSourceAmountsByStrength)
{
    jump_position j = setup_jump();
    set_eye(401, 8, 8);
    set_eye(402, 12, 20);
    set_eye(403, 8, 16);
    set_eye(404, 8, 8);
    struct strength_case {
        const char* name;
        int strength, type;
        int b_sum;   // eye sum of the left army (b, the linked one)
        int a_total; // eye total of the right army (a)
        int lo, hi;  // -1: no record
    };
    // joint_eyes = 8 (a's sum) + b_sum + 8 for b's two spoilable records.
    const strength_case cases[] = {
        {"strength 2", 2, 3, 28, 8, 36, 36},
        {"strength 1: lo at most 8", 1, 3, 28, 8, 8, 36},
        {"strength 0: at most 1 and 4", 0, 3, 28, 8, 1, 4},
        {"strength 0, small gain", 0, 3, 0, 8, 1, 4},
        {"strength 0, diagonal points only: skipped", 0, 14, 28, 8, -1, -1},
        {"strength 5: at most 40", 5, 3, 60, 8, 40, 40},
        {"a loss: nothing below 0", 2, 3, 0, 100, 0, 0},
    };
    for (const strength_case& c : cases) {
        SCOPED_TRACE(c.name);
        conn_strength[j.c] = static_cast<int8_t>(c.strength);
        conn_type[j.c] = static_cast<uint8_t>(c.type);
        give_eyes(j.r, {401}, 8, c.a_total);
        give_eyes(j.l, {402, 403, 404}, c.b_sum, c.b_sum);
        clear_sources(j.r);
        int cells = list_cells_in_use();
        army_link_sources(j.r);
        std::vector<record> src = sources_of(j.r);
        if (c.lo < 0) {
            EXPECT_TRUE(src.empty());
            continue;
        }
        ASSERT_EQ(src.size(), 1u);
        EXPECT_EQ(src[0], (record{SOURCE_LINK, j.c, c.lo, c.hi}));
        EXPECT_EQ(list_cells_in_use(), cells + 1);
    }
}

// A strength-3 link to an army linked on to a third army: one lo-0 record for the
// third army's connection, valued by the eyes all three share less what the two share.
TEST_F(ArmyLinksTest, ThirdArmyThroughAStrengthThreeLink)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . X . . X . . X . . .
        . . . . . O . . O . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)"),
              0);
    run_eval_passes(2);
    int pa = 6 * 13 + 3, pb = 6 * 13 + 6, pd = 6 * 13 + 9;
    int a = army_at(pa), b = army_at(pb), d = army_at(pd);
    ASSERT_TRUE(a != b && b != d && a != d);
    int c = conn_between(pa, pb);
    int c2 = conn_between(pb, pd);
    ASSERT_NE(c, NOCONN);
    ASSERT_NE(c2, NOCONN);
    conn_strength[c] = 3;
    conn_strength[c2] = 2;
    set_eye(401, 8, 8);
    set_eye(402, 8, 8);
    set_eye(403, 12, 12);
    give_eyes(a, {401}, 8, 8);
    give_eyes(b, {402}, 8, 8);
    give_eyes(d, {403}, 12, 12);
    struct third_case {
        int strength2;
        int hi;
    };
    // joint_eyes3 = 28, joint_eyes(a, b) = 16: 12; strength 1 cuts it to 8.
    for (third_case t : {third_case{2, 12}, third_case{1, 8}}) {
        SCOPED_TRACE(t.strength2);
        conn_strength[c2] = static_cast<int8_t>(t.strength2);
        clear_sources(a);
        third_army_link_sources(a, point_string[pa], point_string[pb], c);
        EXPECT_EQ(sources_of(a), (std::vector<record>{{SOURCE_LINK, c2, 0, t.hi}}));
    }
    // Through army_link_sources the third army's record comes first, then the link's
    // own (8 + 8 - 8 = 8), newest first.
    conn_strength[c2] = 2;
    clear_sources(a);
    army_link_sources(a);
    EXPECT_EQ(sources_of(a), (std::vector<record>{{SOURCE_LINK, c, 8, 8}, {SOURCE_LINK, c2, 0, 12}}));
}

// Adding into one record: lo cut to 17 each time, hi not; both sums stay bytes.
TEST_F(ArmyLinksTest, AddLinkSourceAddsIntoOneRecord)
{
    jump_position j = setup_jump();
    clear_sources(j.r);
    add_link_source(j.r, 30, 30, j.c);
    EXPECT_EQ(sources_of(j.r), (std::vector<record>{{SOURCE_LINK, j.c, 17, 30}}));
    add_link_source(j.r, 5, 6, j.c);
    EXPECT_EQ(sources_of(j.r), (std::vector<record>{{SOURCE_LINK, j.c, 22, 36}}));
    // Another connection makes its own record.
    add_link_source(j.r, 2, 4, j.c + 1);
    EXPECT_EQ(sources_of(j.r).size(), 2u);
    // hi would pass 255: it stays at 255 instead of wrapping round.
    add_link_source(j.r, 17, 250, j.c);
    for (int i = 0; i < 20; i++)
        add_link_source(j.r, 17, 0, j.c);
    EXPECT_EQ(sources_of(j.r).back(), (record{SOURCE_LINK, j.c, 255, 255}));
}

// After a full evaluation neither stone is a runner (threshold 16): the right one has
// 15, the left one 8 (its run point toward the side costs it room). The left stone's
// link to the right one is a full link of 17/17, the right stone's room it does not
// share bringing it to the threshold; the right stone, whose link goes to an army with
// less room, keeps the link's own record of 0/0 (neither has eyes).
TEST_F(ArmyLinksTest, LinkReachingTheThresholdIsAFullLink)
{
    jump_position j = setup_jump();
    ASSERT_EQ(conn_strength[j.c], 2);
    ASSERT_EQ(army_run_value[j.r], 15);
    ASSERT_EQ(army_run_value[j.l], 8);
    ASSERT_GE(army_unshared_run(j.l, j.r) + 8, 16);
    ASSERT_EQ(army_eye_total[j.l], 0);
    ASSERT_EQ(army_eye_total[j.r], 0);
    auto links = [&](int a) {
        std::vector<record> v;
        for (const record& r : sources_of(a))
            if (r[0] == SOURCE_LINK && r[1] == j.c)
                v.push_back(r);
        return v;
    };
    EXPECT_EQ(links(j.l), (std::vector<record>{{SOURCE_LINK, j.c, 17, 17}}));
    EXPECT_EQ(links(j.r), (std::vector<record>{{SOURCE_LINK, j.c, 0, 0}}));
}

// army_link_run_sources for the right army (a) by the left army's (b) figures.
TEST_F(ArmyLinksTest, LinkRunAmounts)
{
    struct run_case {
        const char* name;
        int ra, rb;
        int b_class, b_eye_sum, b_best_make;
        int a_best_make, a_eye_total;
        bool b_lists; // b keeps its run lists
        int lo, hi;   // -1: no record, result 0
    };
    const run_case cases[] = {
        {"b a runner", 0, 16, 23, 0, 0, 0, 0, true, 17, 17},
        {"a and b's unshared room reach the threshold", 8, 8, 23, 0, 0, 0, 0, true, 17, 17},
        {"b alive with few eyes", 0, 0, 5, 12, 0, 0, 0, true, 17, 17},
        {"b alive with two eyes", 0, 0, 5, 16, 0, 0, 0, true, -1, -1},
        {"b lives by a make move and runs", 0, 10, 23, 8, 8, 4, 6, true, 15, 15},
        {"the same, a already well off", 0, 10, 23, 8, 8, 10, 8, true, 4, 4},
        {"b with room 10", 0, 10, 23, 0, 0, 0, 0, true, -1, -1},
        {"room 4 and 6 together", 4, 6, 23, 0, 0, 0, 0, true, -1, -1},
        {"b with room 5", 0, 5, 23, 0, 0, 0, 0, true, 4, 8},
        {"b with room 3", 0, 3, 23, 0, 0, 0, 0, true, 4, 4},
        {"b with room 1", 0, 1, 23, 0, 0, 0, 0, true, 2, 4},
        {"b with room 1, no run lists", 0, 1, 23, 0, 0, 0, 0, false, -1, -1},
        {"b without room", 0, 0, 23, 0, 0, 0, 0, true, -1, -1},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        jump_position j = setup_jump();
        int a = j.r, b = j.l;
        army_run_value[a] = static_cast<int16_t>(c.ra);
        army_run_value[b] = static_cast<int16_t>(c.rb);
        string_aliveness[first_of(b)] = static_cast<uint8_t>(c.b_class);
        army_eye_sum[b] = static_cast<int16_t>(c.b_eye_sum);
        army_best_make[b] = static_cast<int16_t>(c.b_best_make);
        army_best_make[a] = static_cast<int16_t>(c.a_best_make);
        army_eye_total[a] = static_cast<int16_t>(c.a_eye_total);
        if (!c.b_lists)
            for (cell_list& l : army_run_lists[b])
                list_free(l);
        clear_sources(a);
        int r = army_link_run_sources(a);
        if (c.lo < 0) {
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(sources_of(a).empty());
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(sources_of(a), (std::vector<record>{{SOURCE_LINK, j.c, c.lo, c.hi}}));
        }
    }
}

// The running value of b less the weights of its run-list points that are liberties
// of a too, at least 0.
TEST_F(ArmyLinksTest, UnsharedRun)
{
    jump_position j = setup_jump();
    int a = j.r, b = j.l;
    std::vector<uint16_t> libs = ab::list_values(army_libs[a]);
    ASSERT_GE(libs.size(), 2u);
    for (cell_list& l : army_run_lists[b])
        list_free(l);
    int far = 0; // a point that is no liberty of a
    list_insert_sorted(libs[0], army_run_lists[b][0]);
    list_insert_sorted(static_cast<uint16_t>(far), army_run_lists[b][0]);
    list_insert_sorted(libs[1], army_run_lists[b][3]);
    army_run_value[b] = 20;
    EXPECT_EQ(army_unshared_run(a, b), 20 - 9 - 5);
    army_run_value[b] = 10;
    EXPECT_EQ(army_unshared_run(a, b), 0);
    EXPECT_EQ(army_unshared_run(b, a), army_run_value[a]);
}

// A white pair in atari between two black armies, A (left) and M (right).
const char* const atari_between = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    X X O X X . . . .
    . X O X . . . . .)";

// The weak-neighbour upgrade of A's record against the white pair, by M's running
// value, class and sources (threshold 16). Where a neighbour is alive or a runner the
// record is raised to 16 and then recomputed from the summed room: with little room
// it ends below 16.
TEST_F(ArmyLinksTest, WeakNeighbourUpgradeAsBuilt)
{
    struct spare {
        int kind, target, lo;
    };
    struct upgrade_case {
        const char* name;
        int ra, rm, m_class;
        std::vector<spare> m_sources;
        int lo, hi;
        int result, expect_lo, expect_hi;
    };
    constexpr int LINK_TO_A = -1;    // stands for the connection A-M
    constexpr int VITAL_OF_A = -2;   // stands for a vital point of A, flagged
    const upgrade_case cases[] = {
        {"alive neighbour, no room: raised to 16, then cut to the room", 0, 0, 1, {}, 4, 4, 1, 0, 0},
        {"alive neighbour with room 10", 0, 10, 1, {}, 4, 4, 1, 24, 24},
        {"runner neighbour", 0, 20, 23, {}, 4, 4, 1, 24, 24},
        {"room at the threshold: lo 16", 0, 16, 23, {}, 4, 4, 1, 16, 16},
        {"own room hides the neighbour's small room", 5, 2, 23, {}, 4, 4, 1, 0, 0},
        {"nothing to lower: hi cut, result 0", 0, 0, 23, {}, 0, 6, 0, 0, 0},
        {"two strong spare sources", 0, 10, 23,
         {{SOURCE_RUN_SPACE, 0, 200}, {SOURCE_CAPTURED_NEIGHBOUR, 0, 8}}, 4, 4, 1, 20, 20},
        {"three strong spare sources, a left-out one among them: as two", 0, 10, 23,
         {{SOURCE_CAPTURED_NEIGHBOUR, 0, 9},
          {SOURCE_LINK, LINK_TO_A, 20},
          {SOURCE_RUN_SPACE, 0, 200},
          {SOURCE_CAPTURED_NEIGHBOUR, 0, 8}},
         4, 4, 1, 20, 20},
        {"one strong spare source, the others left out", 0, 10, 23,
         {{SOURCE_LINK, LINK_TO_A, 20},
          {SOURCE_EYE_POINT, VITAL_OF_A, 20},
          {SOURCE_WEAK_NEIGHBOUR, 0, 20},
          {SOURCE_RUN_POINT, 0, 3},
          {SOURCE_CAPTURED_NEIGHBOUR, 0, 8}},
         4, 4, 1, 16, 20},
        {"amounts stay bytes", 0, 10, 23,
         {{SOURCE_RUN_SPACE, 0, 200}, {SOURCE_CAPTURED_NEIGHBOUR, 0, 8}}, 250, 250, 1, 255, 255},
    };
    for (const upgrade_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(atari_between), 0);
        run_eval_passes(2);
        int a = army_at(7 * 9), m = army_at(7 * 9 + 3), n = army_at(7 * 9 + 2);
        ASSERT_TRUE(a != m && a != n && m != n);
        ASSERT_NE(string_threat[first_of(n)], 0);
        int vital = 5 * 9;
        list_free(army_vital_points[a]);
        list_insert_sorted(static_cast<uint16_t>(vital | EYE_ATTACK), army_vital_points[a]);
        clear_sources(a);
        list_free(army_life_sources[m]);
        for (const spare& s : c.m_sources) {
            int target = s.target == LINK_TO_A    ? conn_between(7 * 9 + 1, 7 * 9 + 3)
                         : s.target == VITAL_OF_A ? (vital | EYE_DEFEND)
                                                  : s.target;
            ASSERT_NE(target, NOCONN);
            add_life_source(m, s.kind, target, s.lo, s.lo);
        }
        army_run_value[a] = static_cast<int16_t>(c.ra);
        army_run_value[m] = static_cast<int16_t>(c.rm);
        string_aliveness[first_of(m)] = static_cast<uint8_t>(c.m_class);
        int id = add_life_source(a, SOURCE_LOST_NEIGHBOUR, n, c.lo, c.hi);
        EXPECT_EQ(army_upgrade_weak_nbr_sources(a), c.result);
        EXPECT_EQ(life_sources[id].lo, c.expect_lo);
        EXPECT_EQ(life_sources[id].hi, c.expect_hi);
    }
}

// Random games on every board size from 9x9 to 19x19: after each evaluation the link
// sources of every army are built again; every SOURCE_LINK record keeps the bounds of
// its strength, the eye lists are untouched and the pool holds exactly the new records.
TEST_F(ArmyLinksTest, RandomGamesKeepRecordsAndPool)
{
    for (int size = 9; size <= 19; size += 2) {
        SCOPED_TRACE(testing::Message() << size << "x" << size);
        std::mt19937 rng(static_cast<unsigned>(size) * 104729u + 5u);
        new_game(size, 325, 1, 1000);
        play_level = 2;
        int color = BLACK;
        for (int i = 0; i < size * size * 2 / 3; i++) {
            if (move_count > 0 && rng() % 7 == 0) {
                take_back_move();
                color = 1 - color;
            } else if (ab::random_stone(rng, color)) {
                color = 1 - color;
            }
            run_eval_passes(0);
            if (i % 4 != 0)
                continue;
            std::vector<int> armies;
            for (int a = 0; a < NOARMY; a++)
                if (army_strings[a] != EOL && string_aliveness[first_of(a)] != CAPTURED) {
                    armies.push_back(a);
                    army_nbrs_of(a);
                }
            for (int a : armies) {
                std::vector<uint16_t> eyes = ab::list_values(army_eyes[a]);
                list_free(army_life_sources[a]);
                int cells = list_cells_in_use();
                army_weak_nbr_sources(a);
                int weak = static_cast<int>(sources_of(a).size());
                army_link_sources(a);
                std::vector<record> made = sources_of(a);
                for (size_t k = 0; k + weak < made.size(); k++) {
                    const record& r = made[k];
                    ASSERT_EQ(r[0], SOURCE_LINK);
                    ASSERT_LE(r[2], r[3]);
                    ASSERT_LE(r[3], 40);
                    int cn = r[1];
                    bool own = false;
                    for (uint16_t s = army_strings[a]; s != EOL; s = list_next[s])
                        own |= conn_string1[cn] == list_value[s] || conn_string2[cn] == list_value[s];
                    if (!own) { // through a third army
                        ASSERT_EQ(r[2], 0);
                        ASSERT_LE(r[3], 16);
                    } else if (conn_strength[cn] == 0) {
                        ASSERT_LE(r[2], 1);
                        ASSERT_LE(r[3], 4);
                    } else if (conn_strength[cn] == 1) {
                        ASSERT_LE(r[2], 8);
                    }
                }
                army_link_run_sources(a);
                army_upgrade_weak_nbr_sources(a);
                ASSERT_EQ(ab::list_values(army_eyes[a]), eyes);
                ASSERT_EQ(list_cells_in_use(), cells + static_cast<int>(sources_of(a).size()));
                ASSERT_LT(life_source_next, LIFE_SOURCE_LIMIT + 1);
            }
            // The pass rebuilds everything as it was.
            pass_armies();
        }
    }
}

} // namespace
