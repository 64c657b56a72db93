// The explanations: a move's reasons as stand-in sentences (a pass, one code twice with
// and without the attack and defence flags, no reason found to hold, a level-6 move),
// the target letters, the analysis of the last move (an empty board, a normal move, a
// refused move generation and a refused replay, each leaving the position as found),
// and the group sentences of every row of the class table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "engine/engine.h"
#include "engine/explain.h"
#include "mcsearch/mcsearch.h"
#include "movegen/displays.h"
#include "movegen/joseki.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/log.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using generator_fixture::string_on;

using generator_fixture::logged;

// The log line of a stand-in sentence.
std::string text(int page, int string)
{
    return "#Go engine asked for page " + std::to_string(page) + ", string " + std::to_string(string) + "\n";
}
const std::string EMPTY_LINE = "#\n";

constexpr const char* MIDDLE = generator_fixture::MIDDLE_GAME;

class ExplainTest : public generator_fixture::generator_test {
protected:
    void SetUp() override
    {
        evaluated(MIDDLE);
        init_move_reasons(0, 0);
        point_noise[NOISE_LEVEL_SLOT] = 5;
    }
    void TearDown() override
    {
        point_noise[NOISE_LEVEL_SLOT] = 0;
        search_move_count = 0;
        search_playouts.fill(0);
        generator_test::TearDown();
    }
    // Records of the codes at p, every one marked used when used is set.
    static void reasons_at(int p, const std::vector<int>& codes, bool used)
    {
        for (int code : codes)
            add_move_reason(static_cast<int16_t>(p), code, 100, NOSQUARE, 0);
        for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c])
            reason_records[list_value[c]].used = used ? 1 : 0;
    }
    // Two searched candidates, so that the choice sentence follows.
    static void two_searched()
    {
        lookahead_score[ab::vertex_point("A1")] = 10;
        lookahead_score[ab::vertex_point("B1")] = -32767;
    }
};

TEST_F(ExplainTest, APassIsOneSentenceAndAnEmptyLine)
{
    two_searched();
    EXPECT_EQ(logged([] { explain_move(PASS, BLACK); }), text(25, 74) + EMPTY_LINE);
}

// Codes 1 (neither attack nor defence), 38 (attack) and 17 (defence), each given twice:
// the first once, the others once per record, oldest first.
TEST_F(ExplainTest, ARepeatedCodeIsExplainedOnceUnlessItAttacksOrDefends)
{
    struct codes_case {
        std::vector<int> codes;
        std::vector<int> explained;
    };
    const codes_case cases[] = {
        {{1, 1}, {1}},
        {{38, 38}, {38, 38}},
        {{17, 17}, {17, 17}},
        {{1, 38, 1, 17, 38}, {1, 38, 17, 38}},
    };
    const int p = ab::vertex_point("F5");
    for (const codes_case& c : cases) {
        SCOPED_TRACE(c.codes.size());
        init_move_reasons(0, 0);
        reasons_at(p, c.codes, true);
        std::string expected;
        for (int code : c.explained)
            expected += text(24, code) + EMPTY_LINE;
        EXPECT_EQ(logged([p] { explain_move(static_cast<int16_t>(p), BLACK); }), expected);
    }
}

// After a knowledge move, reasons none of which was found to hold give one sentence
// without an empty line; a move without reasons its own sentence; several searched
// candidates the choice sentence.
TEST_F(ExplainTest, UnusedReasonsAndNoReasons)
{
    const int p = ab::vertex_point("F5");
    reasons_at(p, {1, 38}, false);
    EXPECT_EQ(logged([p] { explain_move(static_cast<int16_t>(p), WHITE); }), text(25, 76));
    two_searched();
    EXPECT_EQ(logged([p] { explain_move(static_cast<int16_t>(p), WHITE); }), text(25, 76) + text(27, 50) + EMPTY_LINE);
    EXPECT_EQ(logged([] { explain_move(static_cast<int16_t>(ab::vertex_point("J9")), WHITE); }),
              text(25, 75) + EMPTY_LINE + text(27, 50) + EMPTY_LINE);
}

