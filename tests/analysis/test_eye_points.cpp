// Eye-point classes from the diagonals, the edge and the ko point; the lost-string
// reading; the opponent-stone test's answers without reading, and its kept trials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/eye_stone_memo.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "board/stone_links.h"
#include "eye_fixture.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"

namespace {

namespace ab = ascii_board;
using eye_fixture::adj_orders;
using eye_fixture::put_adj_orders;

class EyePoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        play_level = 5;
        build_level_tables();
    }
    void TearDown() override
    {
        ko_point = NOSQUARE;
        play_level = 2;
        build_level_tables();
    }
};

int at(int x, int y)
{
    return y * board_size + x;
}

// The point p of a Black eye; k, when marked, becomes the ko point. Every diagonal
// holds a stone, so no opponent stone is read and no edge figure is consulted.
struct class_case {
    const char* name;
    const char* board;
    int expected;
};

const class_case class_cases[] = {
    {"interior, four own diagonals", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . X . . . .
        . . . p . . . . .
        . . X . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     11},
    {"interior, one safe enemy diagonal", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . X . . . .
        . . . p . . . . .
        . . X . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     11},
    {"interior, two safe enemy diagonals: false eye", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . O . . . .
        . . . p . . . . .
        . . X . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0},
    {"first line, both diagonals own", R"(
        . . . p . . . . .
        . . X . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     11},
    {"first line, one safe enemy diagonal: false eye", R"(
        . . . p . . . . .
        . . X . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0},
    {"corner, own diagonal", R"(
        p . . . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     11},
    {"first line, enemy diagonal whose liberty is the ko point", R"(
        . . . p k . . . .
        . . X X O X . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     6},
};

TEST_F(EyePoints, ClassesFromTheDiagonals)
{
    for (const class_case& c : class_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup(c.board), 0);
        int p = ab::marked(c.board, 'p');
        int k = ab::marked(c.board, 'k');
        ko_point = static_cast<int16_t>(k);
        EXPECT_EQ(classify_eye_point(p, BLACK, 0, 0, NOSTRING, 2), c.expected);
        if (k != NOSQUARE) {
            EXPECT_EQ(opponent_stone_fails(k, BLACK, NOSTRING, 2), 2) << "the ko point answers 2 unread";
        }
        ko_point = NOSQUARE;
    }
}

TEST_F(EyePoints, VitalPointsOfTheKoEye)
{
    const char* board = class_cases[6].board;
    ASSERT_EQ(ab::setup(board), 0);
    int p = ab::marked(board, 'p');
    int k = ab::marked(board, 'k');
    ko_point = static_cast<int16_t>(k);
    int e = list_pop_front(eye_free);
    EXPECT_EQ(classify_eye_point(p, BLACK, e, 1, static_cast<uint16_t>(RESULT_EYE_BASE + e), 2), 6);
    EXPECT_EQ(ab::list_values(eye_vital_points[e]), std::vector<uint16_t>{static_cast<uint16_t>(k)});
    free_eye_record(e);
}

// A class under a record's id registers the record at the diagonal stones and at the
// strings around the point; after the record's registrations are dropped, the same
// class makes them again, also for two records whose ids share the known-id slots.
TEST_F(EyePoints, RegistrationsComeBackAfterADrop)
{
    const char* board = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . O . . . .
        . . . p X . . . .
        . . X . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(board), 0);
    int p = ab::marked(board, 'p');
    const int records[] = {1, 1 + DEP_KNOWN_SLOTS};
    auto classify = [&](int e) {
        uint16_t id = static_cast<uint16_t>(RESULT_EYE_BASE + e);
        int cls = classify_eye_point(p, BLACK, e, 0, id, 2);
        return std::pair{cls, ab::list_values(result_points[id])};
    };
    auto first = classify(records[0]);
    EXPECT_EQ(first.second.size(), 5u) << "four diagonal stones and the string beside p";
    for (int round = 0; round < 2; round++)
        for (int e : records) {
            SCOPED_TRACE(testing::Message() << "round " << round << " record " << e);
            EXPECT_EQ(classify(e), first);
            for (uint16_t q : first.second)
                EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(RESULT_EYE_BASE + e), point_deps[q]));
            drop_dependencies(static_cast<uint16_t>(RESULT_EYE_BASE + e));
            EXPECT_TRUE(ab::list_values(result_points[RESULT_EYE_BASE + e]).empty());
            EXPECT_FALSE(list_contains_sorted(static_cast<uint16_t>(RESULT_EYE_BASE + e), point_deps[first.second[0]]));
        }
}

