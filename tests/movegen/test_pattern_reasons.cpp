// Pattern move reasons on test records compiled from text, one class at a time, at the
// top edge of an otherwise empty board: White's D9 with Black's E9 beside it. With X
// bound to Black the record's point a is D8 (Black moves as X there); with X bound to
// White it is E8 (Black moves as O). Values at several levels, the size limit, the
// class rules, the re-check after a trial move and the markup's point lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "pattern_test_db.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;

constexpr const char* EDGE_PAIR = R"(
    . . . O X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Two white stones on the first line with the cut point D9 between them, Black's F9
// beyond.
constexpr const char* CUT_POINT = R"(
    . . O . O X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// The diagram at the top edge of a board of the given size (rows beyond it empty).
std::string on_board_of(const char* diagram, int size)
{
    std::vector<std::string> rows = ab::rows(diagram);
    std::string out;
    for (int y = 0; y < size; y++) {
        std::string row = y < static_cast<int>(rows.size()) ? rows[y] : std::string(rows[0].size(), '.');
        row += std::string(size - row.size(), '.');
        out += row + "\n";
    }
    return out;
}

int string_on(const char* v)
{
    return point_string[ab::vertex_point(v)];
}

class PatternReasonTest : public ::testing::Test {
protected:
    pattern_compiler::database db;

    void TearDown() override { pattern_init(); }

    // Compiles the record, sets the board up with game moves (the matcher's hooks run)
    // and evaluates it at level; layer 0 is set up.
    void position(const std::string& record, const std::string& diagram, int level)
    {
        ASSERT_EQ(pattern_test::compile_text(record, db), "");
        pattern_use_database(pattern_test::view(db));
        joseki_init();
        std::vector<std::string> rows = ab::rows(diagram);
        int size = static_cast<int>(rows.size());
        new_game(size, 0, 1, 1000);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                if (rows[y][x] == 'X' || rows[y][x] == 'O') {
                    ASSERT_EQ(try_move(y * size + x, rows[y][x] == 'X' ? BLACK : WHITE, 0, nullptr, 0), TRY_MOVE_PLAYED);
                }
        play_level = level;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
        init_move_reasons(0, 0);
    }

    // pattern_reasons for color; every record made, as code@vertex=value, sorted. The
    // board and move_count stay, and the pool gives one cell per record.
    static std::vector<std::string> reasons(int color)
    {
        int cells = list_cells_in_use();
        int count = move_count;
        auto hash = board_hash;
        int first = reason_count;
        pattern_reasons(color, 0);
        EXPECT_EQ(list_cells_in_use() - cells, reason_count - first);
        EXPECT_EQ(move_count, count);
        EXPECT_EQ(board_hash, hash);
        return generator_fixture::reasons();
    }
};

TEST_F(PatternReasonTest, AlternativeValuesByPriorityAndLevel)
{
    struct row {
        int priority;
        int level;
        int value;
    };
    const row rows[] = {{3, 0, 100}, {3, 1, 100}, {3, 2, 150}, {3, 5, 150}, {10, 0, 550},
                        {10, 5, 550}, {0, 0, -1000}, {0, 5, -1000}};
    for (const row& r : rows) {
        SCOPED_TRACE("priority " + std::to_string(r.priority) + " level " + std::to_string(r.level));
        position(pattern_test::reason_record(0, "", "  X a p" + std::to_string(r.priority) + "\n"), EDGE_PAIR, r.level);
        EXPECT_EQ(reasons(BLACK), std::vector<std::string>{"177@D8=" + std::to_string(r.value)});
        // The shape's bonus is half the value on top of the table's 100; a forbidding
        // alternative's total is below the point's best pattern total (0) and stays out.
        EXPECT_EQ(move_value[0][ab::vertex_point("D8")], std::max(0, 100 + r.value + r.value / 2));
    }
}

TEST_F(PatternReasonTest, LargeRecordsWaitForTheLevelOnLargeBoards)
{
    const std::string record = pattern_test::reason_record(0, "", "  X a p3\n", true);
    position(record, on_board_of(EDGE_PAIR, 19), 0);
    EXPECT_EQ(reasons(BLACK), std::vector<std::string>{});
    position(record, on_board_of(EDGE_PAIR, 19), 1);
    EXPECT_EQ(reasons(BLACK), std::vector<std::string>{"177@D18=100"});
    position(record, EDGE_PAIR, 0);
    EXPECT_EQ(reasons(BLACK), std::vector<std::string>{"177@D8=100"});
}

