// Ko points, fights and final status: the eyes a capture gives a neighbour, branch by
// branch; the final classes of an army whose figures are set by hand on an evaluated
// diagram; the second look; and the classes the whole army pass now gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/game_path.h"
#include "engine/engine.h"
#include "eye_fixture.h"
#include "random_games.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"

namespace {

namespace ab = ascii_board;
using eye_fixture::at;
using eye_fixture::EyeTest;

int army_at(int p)
{
    return string_army[point_string[p]];
}

int first_of(int a)
{
    return army_first_string(a);
}

using FinalStatus = EyeTest;

// ---- capture_eye_value ------------------------------------------------------------------

// One diagram per branch: White's army a (at column ax, row ay) captured, Black's army
// b (at bx, by) the captor. spread is what best adds to the result in that branch.
struct capture_case {
    const char* name;
    const char* diagram;
    int ax, ay, bx, by;
    int value, spread;
};

// A lone white stone: 1 stone and 3 liberties give one sure eye; the liberties around
// add room beyond 6, one more eye at best.
const char* const lone_stone = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X O . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";
// Two white stones with six liberties: room 8 is two sure eyes.
const char* const open_two = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . X . O O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";
// A white straight three on the first line with five liberties: valued as the space its
// capture leaves, 8 stones and liberties, one eye and two at best.
const char* const edge_three = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X . . . . .
    . . . . . . . . .
    . . O O O . . . .)";

TEST_F(FinalStatus, CaptureEyeValueOfAnUnthreatenedArmy)
{
    const capture_case cases[] = {
        {"one stone, little room", lone_stone, 4, 4, 3, 4, EYE, EYE},
        {"two stones, room 8", open_two, 4, 4, 2, 4, 2 * EYE, 0},
        {"three stones on a temporary record", edge_three, 2, 8, 3, 6, EYE, EYE},
    };
    for (const capture_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.diagram), 0);
        run_eval_passes(0);
        int a = army_at(at(c.ax, c.ay));
        int b = army_at(at(c.bx, c.by));
        ASSERT_EQ(string_threat[first_of(a)], 0);
        std::vector<uint16_t> free_before = ab::list_values(eye_free);
        int cells = list_cells_in_use();
        int best = -1;
        EXPECT_EQ(capture_eye_value(a, b, &best), c.value);
        EXPECT_EQ(best - c.value, c.spread);
        // Without a captor the branch's own value; the temporary record went back.
        EXPECT_EQ(capture_eye_value(a, NOARMY, &best), c.value);
        EXPECT_EQ(best - c.value, c.spread);
        EXPECT_EQ(capture_eye_value(a, b), c.value);
        EXPECT_EQ(ab::list_values(eye_free), free_before);
        EXPECT_EQ(list_cells_in_use(), cells);
    }
}

// With no free eye record the three stones keep the value of their room.
TEST_F(FinalStatus, CaptureEyeValueWithoutAFreeRecord)
{
    ASSERT_EQ(ab::setup_game(edge_three), 0);
    run_eval_passes(0);
    int a = army_at(at(2, 8));
    cell_list saved = eye_free;
    eye_free = EOL;
    int best = -1;
    EXPECT_EQ(capture_eye_value(a, NOARMY, &best), 2 * EYE);
    EXPECT_EQ(best, 2 * EYE);
    eye_free = saved;
}

// A CAPTURED white corner string: no sure eyes from its room, only the spread of the
// eye record at its first stone.
TEST_F(FinalStatus, CaptureEyeValueOfACapturedArmy)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X X X . . . . . .
        O O O X . . . . .
        . . O X . . . . .)"),
              0);
    run_eval_passes(0);
    int w = point_string[at(0, 7)];
    ASSERT_EQ(string_aliveness[w], CAPTURED);
    ASSERT_EQ(string_threat[w], 0);
    int a = string_army[w];
    int b = army_at(at(0, 6));
    int e = point_eye[move_point[string_first_stone[w]]];
    ASSERT_NE(e, 0);
    eye_val[e] = EYE;
    eye_max[e] = 2 * EYE;
    int best = -1;
    EXPECT_EQ(capture_eye_value(a, b, &best), 0);
    EXPECT_EQ(best, EYE);
}