// An eye point that would be worth 10 drops to 5 when the opponent's stone at z, the
// other liberty of the own string next to p, stands with liberties to spare and puts
// the string in atari on p; mode 1 writes z as a point the owner must not leave.
TEST_F(EyePoints, SecondLibertyOfTheStringBesideThePoint)
{
    const char* board = R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . O p O . .
        . O X X X O .
        . . O z O . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup(board), 0);
    int p = ab::marked(board, 'p');
    int z = ab::marked(board, 'z');
    ab::snapshot before;
    EXPECT_EQ(classify_eye_point(p, BLACK, 0, 0, NOSTRING, 2), 5);
    EXPECT_EQ(ab::snapshot().diff(before), "");
    int e = list_pop_front(eye_free);
    EXPECT_EQ(classify_eye_point(p, BLACK, e, 1, static_cast<uint16_t>(RESULT_EYE_BASE + e), 2), 5);
    EXPECT_EQ(ab::list_values(eye_vital_points[e]),
              (std::vector<uint16_t>{static_cast<uint16_t>(at(2, 2)), static_cast<uint16_t>(at(4, 2)),
                                     static_cast<uint16_t>(z | EYE_ATTACK)}));
    free_eye_record(e);

    // With a third liberty beside z the string is not short of liberties: the class stays.
    ASSERT_EQ(ab::setup(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . O p O . .
        . O X X X . .
        . . O . O . .
        . . . . . . .)"),
              0);
    EXPECT_EQ(classify_eye_point(p, BLACK, 0, 0, NOSTRING, 2), 10);
}

TEST_F(EyePoints, LostStrings)
{
    // Rows: aliveness byte, threat, what the capture point holds; is the White string lost?
    struct row {
        const char* name;
        uint8_t aliveness;
        uint8_t threat;
        char capture_point; // 'X' a Black stone, 'O' a White one, '.' empty, '-' none
        bool lost;
    };
    const row rows[] = {
        {"CAPTURED", CAPTURED, 0, '-', true},
        {"CAPTURED still to re-evaluate is not", CAPTURED | REEVAL_BIT, 0, '-', false},
        {"threatened, capture point taken by the opponent", 10, 1, 'X', true},
        {"threat 2 likewise", 8, 2, 'X', true},
        {"class 1 is never lost this way", 1, 2, 'X', false},
        {"capture point empty", 10, 1, '.', false},
        {"capture point holds its own colour", 10, 1, 'O', false},
        {"no capture point", 10, 1, '-', false},
        {"safe", 10, 0, 'X', false},
    };
    const char* board = R"(
        . . . . . . .
        . . . . . . .
        . . X . O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup(board), 0);
    uint16_t s = point_string[at(3, 3)];
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        string_aliveness[s] = r.aliveness;
        string_threat[s] = r.threat;
        string_capture_point[s] = static_cast<int16_t>(r.capture_point == 'X'   ? at(2, 2)
                                                       : r.capture_point == 'O' ? at(4, 2)
                                                       : r.capture_point == '.' ? at(3, 4)
                                                                                : NOSQUARE);
        EXPECT_EQ(string_is_lost(s), r.lost);
    }
}

TEST_F(EyePoints, OpponentStoneWithoutReading)
{
    const char* board = R"(
        . . . . . . .
        . . . X . . .
        . . X a X . .
        . . . X . . .
        . . . . . b .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup(board), 0);
    ab::snapshot before;
    // Occupied, a suicide, and an open point.
    EXPECT_EQ(opponent_stone_fails(at(3, 1), BLACK, NOSTRING, 2), 1);
    EXPECT_EQ(opponent_stone_fails(ab::marked(board, 'a'), BLACK, NOSTRING, 2), 1);
    EXPECT_EQ(opponent_stone_fails(ab::marked(board, 'b'), BLACK, NOSTRING, 2), 0);
    EXPECT_EQ(ab::snapshot().diff(before), "");
}