TEST_F(PatternReasonTest, ClassRules)
{
    // Army 1 (the O stone) and the strings at D9 and E9 given the figures the rules read.
    struct figures {
        int white_class = 10, black_class = 10;
        int run = 20;        // army_run_value of both armies
        int kill = 70;       // string_kill_value of both stones
        int save = 40;       // string_save_value of both stones
        int territory = 0;   // point_territory of D8 and E8
    };
    struct row {
        const char* name;
        std::string record;
        int level;
        figures f;
        std::vector<std::string> expected;
    };
    const std::string both = "  X a p3\n  O a p3\n";
    const row rows[] = {
        {"class 0: either side", pattern_test::reason_record(0, "", both), 5, {}, {"177@D8=150", "177@E8=150"}},
        {"class 2: attack and defence", pattern_test::reason_record(2, "cond 0,0 army1 point1\n", both), 5, {},
         {"181@D8=150", "182@E8=190"}},
        {"class 2: nothing below level 2", pattern_test::reason_record(2, "cond 0,0 army1 point1\n", both), 1, {}, {}},
        // The defender's points 1 and 2 are of two armies: half their cut value as 40.
        {"class 2: the second line with point 2 set", pattern_test::reason_record(2, "cond 0,0 army1 point1\ncond 1,0 point2\n", both),
         5, {}, {"181@D8=0", "182@E8=0", "40@E8=75"}},
        {"class 2: kill value scaled by running room 10", pattern_test::reason_record(2, "cond 0,0 army1\n", "  X a p3\n"), 5,
         {.white_class = 14, .run = 10}, {"181@D8=210"}},
        {"class 2: kill value scaled by running room 2", pattern_test::reason_record(2, "cond 0,0 army1\n", "  X a p3\n"), 5,
         {.white_class = 14, .run = 2}, {"181@D8=185"}},
        {"class 2: a dead army at level 5", pattern_test::reason_record(2, "cond 0,0 army1\n", "  X a p3\n"), 5,
         {.white_class = 20, .run = 20}, {"181@D8=37"}},
        {"class 3: a weak army saved", pattern_test::reason_record(3, "cond 0,0 army1\n", both), 5, {},
         {"183@D8=150", "184@E8=190"}},
        {"class 3: a strong army needs no save value", pattern_test::reason_record(3, "cond 0,0 army1\n", both), 5,
         {.black_class = 5}, {"183@D8=150", "184@E8=150"}},
        {"class 4: territory", pattern_test::reason_record(4, "", both), 5, {}, {"185@D8=150", "186@E8=150"}},
        {"class 4: sure territory scales by 15/30", pattern_test::reason_record(4, "", both), 5, {.territory = 50},
         {"185@D8=75", "186@E8=75"}},
        {"class 4: also the opponent's", pattern_test::reason_record(4, "", both), 5, {.territory = -50},
         {"185@D8=75", "186@E8=75"}},
        {"class 4: nothing at level 0", pattern_test::reason_record(4, "", both), 0, {}, {}},
        {"class 5", pattern_test::reason_record(5, "", both), 5, {}, {"168@D8=150", "168@E8=150"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(r.record, EDGE_PAIR, r.level);
        int w = string_on("D9");
        int b = string_on("E9");
        string_aliveness[w] = static_cast<uint8_t>(r.f.white_class);
        string_aliveness[b] = static_cast<uint8_t>(r.f.black_class);
        for (int s : {w, b}) {
            string_threat[s] = 0;
            army_run_value[string_army[s]] = static_cast<int16_t>(r.f.run);
            string_kill_value[s] = r.f.kill;
            string_save_value[s] = r.f.save;
        }
        for (const char* v : {"D8", "E8"})
            point_territory[ab::vertex_point(v)] = static_cast<int16_t>(r.f.territory);
        EXPECT_EQ(reasons(BLACK), r.expected);
    }
}

TEST_F(PatternReasonTest, AdvancedTwoArmyMatchFollowsItsLine)
{
    // X cuts at a and O answers at b; O connects at a and X presses at b.
    const std::string record = pattern_test::two_army_record(1, "  X a p3\n    O b p3\n  O a p3\n    X b p3\n");
    // Black cut: White's answer is a follow-up (180) and Black has nothing.
    position(record, CUT_POINT, 5);
    ASSERT_EQ(try_move(ab::vertex_point("D9"), BLACK, 0, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(DIRTY_FULL);
    init_move_reasons(0, 0);
    EXPECT_EQ(reasons(BLACK), std::vector<std::string>{});
    init_move_reasons(0, 0);
    EXPECT_EQ(reasons(WHITE), std::vector<std::string>{"180@D8=150"});
    // White connected: Black's press is 197, White has nothing.
    position(record, CUT_POINT, 5);
    ASSERT_EQ(try_move(ab::vertex_point("D9"), WHITE, 0, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(DIRTY_FULL);
    init_move_reasons(0, 0);
    EXPECT_EQ(reasons(BLACK), std::vector<std::string>{"197@D8=150"});
    init_move_reasons(0, 0);
    EXPECT_EQ(reasons(WHITE), std::vector<std::string>{});
}

TEST_F(PatternReasonTest, UnadvancedTwoArmyMatch)
{
    position(pattern_test::two_army_record(1, "  X a p3\n  O a p3\n"), CUT_POINT, 5);
    std::vector<std::string> black = reasons(BLACK);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0].substr(0, 7), "178@D9=");
    init_move_reasons(0, 0);
    for (const std::string& r : reasons(WHITE))
        EXPECT_TRUE(r.starts_with("179@D9=") || r.starts_with("39@D9=")) << r;
}

TEST_F(PatternReasonTest, CheckAfterTrialMove)
{
    const std::string record = pattern_test::two_army_record(1, "  X a p3\n  O a p3\n");
    struct row {
        const char* name;
        const char* move;   // White's trial move, "pass" for a pass
        int code;
        int value;
        int color;          // the colour the reason was for
        int t_class;        // aliveness byte of the moved string (and of C9's string)
        int expected;
    };
    const row rows[] = {
        {"168 alive", "D9", 168, 100, WHITE, 5, 1},
        {"168 weak", "D9", 168, 100, WHITE, 10, 0},
        {"168 negative value", "D9", 168, -5, WHITE, 10, 1},
        {"177", "D9", 177, 100, WHITE, 10, 1},
        {"178 connected", "D9", 178, 100, WHITE, 10, 0},
        {"178 apart", "H5", 178, 100, WHITE, 10, 1},
        {"179 connected", "D9", 179, 100, WHITE, 10, 1},
        {"179 connected but weak", "D9", 179, 100, WHITE, 14, 0},
        {"179 apart", "H5", 179, 100, WHITE, 10, 0},
        {"181", "D9", 181, 100, WHITE, 18, 1},
        {"181 dead", "D9", 181, 100, WHITE, 19, 0},
        {"182 fight class", "D9", 182, 100, WHITE, 9, 1},
        {"182 class 10", "D9", 182, 100, WHITE, 10, 0},
        {"183", "D9", 183, 100, WHITE, 16, 1},
        {"184", "D9", 184, 100, WHITE, 7, 1},
        {"185 strong", "D9", 185, 100, WHITE, 11, 1},
        {"185 weak, own move", "D9", 185, 100, WHITE, 16, 0},
        {"185 weak, the other's move", "D9", 185, 100, BLACK, 16, 1},
        {"186", "D9", 186, 100, WHITE, 18, 1},
        {"168 after a pass", "pass", 168, 100, WHITE, 5, 0},
        {"177 after a pass", "pass", 177, 100, WHITE, 5, 1},
        {"181 after a pass", "pass", 181, 100, WHITE, 5, 0},
        {"183 after a pass", "pass", 183, 100, WHITE, 16, 1},
        {"185 after a pass", "pass", 185, 100, WHITE, 5, 0},
        {"186 after a pass", "pass", 186, 100, WHITE, 5, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(record, CUT_POINT, 5);
        // The record of the match as add_move_reason stores it.
        int anchor = ab::vertex_point("C9");
        ASSERT_NE(point_matches[anchor], EOL);
        const pattern_match& m = pattern_matches[list_value[point_matches[anchor]]];
        move_reason rec{};
        rec.value = static_cast<int16_t>(r.value);
        rec.pattern = m.pattern;
        rec.match_point = static_cast<uint16_t>(m.anchor);
        rec.orientation = m.orientation;
        rec.code = static_cast<uint8_t>(r.code);
        int p3, p4, p5, p6, p7;
        pattern_reason_points(rec, p3, p4, p5, p6, p7);
        EXPECT_EQ(ab::vertex(p3), "C9");
        EXPECT_EQ(ab::vertex(p4), "E9");
        EXPECT_EQ(p5, NOSQUARE);

        int p = std::string(r.move) == "pass" ? PASS : ab::vertex_point(r.move);
        ASSERT_EQ(try_move(p, WHITE, 0, nullptr, 0), TRY_MOVE_PLAYED);
        run_eval_passes(DIRTY_FULL);
        int m_played = move_count - 1;
        int t = p == PASS ? string_on("C9") : point_string[p];
        for (int s : {t, string_on("C9")}) {
            string_aliveness[s] = static_cast<uint8_t>(r.t_class);
            string_threat[s] = 0;
        }
        EXPECT_EQ(check_pattern_reason(rec, m_played, r.color), r.expected);
        EXPECT_EQ(rec.used, r.value < 0 ? 0 : r.expected);
    }
}

TEST_F(PatternReasonTest, MarkupPointsSorted)
{
    // Tree order c, a, then b forbidden: the list is ascending and leaves b out.
    position(pattern_test::reason_record(0, "", "  X c p3\n  X a p3\n  X b p0\n"), EDGE_PAIR, 5);
    auto points = [](int side) {
        cell_list l = pattern_moves_of_kind(0, BLACK, side);
        std::vector<std::string> out;
        for (uint16_t c = l; c != EOL; c = list_next[c])
            out.push_back(ab::vertex(list_value[c]));
        list_free(l);
        return out;
    };
    EXPECT_EQ(points(0), (std::vector<std::string>{"D8", "F8"}));
    EXPECT_EQ(points(1), std::vector<std::string>{});
    EXPECT_EQ(pattern_moves_of_kind(1, BLACK, 0), EOL);
}

} // namespace