// A threatened white stone: the captor's weak-neighbour source gives its sure part and
// its spread, the capture eye at the stone its eye_max.
TEST_F(FinalStatus, CaptureEyeValueOfAThreatenedArmy)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(0);
    int a = army_at(at(4, 4));
    int b = army_at(at(4, 3));
    ASSERT_EQ(string_threat[first_of(a)], 2);
    int e = point_eye[at(4, 4)];
    int emax = e != 0 ? eye_max[e] : 0;
    int best = -1;
    // Without a weak-neighbour source of b against a: the eye record alone.
    life_source_next = 1;
    list_free(army_life_sources[b]);
    EXPECT_EQ(capture_eye_value(a, b, &best), emax);
    EXPECT_EQ(best, emax);
    add_life_source(b, SOURCE_RUN_POINT, a, 20, 30);
    add_life_source(b, SOURCE_LOST_NEIGHBOUR, a, 4, 12);
    EXPECT_EQ(capture_eye_value(a, b, &best), 4 + emax);
    EXPECT_EQ(best - (4 + emax), 8);
    list_free(army_life_sources[b]);
}

// A false single-point eye of the captor whose diagonals the two armies hold (with the
// first line, three) is mended by the capture: one eye more, sure and at best.
TEST_F(FinalStatus, CaptureMendsAFalseEye)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X . O . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(0);
    int a = army_at(at(5, 7));
    int b = army_at(at(3, 7));
    int best0 = 0;
    int v0 = capture_eye_value(a, b, &best0);
    ASSERT_NE(eye_free, EOL);
    int e = list_pop_front(eye_free);
    eye_type[e] = EYE_SINGLE_POINT;
    eye_color[e] = BLACK;
    eye_min[e] = eye_val[e] = eye_max[e] = 0;
    list_insert_sorted(static_cast<uint16_t>(at(4, 8)), eye_points[e]);
    list_insert_sorted(static_cast<uint16_t>(e), army_eyes[b]);
    int best = 0;
    EXPECT_EQ(capture_eye_value(a, b, &best), v0 + EYE);
    EXPECT_EQ(best, best0 + EYE);
    // Not false (eye_max above 0): nothing mended.
    eye_max[e] = EYE;
    EXPECT_EQ(capture_eye_value(a, b, &best), v0);
    list_remove_sorted(static_cast<uint16_t>(e), army_eyes[b]);
    list_free(eye_points[e]);
    eye_type[e] = EYE_FREE;
    eye_max[e] = 0;
    list_push_front(static_cast<uint16_t>(e), eye_free);
}

// ---- army_final_status on hand-set figures -----------------------------------------------

// The army's life figures zeroed (its liberties kept) and its class set undecided.
void undecided_with_nothing(int a)
{
    army_set_alive(a, ALIVE_UNDECIDED, 0, -50);
    for (auto* f : {&army_run_value, &army_link_run, &army_eye_total, &army_eye_sum, &army_eye_pot, &army_best_make,
                    &army_make_after_break, &army_second_make, &army_spare_sources, &army_ko_eyes,
                    &army_link_eye_pot, &army_weak_nbr_eyes, &army_weak_nbr_count, &army_extra_eyes, &army_link_eyes,
                    &army_capture_eyes, &army_capture_eyes_max, &army_min_eyes, &army_best_make_max})
        (*f)[a] = 0;
    for (auto* f : {&army_best_make_point, &army_second_make_point, &army_best_break_point,
                    &army_second_break_point, &army_make_after_break_point})
        (*f)[a] = NOSQUARE;
    list_free(army_life_sources[a]);
}