// A trial asked again on the same position is answered from the memo with the node
// count and node figure of a fresh one; a reading move on a point the read looked at
// makes it play afresh. An answer given after the record's registrations were dropped,
// or under another record's id, makes the registrations a fresh trial makes, in order.
TEST_F(EyePoints, KeptTrialStonesAnswerOnlyTheirPosition)
{
    const char* board = R"(
        . . . . . . .
        . X X X . . .
        . X p . X . .
        . X . q X . .
        . . X X . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup(board), 0);
    int p = ab::marked(board, 'p');
    const uint16_t id = RESULT_EYE_BASE + 1;
    struct answer {
        int code;
        int steps;
        int nodes;
        bool operator==(const answer&) const = default;
    };
    auto trial = [&](uint16_t under) {
        int before = node_counter;
        int code = opponent_stone_fails(p, BLACK, under, 2);
        return answer{code, node_counter - before, tac_nodes};
    };
    auto unkept = [&](uint16_t under) {
        eye_stone_memo_on = false;
        answer a = trial(under);
        eye_stone_memo_on = true;
        return a;
    };
    answer fresh = unkept(id);
    EXPECT_GT(fresh.steps, 1) << "the stone is read";
    int64_t hits = eye_stone_hits;
    EXPECT_EQ(trial(id), fresh);
    EXPECT_EQ(eye_stone_hits, hits);
    tac_nodes = -1;
    EXPECT_EQ(trial(id), fresh);
    EXPECT_EQ(eye_stone_hits, hits + 1);

    // Black fills q, a liberty of the stone's liberty: read afresh, as with the memo off.
    int m = move_count;
    move_point[m] = static_cast<int16_t>(ab::marked(board, 'q'));
    move_color[m] = BLACK;
    ASSERT_TRUE(make_move_update(m));
    move_count = m + 1;
    answer filled = trial(id);
    EXPECT_EQ(eye_stone_hits, hits + 1);
    EXPECT_EQ(unkept(id), filled);
    move_count = m;
    undo_move_update(m);
    // The undone join leaves list orders of its own, whatever the memo answers on them.
    answer back = trial(id);
    EXPECT_EQ(unkept(id), back);
    EXPECT_EQ(trial(id), back);

    // The registrations are made again where the answer is given.
    auto registered = [](uint16_t under) { return ab::list_values(result_points[under]); };
    for (int e : {1, 2}) {
        uint16_t under = static_cast<uint16_t>(RESULT_EYE_BASE + e);
        free_eye_record(e);
        ASSERT_TRUE(registered(under).empty());
        hits = eye_stone_hits;
        EXPECT_EQ(trial(under), back) << "record " << e;
        EXPECT_EQ(eye_stone_hits, hits + 1) << "record " << e;
        std::vector<uint16_t> made = registered(under);
        EXPECT_TRUE(list_contains_sorted(under, point_deps[p]));
        free_eye_record(e);
        EXPECT_EQ(unkept(under), back) << "record " << e;
        EXPECT_EQ(registered(under), made) << "record " << e;
        EXPECT_GT(made.size(), 2u) << "record " << e;
    }
}