// After a level-6 move: the playouts of the search's last move, then, when the point has
// reasons, all of them whether used or not.
TEST_F(ExplainTest, ALevel6Move)
{
    point_noise[NOISE_LEVEL_SLOT] = MAX_LEVEL;
    two_searched();
    const std::string games = "#After 1234 pseudorandom games, this move had the highest winning percentage.\n";
    search_move_count = 3;
    search_playouts[2] = 1234;
    const int p = ab::vertex_point("F5");
    EXPECT_EQ(logged([p] { explain_move(static_cast<int16_t>(p), WHITE); }), games);
    reasons_at(p, {38}, false);
    EXPECT_EQ(logged([p] { explain_move(static_cast<int16_t>(p), WHITE); }),
              games + text(24, 38) + EMPTY_LINE + text(27, 50) + EMPTY_LINE);
    search_move_count = 0;
    EXPECT_EQ(logged([] { explain_move(static_cast<int16_t>(ab::vertex_point("J9")), WHITE); }),
              "#After 0 pseudorandom games, this move had the highest winning percentage.\n");
}

TEST(TargetLetters, NineteenSlotsThenT)
{
    target_slots slots;
    slots.fill(TARGET_SLOT_FREE);
    std::string letters;
    for (int s = 100; s < 122; s++)
        letters += target_letter(slots, s);
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTTT");
    EXPECT_EQ(target_letter(slots, 102), 'C');
    EXPECT_EQ(target_letter(slots, NOSTRING), 'T');
}

// ---- The analysis of the last move --------------------------------------------------------

// What the analysis must leave as it found it. (The list cells in use are not among
// it: the move generation leaves its level, and the evaluation at that level, behind.)
struct found_state {
    std::string board;
    int moves, ko;
    std::vector<int32_t> search;
    uint64_t hash;
    std::array<int32_t, NUM_CORNERS> corners, pos, offbook;
    std::vector<std::array<int, 5>> matches;

    static found_state take()
    {
        found_state f;
        f.board = ab::render();
        f.moves = move_count;
        f.search.assign(search_moves.begin(), search_moves.begin() + search_move_count);
        f.ko = ko_point;
        f.hash = move_hashes[move_count][0];
        f.corners = corner_state;
        f.pos = joseki_pos;
        f.offbook = joseki_offbook;
        f.matches = ab::board_matches();
        return f;
    }
    void expect_same(const found_state& f) const
    {
        EXPECT_EQ(board, f.board);
        EXPECT_EQ(moves, f.moves);
        EXPECT_EQ(search, f.search);
        EXPECT_EQ(ko, f.ko);
        EXPECT_EQ(hash, f.hash);
        EXPECT_EQ(corners, f.corners);
        EXPECT_EQ(pos, f.pos);
        EXPECT_EQ(offbook, f.offbook);
        EXPECT_EQ(matches, f.matches);
    }
};

// The lookahead of the analysed move: each candidate is worth its point number, and its
// reasons hold.
int32_t point_valued_try(int point, int32_t, int32_t, int, int, int, float, uint32_t, int)
{
    for (uint16_t c = point_reasons[point]; c != EOL; c = list_next[c])
        reason_records[list_value[c]].used = 1;
    return point == PASS ? -1000 : point;
}

class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        choice_try_move = &point_valued_try;
    }
    void TearDown() override
    {
        choice_try_move = nullptr;
        list_pool_exhausted = false;
        ko_point = NOSQUARE;
    }
    // MIDDLE with the matcher run over it and moves played with try_move.
    static void game(const std::vector<const char*>& moves, int rules = RULES_CHINESE)
    {
        ASSERT_EQ(ab::setup_game(MIDDLE), 0);
        scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
        for (const char* v : moves)
            ASSERT_EQ(try_move(ab::vertex_point(v), move_count % 2, rules, nullptr, 1), TRY_MOVE_PLAYED) << v;
    }
};

TEST_F(AnalysisTest, AnEmptyBoardHasNothingToAnalyze)
{
    new_game(9, 325, 1, 1000);
    const found_state before = found_state::take();
    EXPECT_EQ(logged([] { analyze_last_move(RULES_CHINESE, 0); }), "#No move on the board to analyze.\n");
    found_state::take().expect_same(before);
}

