// Lookahead candidates: the rule of a repeated offer, the points never offered, the
// last ply, the joseki follow-ups of a book corner (a tree of the test's own), the
// target army moves without a cached reading, no reply-shape lookup at a pass, and
// seeded games on every board size after which board and list pool are as found and
// every candidate is a legal point.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/life_moves.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/joseki/assembler.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

// Cells in use, less those the readers' take-backs leave above the move stack.
int used_cells()
{
    return ab::snapshot::cells_in_use();
}

std::vector<search_candidate> ply_records(int ply)
{
    std::vector<search_candidate> records;
    for (int i = search_cand_start[ply]; i < search_cand_end[ply]; i++)
        records.push_back(search_cand_records[static_cast<size_t>(i)]);
    return records;
}

// Opens ply's list on an empty pool below it.
void open_ply(int ply)
{
    for (int d = 0; d <= ply; d++)
        search_cand_start[d] = search_cand_end[d] = 0;
}

constexpr const char* WEAK = R"(
    . . . . . . . . .
    . . X X X X . . .
    . X O O O . X . .
    . X O . O . X . .
    . . X O O X . . .
    . . . X X . . . .
    . . . . . . . . .
    . . . . . . O . .
    . . . . . . . . .)";

class LookaheadCandidates : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        run_threshold = {run_threshold_black[0], run_threshold_white[0]};
    }
    void TearDown() override
    {
        ko_point = NOSQUARE;
        joseki_init();
    }
    static void evaluated(const char* diagram, int level = 5)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        play_level = level;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
        init_move_reasons(0, 0);
    }
};

TEST_F(LookaheadCandidates, RepeatedOfferKeepsTheHigherValue)
{
    evaluated(WEAK);
    open_ply(1);
    const int p = ab::vertex_point("F6");
    const int q = ab::vertex_point("A1");
    add_search_candidate(p, 1, CAND_SAVE, 40, 12, 300);
    add_search_candidate(p, 1, CAND_KILL, 50, 9, 200); // lower: nothing
    add_search_candidate(q, 1, CAND_TACTICAL, 0, 0, 100);
    add_search_candidate(q, 1, CAND_TACTICAL, 0, 0, 150); // higher, not save or kill: kind stays
    std::vector<search_candidate> r = ply_records(1);
    ASSERT_EQ(r.size(), 2U);
    EXPECT_EQ(r[0].kind, CAND_SAVE);
    EXPECT_EQ(r[0].target, 40);
    EXPECT_EQ(r[0].value, 300);
    EXPECT_EQ(r[1].value, 150);

    add_search_candidate(p, 1, CAND_TACTICAL, 0, 0, 400);
    r = ply_records(1);
    ASSERT_EQ(r.size(), 2U);
    EXPECT_EQ(r[0].kind, CAND_TACTICAL);
    EXPECT_EQ(r[0].target, 0);
    EXPECT_EQ(r[0].aliveness, 12);
    EXPECT_EQ(r[0].value, 400);
}

TEST_F(LookaheadCandidates, OnlyPassAndEmptyPointsOffTheKoAreOffered)
{
    evaluated(WEAK);
    ko_point = static_cast<int16_t>(ab::vertex_point("J9"));
    struct row {
        int point;
        bool offered;
    };
    const row rows[] = {{ab::vertex_point("J9"), false}, {ab::vertex_point("C8"), false}, {NOSQUARE, false},
                        {-1, false},  {num_points, false}, {PASS, true}, {ab::vertex_point("H1"), true}};
    for (const row& r : rows) {
        SCOPED_TRACE(ab::vertex(r.point));
        open_ply(2);
        search_cand_start[2] = search_cand_end[2] = 7;
        add_search_candidate(r.point, 2, CAND_TACTICAL, 0, 0, 10);
        EXPECT_EQ(search_cand_end[2] - search_cand_start[2], r.offered ? 1 : 0);
    }
    // Beyond the plies and the pool nothing lands.
    add_search_candidate(PASS, SEARCH_PLIES, CAND_TACTICAL, 0, 0, 10);
    search_cand_start[3] = search_cand_end[3] = SEARCH_CAND_RECORDS;
    add_search_candidate(PASS, 3, CAND_TACTICAL, 0, 0, 10);
    EXPECT_EQ(search_cand_end[3], SEARCH_CAND_RECORDS);
}