// Trials whose code the board around the point decides are not played: the code, the
// node step, the list orders and adj_order_hash, the registrations in their order and
// what an open recording notes equal those of the same trial played (the memo cleared),
// on lists put in reverse order first so that the orders the undo leaves show.
TEST_F(EyePoints, SettledTrialsLeaveWhatAPlayedTrialLeaves)
{
    struct settled_case {
        const char* name;
        const char* board;
        int lim;
        int expected;
        bool reorders; // lists of two or more strings beside p
    };
    const settled_case cases[] = {
        {"a suicide beside four strings", R"(
            . . . . . . .
            . . . X . . .
            . . X p X . .
            . . . X . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)",
         2, 1, true},
        {"one liberty, no snapback", R"(
            . . . . . . .
            . . . X . . .
            . . X p X . .
            . . . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)",
         2, 1, true},
        {"a snapback", R"(
            . . . . . . . . .
            . O O O O O . . .
            . O X X X O . . .
            . O X p . O . . .
            . O X X O . . . .
            . O O O O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         2, 0, false},
        {"two liberties on open ground", R"(
            . . . . . . .
            . . . . . . .
            . . . X . . .
            . . X p . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)",
         2, 0, true},
        {"two strings joined, sharing a liberty", R"(
            . . . . . . .
            . . . . . . .
            . . . X . . .
            . . O p X . .
            . . . O . . .
            . . . . . . .
            . . . . . . .)",
         2, 0, true},
        {"three strings joined, above the limit", R"(
            . . . . . . .
            . . . O . . .
            . . O p O . .
            . . . X . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)",
         3, 0, true},
    };
    struct traced {
        int code;
        int steps;
        std::vector<std::vector<uint16_t>> orders;
        uint64_t hash;
        std::vector<uint16_t> registered;
        std::vector<int> noted;
        bool operator==(const traced&) const = default;
    };
    // The recording's entries and the lists it met.
    auto noted = [](const adj_recording& r) {
        std::vector<int> v{r.count};
        for (int i = 0; i < r.count; i++) {
            v.insert(v.end(), {r.list[i], r.flags[i], r.taken[i]});
            v.insert(v.end(), r.values[i].begin(), r.values[i].begin() + r.len[i]);
        }
        for (int l = 0; l < 2 * num_points; l++)
            if (r.at[l] == r.serial)
                v.insert(v.end(), {l, r.entry[l]});
        return v;
    };
    const uint16_t id = RESULT_EYE_BASE + 1;
    for (const settled_case& sc : cases)
        for (uint16_t under : {NOSTRING, id})
            for (bool recorded : {false, true}) {
                SCOPED_TRACE(testing::Message() << sc.name << (under == id ? ", under an id" : "")
                                                << (recorded ? ", recorded" : ""));
                ASSERT_EQ(ab::setup(sc.board), 0);
                int p = ab::marked(sc.board, 'p');
                eye_stone_memo_on = false;
                opponent_stone_fails(p, BLACK, NOSTRING, sc.lim);
                eye_stone_memo_on = true;
                // The orders a played trial leaves, each list reversed.
                std::vector<std::vector<uint16_t>> reversed = adj_orders();
                for (auto& v : reversed)
                    std::reverse(v.begin(), v.end());
                auto trial = [&](bool settled) {
                    put_adj_orders(reversed);
                    drop_dependencies(id);
                    eye_stone_memo_clear();
                    eye_stone_settled_on = settled;
                    int before = node_counter;
                    if (recorded)
                        adj_record_start();
                    int code = opponent_stone_fails(p, BLACK, under, sc.lim);
                    std::vector<int> seen;
                    if (recorded)
                        seen = noted(adj_record_stop());
                    eye_stone_settled_on = true;
                    return traced{code,           node_counter - before, adj_orders(), adj_order_hash,
                                  ab::list_values(result_points[id]), seen};
                };
                int64_t settled = eye_stone_settled;
                traced got = trial(true);
                EXPECT_EQ(eye_stone_settled, settled + 1) << "settled, not played";
                traced want = trial(false);
                EXPECT_EQ(eye_stone_settled, settled + 1);
                EXPECT_EQ(got.code, sc.expected);
                EXPECT_TRUE(got == want);
                EXPECT_EQ(got.orders != reversed, sc.reorders) << "the trial leaves orders of its own";
                EXPECT_EQ(got.registered.empty(), under == NOSTRING);
                drop_dependencies(id);
            }
}