const char* const lone_black = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(FinalStatus, FinalClassesOfAnArmyWithoutNeighbours)
{
    struct status_case {
        const char* name;
        int pot, run, link, weak_eyes, threat;
        int cls;
    };
    const status_case cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 22},
        {"eye potential 8", 8, 0, 0, 0, 0, 21},
        {"eye potential 9", 9, 0, 0, 0, 0, 21},
        {"eye potential 10", 10, 0, 0, 0, 0, 18},
        {"a little room", 0, 1, 0, 0, 0, 19},
        {"room to run", 0, 16, 0, 0, 0, 7},
        {"room to run, threatened", 0, 16, 0, 0, 1, 12},
        {"room to fight, weak", 0, 4, 0, 0, 0, 16},
        {"more room", 0, 6, 0, 0, 0, 14},
        {"more room and weak neighbours' eyes", 0, 6, 0, 4, 0, 11},
    };
    ASSERT_EQ(ab::setup_game(lone_black), 0);
    run_eval_passes(0);
    int a = army_at(at(4, 4));
    int s = first_of(a);
    std::array<int32_t, 2> threshold = run_threshold;
    run_threshold = {16, 16};
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.name);
        undecided_with_nothing(a);
        army_eye_pot[a] = static_cast<int16_t>(c.pot);
        army_run_value[a] = static_cast<int16_t>(c.run);
        army_link_run[a] = static_cast<int16_t>(c.link);
        army_weak_nbr_eyes[a] = static_cast<int16_t>(c.weak_eyes);
        string_threat[s] = static_cast<uint8_t>(c.threat);
        army_final_status(a);
        EXPECT_EQ(string_aliveness[s], c.cls);
        string_threat[s] = 0;
    }
    // Dead with no value of its own: the fight status's -50 stands.
    undecided_with_nothing(a);
    army_final_status(a);
    EXPECT_EQ(string_base_life[s], -50);
    EXPECT_EQ(string_second_life[s], -50);
    EXPECT_EQ(army_capture_eyes[a], 0);
    run_threshold = threshold;
}

// Strong by its neighbours' eyes, unthreatened and not cramped, with a running index
// (link + 1) / 2 + run far beyond the runner table: the table's last entry, 45.
TEST_F(FinalStatus, RunnerBaseIndexBeyondTheTable)
{
    ASSERT_EQ(ab::setup_game(lone_black), 0);
    run_eval_passes(0);
    int a = army_at(at(4, 4));
    int s = first_of(a);
    undecided_with_nothing(a);
    army_weak_nbr_eyes[a] = 2 * EYE;
    army_run_value[a] = 3;
    army_link_run[a] = 40;
    ASSERT_LT(army_run_value[a], run_threshold[BLACK]);
    army_final_status(a);
    EXPECT_EQ(string_aliveness[s], 8);
    // 45 + 5 x 3 - 8, capped at 45.
    EXPECT_EQ(string_base_life[s], 45);
}

// Classes 0 to 5 are left as they are, values and all.
TEST_F(FinalStatus, ClassFiveAndBelowUntouched)
{
    ASSERT_EQ(ab::setup_game(lone_black), 0);
    run_eval_passes(0);
    int a = army_at(at(4, 4));
    int s = first_of(a);
    for (int cls : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(cls);
        undecided_with_nothing(a);
        army_set_alive(a, cls, 30, 20);
        std::array<int32_t, 2> life = string_life_values[s];
        int32_t total = life_total;
        army_final_status(a);
        EXPECT_EQ(string_aliveness[s], cls);
        EXPECT_EQ(string_base_life[s], 30);
        EXPECT_EQ(string_second_life[s], 20);
        EXPECT_EQ(string_life_values[s], life);
        EXPECT_EQ(life_total, total);
    }
}

// A dead army next to a class-5 enemy army loses the fight to it: class 20.
TEST_F(FinalStatus, DeadNextToAClassFiveNeighbour)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(0);
    int a = army_at(at(3, 4));
    int w = army_at(at(5, 4));
    undecided_with_nothing(a);
    EXPECT_EQ(has_class5_nbr(a), 0);
    army_set_alive(w, 5, 50, 50);
    EXPECT_EQ(has_class5_nbr(a), 1);
    int value = 0, second = 0, ce = 1, cem = 1;
    EXPECT_EQ(army_fight_status(a, value, second, ce, cem), 0);
    EXPECT_EQ(value, -50);
    EXPECT_EQ(second, -50);
    EXPECT_EQ(ce + cem, 0);
    army_final_status(a);
    EXPECT_EQ(string_aliveness[first_of(a)], 20);
}