TEST_F(LookaheadCandidates, LastPlyHasNone)
{
    evaluated(WEAK);
    open_ply(28);
    search_cand_end[28] = 5;
    for (float depth : {1.0F, 0.0F}) {
        EXPECT_EQ(generate_candidates(BLACK, SEARCH_CAND_LAST_PLY, depth, move_count - 1, 0, RULES_JAPANESE, 2), 1);
        EXPECT_EQ(search_cand_start[SEARCH_CAND_LAST_PLY], 5);
        EXPECT_EQ(search_cand_end[SEARCH_CAND_LAST_PLY], 5);
    }
    // A node with depth left takes the light generation's values, negatives too.
    EXPECT_EQ(generate_candidates(WHITE, 1, 1.0F, move_count - 1, 0, RULES_JAPANESE, 2), 1);
    int valued = 0;
    for (int p = 0; p < num_points; p++)
        valued += move_value[1][p] != 0 && point_string[p] == NOSTRING ? 1 : 0;
    EXPECT_EQ(search_cand_end[1] - search_cand_start[1], valued);
    for (const search_candidate& r : ply_records(1)) {
        EXPECT_EQ(r.kind, CAND_REASONED);
        EXPECT_EQ(r.value, move_value[1][r.point]);
    }
}

// A book move in an in-book corner: the follow-ups of the tree are the only quiescence
// candidates and the node does not stand pat. 6-3 comes first at 500; 3-3, urgent, at
// 1000 less one; the plain 5-3 after it and the unproposed 7-4 are left out.
TEST_F(LookaheadCandidates, BookCornerGivesOnlyItsFollowUps)
{
    joseki_book book;
    std::string errors;
    ASSERT_EQ(joseki_assemble("4-4 6-3 .\n4-4 3-3:1 .\n4-4 5-3 .\n4-4 7-4:9 .\n", "test", book, errors), 0) << errors;
    new_game(19, 325, 1, 1000);
    play_level = 5;
    build_level_tables();
    joseki_tree = book.bytes.data();
    joseki_length = static_cast<int32_t>(book.bytes.size());
    joseki_new_game();
    ASSERT_EQ(try_move(ab::vertex_point("D16"), BLACK, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(joseki_offbook[0], JOSEKI_IN_BOOK);
    open_ply(1);
    EXPECT_EQ(generate_candidates(WHITE, 1, 0.0F, move_count - 1, 0, RULES_JAPANESE, 2), 0);
    std::vector<search_candidate> r = ply_records(1);
    ASSERT_EQ(r.size(), 2U);
    // Open orientation: the tree's x is the row distance.
    EXPECT_EQ(ab::vertex(r[0].point), "C14");
    EXPECT_EQ(r[0].value, 500);
    EXPECT_EQ(ab::vertex(r[1].point), "C17");
    EXPECT_EQ(r[1].value, 999);
    for (const search_candidate& c : r)
        EXPECT_EQ(c.kind, CAND_JOSEKI);
    // The corner's own player gets nothing from it (no tenuki unit): the other
    // candidates follow and the node may stand pat.
    open_ply(1);
    EXPECT_EQ(generate_candidates(BLACK, 1, 0.0F, move_count - 1, 0, RULES_JAPANESE, 2), 1);
    for (const search_candidate& c : ply_records(1))
        EXPECT_NE(c.kind, CAND_JOSEKI);
    int unused = 0;
    ASSERT_EQ(undo_search_move(RULES_JAPANESE, unused), 0);
}

// Without a cached reading, the enemy target army's kill points get v, 3v/4 and 9v/16
// (plain points: full chance); the own army's make-life moves are scaled by chance.
TEST_F(LookaheadCandidates, TargetArmyWithoutReadingTakesItsListsByChance)
{
    evaluated(WEAK);
    for (int s = 0; s < string_count; s++)
        if (string_active[s])
            string_aliveness[s] = static_cast<uint8_t>(string_color[s] == WHITE && string_size[s] > 1 ? 16 : 1);
    phase_margin = 1;
    const int white = point_string[ab::vertex_point("C7")];
    const int a = string_army[white];
    int32_t best = 0;
    cell_list armies = lookahead_target_armies(NOSQUARE, move_count - 1, best);
    ASSERT_EQ(ab::list_values(armies), (std::vector<uint16_t>{static_cast<uint16_t>(a)}));
    EXPECT_EQ(best, army_save_value(a, string_life_values[army_first_string(a)][1]));
    list_free(armies);

    for (int color : {BLACK, WHITE}) {
        SCOPED_TRACE(color == BLACK ? "kill" : "save");
        const int f = army_first_string(a);
        int32_t v = color == BLACK ? army_kill_value(a, string_life_values[f][0], 0)
                                   : army_save_value(a, string_life_values[f][1]);
        ASSERT_GT(v, 0);
        cell_list moves = color == BLACK ? army_kill_points(a) : live_moves(f);
        std::vector<std::pair<int, int>> want;
        for (uint16_t c = moves; c != EOL && want.size() < 3; c = list_next[c]) {
            auto m = static_cast<pct_move>(list_value[c]);
            if (pct_point(m) == PASS)
                continue;
            want.emplace_back(pct_point(m), (50 - pct_v(m)) * v * 2 / 100);
            v = v * 3 / 4;
        }
        list_free(moves);
        ASSERT_FALSE(want.empty());
        const int cells = used_cells();
        open_ply(1);
        target_army_candidates(color, 1, move_count - 1);
        EXPECT_EQ(used_cells(), cells);
        std::vector<std::pair<int, int>> got;
        for (const search_candidate& r : ply_records(1)) {
            got.emplace_back(r.point, r.value);
            EXPECT_EQ(r.kind, color == BLACK ? CAND_KILL : CAND_SAVE);
            EXPECT_EQ(r.target, army_anchor(a));
            EXPECT_EQ(r.aliveness, 16);
        }
        EXPECT_EQ(got, want);
    }
}

// A pass as the last move (and the one before) gives no reply-shape lookup: the
// matcher's collected replies stay as they were.
TEST_F(LookaheadCandidates, PassAsLastMoveMakesNoPatternCall)
{
    evaluated(WEAK);
    ASSERT_EQ(try_move(PASS, BLACK, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(PASS, WHITE, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    pattern_hit_count = 7;
    open_ply(1);
    EXPECT_EQ(generate_candidates(BLACK, 1, 0.0F, move_count - 2, 0, RULES_JAPANESE, 2), 1);
    EXPECT_EQ(pattern_hit_count, 7);
    int unused = 0;
    ASSERT_EQ(undo_search_move(RULES_JAPANESE, unused), 0);
    ASSERT_EQ(undo_search_move(RULES_JAPANESE, unused), 0);
}

// The two subtractions of the pattern follow-up value: the largest used value of an
// army-merge or non-pattern save-class reason, and the newest used kill-class value.
TEST_F(LookaheadCandidates, UsedSaveAndKillValues)
{
    evaluated(WEAK);
    auto first_code = [](auto wanted) {
        for (int c = 0; c < REASON_CODES; c++)
            if (wanted(reason_table[c].flags))
                return c;
        return -1;
    };
    const int army = first_code([](uint16_t f) { return (f & REASON_ARMY) && !(f & REASON_KILL_CLASS); });
    const int save = first_code([](uint16_t f) {
        return (f & REASON_SAVE_CLASS) && !(f & (REASON_ARMY | REASON_PATTERN | REASON_KILL_CLASS));
    });
    const int pattern_save = first_code([](uint16_t f) { return (f & REASON_SAVE_CLASS) && (f & REASON_PATTERN); });
    const int kill = first_code([](uint16_t f) { return (f & REASON_KILL_CLASS) && !(f & (REASON_ARMY | REASON_SAVE_CLASS)); });
    ASSERT_GE(std::min({army, save, pattern_save, kill}), 0);
    const int p = ab::vertex_point("H8");
    struct add {
        int code;
        int value;
        bool used;
    };
    const add adds[] = {{army, 120, true}, {save, 300, false}, {save, 180, true}, {pattern_save, 900, true},
                        {kill, 70, true},  {kill, 40, true},   {kill, 500, false}};
    for (const add& a : adds) {
        add_move_reason(static_cast<int16_t>(p), a.code, a.value, NOSQUARE, 0);
        reason_records[reason_count - 1].used = a.used ? 1 : 0;
    }
    EXPECT_EQ(best_used_save_value(p), 180);
    EXPECT_EQ(first_used_kill_value(p), 40); // the newest used one
    EXPECT_EQ(best_used_save_value(ab::vertex_point("H7")), 0);
    EXPECT_EQ(first_used_kill_value(ab::vertex_point("H7")), 0);
}

struct seeded_game {
    int size;
    int level;
    int moves;
    unsigned seed;
};

// Random game moves, then every few moves the candidates of both colours at depth 1.0,
// 0 and -1: board, moves, ko point, string count and list pool as found, and every
// candidate PASS or an empty point other than the ko point.
TEST_F(LookaheadCandidates, SeededGamesLeaveEverythingAsFound)
{
    const seeded_game games[] = {{7, 2, 30, 11}, {9, 5, 50, 12}, {13, 2, 60, 13}, {19, 5, 70, 14}};
    for (const seeded_game& g : games) {
        SCOPED_TRACE(testing::Message() << g.size << "x" << g.size << " level " << g.level);
        std::mt19937 rng(g.seed);
        new_game(g.size, 325, 1, 1000);
        play_level = g.level;
        build_level_tables();
        set_phase_margin();
        int color = BLACK;
        for (int i = 0; i < g.moves; i++) {
            int p = static_cast<int>(rng() % static_cast<unsigned>(num_points));
            if (try_move(p, color, RULES_JAPANESE, nullptr, 0) != TRY_MOVE_PLAYED)
                continue;
            color = 1 - color;
            if (i % 7 != 0)
                continue;
            run_eval_passes(0);
            if (i % 14 == 0)
                (void)generate_move_reasons(0, color, 0, RULES_JAPANESE, 0);
            for (int c : {BLACK, WHITE}) {
                for (float depth : {1.0F, 0.0F, -1.0F}) {
                    SCOPED_TRACE(testing::Message() << "move " << move_count << " colour " << c << " depth " << depth);
                    run_eval_passes(0);
                    const std::string board = ab::render();
                    const int moves = move_count;
                    const int16_t ko = ko_point;
                    const int cells = used_cells();
                    const int strings = string_count;
                    open_ply(1);
                    const int ply = 1 + i % 3;
                    search_cand_end[ply - 1] = 20;
                    (void)generate_candidates(c, ply, depth, move_count - 2, 0, RULES_JAPANESE, 2);
                    EXPECT_EQ(ab::render(), board);
                    EXPECT_EQ(move_count, moves);
                    EXPECT_EQ(ko_point, ko);
                    EXPECT_EQ(string_count, strings);
                    EXPECT_EQ(used_cells(), cells);
                    EXPECT_EQ(reason_layer, 0);
                    EXPECT_EQ(search_cand_start[ply], 20);
                    for (const search_candidate& r : ply_records(ply)) {
                        if (r.point == PASS)
                            continue;
                        ASSERT_GE(r.point, 0);
                        ASSERT_LT(r.point, num_points);
                        EXPECT_EQ(point_string[r.point], NOSTRING) << ab::vertex(r.point);
                        EXPECT_NE(r.point, ko_point);
                    }
                }
            }
        }
    }
}

} // namespace