// The board's answer to a trial is kept for its state: the same trial asked again takes
// it from the memo. With a reading move at r taken back and one at q played in its
// place, on a point the answer read (a liberty of the stone, a liberty of a string it
// joins), it is worked out afresh, with the code of a trial played with the memo off;
// with r played again, the first answer is taken again.
TEST_F(EyePoints, KeptBoardAnswersFollowThePosition)
{
    struct answer_case {
        const char* name;
        const char* board;
        int before;         // settled, with r played
        bool settled_after; // whether the board settles the trial with q played
    };
    const answer_case cases[] = {
        {"two liberties on open ground, then one", R"(
            . . . . . . r
            . . . . . . .
            . . . X . . .
            . . X p q . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)",
         0, true},
        {"a join above the limit, then at it", R"(
            . . . . . . r
            . . . . . . .
            . . q X . . .
            . . O p X . .
            . . . X . . .
            . . . . . . .
            . . . . . . .)",
         0, false},
    };
    for (const answer_case& ac : cases) {
        SCOPED_TRACE(ac.name);
        ASSERT_EQ(ab::setup(ac.board), 0);
        int p = ab::marked(ac.board, 'p');
        int q = ab::marked(ac.board, 'q');
        int r = ab::marked(ac.board, 'r');
        eye_stone_memo_clear();
        auto trial = [&] { return opponent_stone_fails(p, BLACK, NOSTRING, 2); };
        ASSERT_EQ(ab::play(r, BLACK), 1);
        int64_t hits = eye_settle_hits;
        int64_t settled = eye_stone_settled;
        EXPECT_EQ(trial(), ac.before);
        EXPECT_EQ(eye_settle_hits, hits);
        EXPECT_EQ(trial(), ac.before);
        EXPECT_EQ(eye_settle_hits, hits + 1);
        EXPECT_EQ(eye_stone_settled, settled + 2);

        ab::undo();
        ASSERT_EQ(ab::play(q, BLACK), 1);
        hits = eye_settle_hits;
        settled = eye_stone_settled;
        int after = trial();
        EXPECT_EQ(eye_settle_hits, hits) << "worked out afresh";
        EXPECT_EQ(eye_stone_settled, settled + ac.settled_after);
        eye_stone_memo_on = false;
        EXPECT_EQ(trial(), after);
        eye_stone_memo_on = true;

        ab::undo();
        ASSERT_EQ(ab::play(r, BLACK), 1);
        EXPECT_EQ(trial(), ac.before);
        EXPECT_EQ(eye_settle_hits, hits + 1);
    }
}

// A kept trial checks the orders of the point_adj_strings lists its work depended on:
// after one list of two or more strings near the point is put in reverse order, the
// trial is answered from the memo when it did not read that list and played afresh when
// it did, and either way its code, node steps, the node figure it leaves, the orders it
// leaves and adj_order_hash equal a trial played with the memo off on the same orders.
// Trials that leave orders changed are kept too, and put those orders back.
TEST_F(EyePoints, KeptTrialsHoldUnderListsInAnotherOrder)
{
    std::vector<int> empty = evaluated_middle_game(2, 160, 4);
    struct traced {
        int code;
        int steps;
        int nodes_left;
        std::vector<std::vector<uint16_t>> orders;
        uint64_t hash;
        bool operator==(const traced&) const = default;
    };
    auto traced_trial = [](int p, int c) {
        int before = node_counter;
        tac_nodes = -7;
        int code = opponent_stone_fails(p, c, NOSTRING, 2);
        return traced{code, node_counter - before, tac_nodes, adj_orders(), adj_order_hash};
    };
    const auto first = adj_orders();
    int kept = 0, afresh = 0, kept_reordering = 0, trials = 0;
    for (int p : empty)
        for (int c : {BLACK, WHITE}) {
            if (trials >= 30)
                break;
            eye_stone_memo_on = false;
            traced alone = traced_trial(p, c);
            eye_stone_memo_on = true;
            put_adj_orders(first);
            if (alone.steps < 2)
                continue;
            trials++;
            for (int list = 0; list < 2 * num_points; list++) {
                int q = list / 2;
                if (first[static_cast<size_t>(list)].size() < 2 ||
                    std::abs(point_x[q] - point_x[p]) + std::abs(point_y[q] - point_y[p]) > 3)
                    continue;
                eye_stone_memo_clear();
                opponent_stone_fails(p, c, NOSTRING, 2);
                std::vector<std::vector<uint16_t>> v = first;
                std::reverse(v[static_cast<size_t>(list)].begin(), v[static_cast<size_t>(list)].end());
                put_adj_orders(v);
                int64_t hits = eye_stone_hits;
                traced got = traced_trial(p, c);
                bool hit = eye_stone_hits > hits;
                put_adj_orders(v);
                eye_stone_memo_on = false;
                traced want = traced_trial(p, c);
                eye_stone_memo_on = true;
                EXPECT_TRUE(got == want) << "point " << p << " colour " << c << ", list " << list
                                         << (hit ? ", kept" : "");
                (hit ? kept : afresh)++;
                kept_reordering += hit && got.orders != v;
                put_adj_orders(first);
            }
        }
    EXPECT_EQ(trials, 30);
    EXPECT_GT(kept, afresh);
    EXPECT_GT(afresh, 0);
    EXPECT_GT(kept_reordering, 0);
}

} // namespace