// Black's lone stone against White's, whose class is set by hand. An even race the
// capture would win two eyes from is a fight (13); with one eye of its own Black is
// ahead and likely wins (9, valued by the race); against a seki-alive stone (class 4)
// the race counts for little and Black likely loses (17); a settled neighbour (class
// 2 or 5) or one that can run (running value 8) is no fight.
TEST_F(FinalStatus, FightStatusAgainstALoneStone)
{
    struct fight_case {
        const char* name;
        int nbr_cls, nbr_run, eyes;
        int result;
    };
    const fight_case cases[] = {
        {"even race", 16, 0, 0, 13},
        {"ahead with an eye", 16, 0, EYE, 9},
        {"undecided neighbour, ahead", ALIVE_UNDECIDED, 0, EYE, 9},
        {"neighbour in seki", 4, 0, 0, 17},
        {"settled neighbour", 2, 0, 0, 0},
        {"neighbour alive by a fight", 5, 0, 0, 0},
        {"neighbour that can run", 16, 8, 0, 0},
    };
    ASSERT_EQ(ab::setup_game(lone_stone), 0);
    run_eval_passes(0);
    int a = army_at(at(3, 4));
    int n = army_at(at(4, 4));
    for (const fight_case& c : cases) {
        SCOPED_TRACE(c.name);
        undecided_with_nothing(a);
        army_eye_total[a] = army_eye_sum[a] = static_cast<int16_t>(c.eyes);
        army_set_alive(n, c.nbr_cls, 0, -50);
        army_run_value[n] = static_cast<int16_t>(c.nbr_run);
        army_eye_total[n] = 0;
        int value = 0, second = 0, ce = 1, cem = 1;
        EXPECT_EQ(army_fight_status(a, value, second, ce, cem), c.result);
        // No race is won outright here, so no capture eyes.
        EXPECT_EQ(ce, 0);
        EXPECT_EQ(cem, 0);
        if (c.result == 9) {
            EXPECT_EQ(value, semeai_value(a, n, 0, 0) - 50);
            EXPECT_EQ(second, value);
        } else if (c.result != 0) {
            EXPECT_GE(value, -45);
            EXPECT_LE(value, 45);
            EXPECT_GE(second, value);
        } else {
            EXPECT_EQ(value, -50);
            EXPECT_EQ(second, -50);
        }
    }
}

// The fight decides the class of an army short of room: 13 in the even race, 9 when
// ahead. An army strong by its neighbours' eyes but cramped, without ko eyes, is class
// 12, and looks at its fight again when it has weak neighbours: ahead, it becomes 9.
TEST_F(FinalStatus, FinalStatusOfAFight)
{
    struct fight_case {
        const char* name;
        int eyes, weak_eyes, weak_count;
        int cls;
    };
    const fight_case cases[] = {
        {"even race", 0, 0, 0, 13},
        {"ahead", EYE, 0, 0, 9},
        {"strong, cramped, ahead", EYE, 2 * EYE, 1, 9},
        {"strong, cramped, no weak neighbour", EYE, 2 * EYE, 0, 12},
    };
    ASSERT_EQ(ab::setup_game(lone_stone), 0);
    run_eval_passes(0);
    int a = army_at(at(3, 4));
    int n = army_at(at(4, 4));
    std::array<int32_t, 2> threshold = run_threshold;
    run_threshold = {16, 16};
    for (const fight_case& c : cases) {
        SCOPED_TRACE(c.name);
        undecided_with_nothing(a);
        army_eye_total[a] = army_eye_sum[a] = static_cast<int16_t>(c.eyes);
        army_weak_nbr_eyes[a] = static_cast<int16_t>(c.weak_eyes);
        army_weak_nbr_count[a] = static_cast<int16_t>(c.weak_count);
        army_set_alive(n, 16, 0, -50);
        army_run_value[n] = 0;
        army_eye_total[n] = 0;
        army_final_status(a);
        EXPECT_EQ(string_aliveness[first_of(a)], c.cls);
    }
    run_threshold = threshold;
}

// ---- army_second_look -------------------------------------------------------------------

// 20 eighths of eyes are a second way to two eyes: class 3, off the undecided list; a
// threatened army or one already of class 3 or below stays. The extra and sure eyes of
// the first evaluation are kept.
TEST_F(FinalStatus, SecondLookFindsTwoEyes)
{
    ASSERT_EQ(ab::setup_game(lone_black), 0);
    run_eval_passes(0);
    int a = army_at(at(4, 4));
    int s = first_of(a);
    struct look_case {
        const char* name;
        int cls, threat, eye_sum;
        int expect_cls;
        bool stays;
    };
    const look_case cases[] = {
        {"20 eighths", ALIVE_UNDECIDED, 0, 20, 3, false},
        {"20 eighths, threatened", ALIVE_UNDECIDED, 1, 20, ALIVE_UNDECIDED, true},
        {"class 2 already", 2, 0, 20, 2, true},
    };
    for (const look_case& c : cases) {
        SCOPED_TRACE(c.name);
        undecided_with_nothing(a);
        army_set_alive(a, c.cls, 50, -50);
        army_eye_sum[a] = static_cast<int16_t>(c.eye_sum);
        army_extra_eyes[a] = 5;
        army_min_eyes[a] = 7;
        string_threat[s] = static_cast<uint8_t>(c.threat);
        cell_list undecided = EOL;
        list_insert_sorted(static_cast<uint16_t>(a), undecided);
        army_second_look(a, undecided);
        EXPECT_EQ(string_aliveness[s], c.expect_cls);
        EXPECT_EQ(undecided != EOL, c.stays);
        EXPECT_EQ(army_extra_eyes[a], 5);
        EXPECT_EQ(army_min_eyes[a], 7);
        list_free(undecided);
        string_threat[s] = 0;
    }
}