// The analysis of White's last move against the favourite of the level-5 choice: the
// lines in order, the opponent's reduction from the favourite's lookahead score.
TEST_F(AnalysisTest, TheLastMoveAgainstTheFavourite)
{
    game({"C2", "G3", "H7", "B7"});
    const found_state before = found_state::take();
    const std::string log = logged([] { analyze_last_move(RULES_CHINESE, 0); });
    found_state::take().expect_same(before);

    int favourite = NOSQUARE;
    for (int p = 0; p < num_points; p++)
        if (lookahead_score[p] != LOOKAHEAD_NOT_SEARCHED &&
            (favourite == NOSQUARE || lookahead_score[p] > lookahead_score[favourite]))
            favourite = p;
    ASSERT_NE(favourite, NOSQUARE);
    ASSERT_NE(favourite, ab::vertex_point("B7"));
    const int32_t reduced = lookahead_score[favourite];
    const std::string reduced_line =
        reduced > 0 ? "#White wins by " + std::to_string((reduced + 25) / 50) : "#Black wins by " + std::to_string((25 - reduced) / 50);
    std::vector<std::string> heads = {"#Analysis for last move played:\n", "#My favorite move in this position is at A.\n",
                                      "#Score before move:\n#", "#Opponent could have reduced score to:\n" + reduced_line + "\n",
                                      "#After this move, the score is\n#", "#After my favorite, the score is\n#"};
    size_t at = 0;
    for (const std::string& head : heads) {
        SCOPED_TRACE(head);
        const size_t found = log.find(head, at);
        ASSERT_NE(found, std::string::npos) << log;
        at = found + head.size();
    }
}

// A move generation that cannot run, and a replay that the rules given refuse: the
// position is as found.
TEST_F(AnalysisTest, RefusedGenerationAndRefusedReplay)
{
    game({"C2", "G3", "H7"});
    const found_state before = found_state::take();
    list_pool_exhausted = true;
    EXPECT_EQ(logged([] { analyze_last_move(RULES_CHINESE, 0); }), "#Error in computer move, can't analyze.\n");
    list_pool_exhausted = false;
    found_state::take().expect_same(before);

    // White retakes a ko under rules without the repetition test; the analysis replays
    // the retake under rules that would refuse it.
    constexpr const char* KO = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . X O . O . . .
        . . . X O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup_game(KO), 0);
    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
    ASSERT_EQ(try_move(ab::vertex_point("E6"), BLACK, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(ab::vertex_point("D6"), WHITE, RULES_JAPANESE, nullptr, 1), TRY_MOVE_PLAYED);
    const found_state ko = found_state::take();
    const std::string log = logged([] { analyze_last_move(RULES_CHINESE, 0); });
    EXPECT_EQ(log.rfind("#Analysis for last move played:\n", 0), 0u) << log;
    found_state::take().expect_same(ko);
}

// ---- Group sentences ------------------------------------------------------------------------

// A black group with two eyes in the corner beside a white wall, and a lone black stone
// in open space.
constexpr const char* GROUPS = R"(
    . X . X O . . . .
    X X X X O . . . .
    . . . . O . . . .
    O O O O . . . . .
    . . . . . . . . .
    . . . . . X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

class GroupTest : public generator_fixture::generator_test {
public:
    int s = NOSTRING; // the explained string
    int a = NOARMY;