// ---- The second fight look -------------------------------------------------------------

// What an army pass leaves that a class-12 army's second fight look could change: every
// string's class and life values, the life total, and the readers' traces.
struct look_result {
    std::vector<int> classes;
    std::vector<std::array<int32_t, 2>> life;
    int32_t total = 0;
    int32_t nodes = 0;
    int64_t reads = 0;
    int32_t tac = 0;
    uint64_t orders = 0;
    bool operator==(const look_result&) const = default;
};

look_result pass_with_reuse(bool on)
{
    army_fight_reuse_on = on;
    look_result r;
    int32_t nodes = node_counter;
    int64_t reads = tac_read_calls;
    for (int a = 0; a < NOARMY; a++)
        list_free(army_nbrs[a]);
    pass_armies();
    for (int s = 0; s < string_count; s++) {
        r.classes.push_back(string_aliveness[s]);
        r.life.push_back(string_life_values[s]);
    }
    r.total = life_total;
    r.nodes = node_counter - nodes;
    r.reads = tac_read_calls - reads;
    r.tac = tac_nodes;
    r.orders = adj_order_hash;
    army_fight_reuse_on = true;
    return r;
}

// The second look is taken from the first only where that made no reading move and left
// every trace alone: over seeded games at a reading level, a pass that looks again and
// one that takes the first look leave the same classes, values and traces, and some
// second looks are taken.
TEST(FightLook, SecondLookTakenFromTheFirstChangesNothing)
{
    int64_t reuses = army_fight_reuses;
    for (int size : {9, 13}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " seed " << seed);
            ab::random_game_steps(size, seed * 104729 + static_cast<unsigned>(size), 5, [](int i) {
                if (i % 3 != 0)
                    return;
                pass_with_reuse(false); // the memos kept over passes filled
                look_result again = pass_with_reuse(false);
                look_result taken = pass_with_reuse(true);
                ASSERT_TRUE(again == taken) << "step " << i;
            });
        }
    }
    EXPECT_GT(army_fight_reuses, reuses);
}

// ---- Link classes after the final status -------------------------------------------------

// A black stone shut in by a living white army, a one-point jump (strength 2) from a
// black stone outside. Shut in with nothing it is dead, class 21 with a little eye
// potential; the outside stone, given room to run, is class 7. The dead stone then
// takes its link class from the runner: class 18 with base -48 through the weak link,
// class 12 with base 0 through one of strength 4.
TEST_F(FinalStatus, DeadArmyTakesItsLinkClassFromARunner)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . O O O . . . .
        . O . X . O . . .
        . . O . O . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(0);
    int dead = army_at(at(3, 2));
    int runner = army_at(at(3, 4));
    int c = conn_find(point_string[at(3, 2)], point_string[at(3, 4)]);
    ASSERT_NE(c, NOCONN);
    ASSERT_EQ(conn_strength[c], 2);
    std::array<int32_t, 2> threshold = run_threshold;
    run_threshold = {16, 16};
    undecided_with_nothing(dead);
    army_eye_pot[dead] = EYE;
    army_final_status(dead);
    ASSERT_EQ(string_aliveness[first_of(dead)], 21);
    undecided_with_nothing(runner);
    army_run_value[runner] = 16;
    army_final_status(runner);
    ASSERT_EQ(string_aliveness[first_of(runner)], 7);
    run_threshold = threshold;

    int cls = 0;
    int base = 0;
    ASSERT_EQ(army_link_class(dead, cls, base), 1);
    EXPECT_EQ(cls, 18);
    EXPECT_EQ(base, -48);
    conn_strength[c] = 4;
    ASSERT_EQ(army_link_class(dead, cls, base), 1);
    EXPECT_EQ(cls, 12);
    EXPECT_EQ(base, 0);
    conn_strength[c] = 2;
}

} // namespace