    void start(const char* v)
    {
        evaluated(GROUPS);
        s = string_on(v);
        a = string_army[s];
        ASSERT_TRUE(is_army(a));
    }
    // The army's eye records worth a whole eye: the first n of them.
    void whole_eyes(int n)
    {
        int i = 0;
        for (uint16_t e : ab::list_values(army_eyes[a]))
            eye_val[e] = static_cast<int8_t>(i++ < n ? EYE : 0);
        ASSERT_GE(i, n);
    }
    // Every neighbour army's key string of class cls, the wall's of wall.
    void neighbours(int cls, int wall)
    {
        for (uint16_t n : ab::list_values(army_nbrs_of(a))) {
            const int k = army_first_string(n);
            string_aliveness[k] = static_cast<uint8_t>(cls);
            string_threat[k] = 0;
        }
        string_aliveness[string_on("E9")] = static_cast<uint8_t>(wall);
    }
    void weak(bool yes)
    {
        neighbours(1, yes ? 4 : 1);
        ASSERT_EQ(has_weak_neighbours(a), yes ? 1 : 0);
    }
    std::string explained(int cls)
    {
        string_aliveness[s] = static_cast<uint8_t>(cls);
        return logged([this] { explain_group(ab::vertex_point("B8"), s); });
    }
};

std::string sentences(const std::vector<int>& strings)
{
    std::string out;
    for (int n : strings)
        out += text(25, n);
    return out;
}

// Every row of the class table by the facts it looks at.
TEST_F(GroupTest, EveryRowOfTheClassTable)
{
    struct row_case {
        int cls;
        const char* stone;
        std::function<void(GroupTest&)> facts;
        std::vector<int> logged;
    };
    auto eyes = [](int n, int counted) {
        return [=](GroupTest& t) {
            t.whole_eyes(n);
            army_eye_sum[t.a] = static_cast<int16_t>(counted);
        };
    };
    auto nbr = [](int wall) { return [=](GroupTest& t) { t.neighbours(1, wall); }; };
    auto weak_run = [](bool weak, int run) {
        return [=](GroupTest& t) {
            t.weak(weak);
            army_run_value[t.a] = static_cast<int16_t>(run);
        };
    };
    auto none = [](GroupTest&) {};
    // F4's best running list is of category 13; one point in category 0 opens it.
    auto open_run = [](GroupTest& t) { list_insert_sorted(static_cast<uint16_t>(ab::vertex_point("F5")), army_run_lists[t.a][0]); };
    auto no_run_lists = [](GroupTest& t) {
        for (cell_list& l : army_run_lists[t.a]) {
            list_free(l);
            l = EOL;
        }
    };
    const row_case cases[] = {
        {0, "B8", none, {50}},
        {23, "B8", none, {50}},
        {24, "B8", none, {50}},
        {1, "B8", eyes(2, 16), {0, 1}},
        {1, "B8", eyes(1, 16), {0, 2}},
        {1, "B8", eyes(0, 16), {0, 5}},
        {2, "B8", eyes(0, 16), {49}},
        {2, "B8", eyes(1, 16), {48}},
        {2, "B8", eyes(1, 8), {50}},
        {2, "B8", eyes(2, 8), {50}},
        {3, "B8", eyes(1, 16), {46}},
        {3, "B8", eyes(2, 16), {47}},
        {4, "B8", nbr(4), {44}},
        {4, "B8", nbr(1), {45}},
        {5, "B8", nbr(20), {42}},
        {5, "B8", nbr(1), {43}},
        {6, "B8", eyes(1, 8), {39, 40}},
        {6, "B8", eyes(0, 8), {39, 41}},
        {7, "B8", eyes(1, 8), {37, 38}},
        {7, "B8", eyes(2, 8), {37}},
        {8, "F4", none, {34, 35}},
        {8, "B8", none, {34, 36}},
        {9, "B8", weak_run(true, 3), {30, 31, 32}},
        {9, "B8", weak_run(true, 2), {30, 31}},
        {9, "B8", weak_run(false, 3), {33}},
        {10, "B8", none, {29}},
        {11, "B8", [](GroupTest& t) { army_weak_nbr_count[t.a] = 0; }, {28}},
        {11, "B8", [](GroupTest& t) { army_weak_nbr_count[t.a] = 1; }, {27}},
        {12, "B8", none, {26}},
        {13, "B8", weak_run(true, 2), {20, 22}},
        {13, "B8", weak_run(true, 1), {20, 21}},
        {13, "B8", weak_run(false, 2), {23, 25}},
        {13, "B8", weak_run(false, 1), {23, 24}},
        {14, "B8", none, {19}},
        {15, "B8", none, {18}},
        {16, "F4", none, {17}},
        {16, "F4", no_run_lists, {17}},
        {16, "F4", open_run, {16}},
        {17, "B8", weak_run(true, 0), {13, 14}},
        {17, "B8", weak_run(false, 0), {15}},
        {18, "B8", none, {12}},
        {19, "B8", none, {11}},
        {20, "B8", nbr(5), {9}},
        {20, "B8", nbr(1), {10}},
        {21, "B8", none, {8}},
        {22, "B8", none, {7}},
        {25, "B8", none, {6}},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.cls << " at " << c.stone << " " << c.logged.front());
        start(c.stone);
        c.facts(*this);
        const std::string board = ab::render();
        const int moves = move_count;
        const uint64_t hash = move_hashes[move_count][0];
        const std::array<uint32_t, 2> reading_hash = board_hash;
        EXPECT_EQ(explained(c.cls), sentences(c.logged));
        EXPECT_EQ(ab::render(), board);
        EXPECT_EQ(move_count, moves);
        EXPECT_EQ(move_hashes[move_count][0], hash);
        EXPECT_EQ(board_hash, reading_hash);
    }
}

// Class 1 with one whole eye short of two counted: the life evaluation decides between
// a point to make the second eye and none.
TEST_F(GroupTest, OneEyeAskTheLifeEvaluation)
{
    start("B8");
    whole_eyes(1);
    army_eye_sum[a] = 8;
    const bool point = army_has_eye_point(s) != 0;
    EXPECT_EQ(explained(1), sentences({0, point ? 3 : 4}));
}

TEST_F(GroupTest, TheGroupAtAPoint)
{
    start("B8");
    EXPECT_EQ(logged([] { explain_group_at(ab::vertex_point("A9")); }), "#Not a group!\n");
    EXPECT_EQ(logged([] { explain_group_at(NOSQUARE); }), "#Not a group!\n");
    set_level(2);
    const std::string log = logged([] { explain_group_at(ab::vertex_point("B8")); });
    EXPECT_EQ(play_level, 5);
    const int h = num_points / 2;
    const double left = std::max(0.0, static_cast<double>(h - move_count) / h);
    EXPECT_EQ(phase_margin, 25 + static_cast<int>(325.0 * left));
    EXPECT_EQ(log.rfind("#Go engine asked for page 25, string ", 0), 0u) << log;

    // The extra lines, with the points as vertex texts.
    explain_details = 1;
    const int f4 = string_on("F4");
    string_threat[f4] = 1;
    string_capture_point[f4] = static_cast<int16_t>(ab::vertex_point("F5"));
    string_save_point[f4] = static_cast<int16_t>(ab::vertex_point("G4"));
    const std::string details = logged([] { explain_group_at(ab::vertex_point("F4")); });
    explain_details = 0;
    EXPECT_NE(details.find("#Group can be captured by move at f5.\n#Group can be saved by move at g4.\n"), std::string::npos)
        << details;
}

TEST_F(GroupTest, SmallQueries)
{
    start("B8");
    EXPECT_EQ(string_stone_count(s), 6);
    EXPECT_EQ(string_stone_count(string_on("F4")), 1);
    EXPECT_EQ(string_stone_count(NOSTRING), 0);
    whole_eyes(2);
    EXPECT_EQ(count_whole_eyes(s), 2);
    whole_eyes(0);
    EXPECT_EQ(count_whole_eyes(s), 0);
    const std::string board = ab::render();
    walk_army_stones(a);
    army_life_probe(s);
    EXPECT_EQ(ab::render(), board);
    EXPECT_EQ(logged([] { log_score_line(BLACK, "Score: ", 80); }), "#Score:\n#Black wins by 2\n");
    EXPECT_EQ(logged([] { log_score_line(WHITE, "Score: ", 25); }), "#Score:\n#White wins by 1\n");
    EXPECT_EQ(logged([] { log_score_line(WHITE, "Score: ", 0); }), "#Score:\n#Black wins by 0\n");
    EXPECT_EQ(logged([] { log_score_line(WHITE, "Score: ", -26); }), "#Score:\n#Black wins by 1\n");
}

} // namespace
