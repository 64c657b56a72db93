// The game path: placing stones with captures, merges, ko and suicide on fixtures, the
// calls it makes into the analysis in their order, the position hashes, running out
// of armies and cells, and seeded random games taken back to the empty board.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"
#include "board/game_path.h"
#include "platform/log.h"
#include "support/ascii_board.h"
#include "analysis/patterns.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using values = ab::snapshot::values;

// ---- Helpers ----------------------------------------------------------------------

// The 64 hash words of the current board computed from its stones alone.
std::array<uint64_t, MOVE_HASH_WORDS> reference_hashes()
{
    // The seed is the size times 123456789 taken modulo 2^32, read as a signed 32-bit number and
    // sign-extended to 64 bits. The cast chain matters from 2^31 on: 19 gives 2345678991, which
    // becomes -1949288305 and fills the upper half with ones, while 9 gives 1111111101 and stays
    // positive.
    int size = board_size;
    uint32_t product = static_cast<uint32_t>(size) * 123456789u;
    std::array<uint64_t, MOVE_HASH_WORDS> h;
    h.fill(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(product))));
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s == NOSTRING)
            continue;
        // The bits of t choose the transform: 8 mirrors the rows, 4 mirrors the columns, 2
        // exchanges row and column, 1 swaps the colours. Row and column are worked out afresh from
        // p for each t, since the steps below overwrite them.
        for (int t = 0; t < 16; t++) {
            int col = p % size;
            int row = p / size;
            if (t & 8)
                row = size - 1 - row;
            if (t & 4)
                col = size - 1 - col;
            // The exchange comes after both mirrorings. With t = 10 on 19 lines, row 0 column 2
            // goes to row 18 column 2 and then to row 2 column 18; exchanging first would give row
            // 16 column 0.
            if (t & 2)
                std::swap(row, col);
            int c = string_color[s] ^ (t & 1);
            // Two neighbouring keys belong to a point, one for each colour, so the colour swap of
            // t picks the other key of the same point.
            uint64_t key = zobrist_keys[2 * (row * size + col) + c];
            h[t] ^= key;
            // Words 0 to 15 cover the whole board at any size. The 48 region words take in stones
            // on 19 lines alone and keep the bare seed on other sizes, which
            // TransformedPositionsShareTheirHashes checks for 13.
            if (size != 19)
                continue;
            // The regions are tested on the transformed row and column, so a stone can count in a
            // region word under one t and be left out under another. Row 15 is outside the first
            // region for t = 0, but mirrored to row 3 it is inside for t = 8.
            if (row <= 11)
                h[16 + t] ^= key;
            if (row <= 11 && col <= 11)
                h[32 + t] ^= key;
            if (row <= 6 && col <= 11)
                h[48 + t] ^= key;
        }
    }
    return h;
}

// The board state of the game path without what a take-back leaves to the next
// evaluation: the army table (strings brought back join the keeper's army, so armies
// stay merged and free numbers may come back in another order) and the aliveness
// marks of strings brought back.
ab::snapshot game_snapshot()
{
    // The fields cleared here drop out of diff, because both sides of a comparison then hold the
    // same zeros. A test that uses this snapshot therefore needs army_check beside it, or errors
    // in the army table go unseen.
    ab::snapshot s;
    s.string_army.fill(0);
    s.army_strings.fill(0);
    s.army_size.fill(0);
    s.string_aliveness.fill(0);
    s.free_lists[2].clear();
    s.cells = 0;
    return s;
}

// The army table's bookkeeping at string level: every string on the board is listed
// by its army alone, every army in use lists only strings on the board and holds their
// stones, and the free numbers are exactly the armies not in use. "" when it holds.
std::string army_check()
{
    // Counts how often a number turns up in free_armies. The range test comes first in the
    // condition below, so a bad number is reported before it can index the vector, and the
    // post-increment makes a second occurrence of the same number fail.
    std::vector<int> is_free(MAX_ARMIES, 0);
    for (uint16_t c = free_armies; c != EOL; c = list_next[c]) {
        uint16_t a = list_value[c];
        if (a >= NOARMY || is_free[a]++)
            return "free_armies holds " + std::to_string(a) + " badly";
    }
    for (int a = 0; a < NOARMY; a++) {
        if (is_free[a]) {
            // A free number must have an empty list and a number in use a non-empty one, so an
            // army whose last string has gone but which was not given back is caught as neither
            // free nor in use.
            if (army_strings[a] != EOL)
                return "free army " + std::to_string(a) + " lists strings";
            continue;
        }
        if (army_strings[a] == EOL)
            return "army " + std::to_string(a) + " neither free nor in use";
        int stones = 0;
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
            uint16_t s = list_value[c];
            // string_count is tested first so that a stale number does not index the string
            // tables. Comparing string_army with a ties the list to the reverse table; the loop
            // over the strings further down checks the same tie from the other side.
            if (s >= string_count || !string_active[s] || string_army[s] != a)
                return "army " + std::to_string(a) + " lists string " + std::to_string(s);
            stones += string_size[s];
        }
        // The stones of the listed strings must add up to the stored size: strings of 3 and 2
        // stones need an army_size of 5.
        if (stones != army_size[a])
            return "army_size of " + std::to_string(a);
    }
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s]) {
            // A string that is off the board, captured or merged away, must have let go of its
            // army. Otherwise a later use of its number could reach an army that no longer lists
            // it.
            if (string_army[s] != NOARMY)
                return "retired string " + std::to_string(s) + " keeps an army";
        } else if (string_army[s] == NOARMY || !list_contains_sorted(static_cast<uint16_t>(s), army_strings[string_army[s]])) {
            return "string " + std::to_string(s) + " not in its army";
        }
    }
    return "";
}

// life_total as the sum over the strings on the board.
int life_sum()
{
    // Recomputes from scratch the total that the game path keeps by increments: the sign of the
    // colour times the stones times the mean life of each active string. Retired strings are
    // skipped because their size and life entries may still hold old values.
    int sum = 0;
    for (int s = 0; s < string_count; s++)
        if (string_active[s])
            sum += color_sign[string_color[s]] * string_size[s] * string_mean_life[s];
    return sum;
}

// Copies the points noted since changed_count was last set to 0, keeping their order and repeats,
// so the tests can compare the exact sequence. A test that wants the notes of a single call has to
// reset the count just before it.
values changed_list()
{
    return values(changed_points.begin(), changed_points.begin() + changed_count);
}

// Starts each test from a fresh 9-line game; setup_game or another new_game may replace it.
// TearDown clears game_trace because some tests point it at a trace on their own stack, which is
// gone once the test body returns.
class GamePathTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(9, 325, 1, 1000); }
    void TearDown() override { game_trace = nullptr; }
};

// ---- Fixtures ---------------------------------------------------------------------

struct place_case {
    // A row gives a position, a move and what the board must show straight after it. The stone of
    // a refused move is still on the board in the after diagram, so both kinds of result are
    // followed by a take-back.
    const char* name;
    const char* before; // 'a' marks the move
    int color;
    int forbid_suicide;
    int result;
    const char* after; // 'k' marks the expected ko point
    // Prisoners are counted for the side that gains them, in stones. The two-stone suicide by
    // Black therefore gives White 2 and Black 0.
    int prisoners_black;
    int prisoners_white;
    // Counts strings that lost their number, not strings that were joined: joining three strings
    // gives 2, since one of them lives on as the merged string.
    int merged;   // strings in move_merged
    // Counts strings, not stones, and a string removed by its own suicide is among them: the
    // two-stone suicide gives 1, as does the capture of three stones.
    int captured; // strings in move_captured
};

// The suicide rows pin down three outcomes: a single stone is refused even with forbid_suicide at
// 0, two stones are refused with it at 1, and two stones are played and removed with it at 0.
const place_case place_cases[] = {
    {"ko capture", R"(
        . . . . . . .
        . . X O . . .
        . X O a O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, PLACE_LEGAL, R"(
        . . . . . . .
        . . X O . . .
        . X k X O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     1, 0, 0, 1},
    {"capture of three stones", R"(
        . . . . . . .
        . X X X . . .
        X O O O a . .
        . X X X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, PLACE_LEGAL, R"(
        . . . . . . .
        . X X X . . .
        X . . . X . .
        . X X X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     3, 0, 0, 1},
    {"stone joining three strings", R"(
        . . . . . . .
        . . . X . . .
        . . X a X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, PLACE_LEGAL, R"(
        . . . . . . .
        . . . X . . .
        . . X X X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     0, 0, 2, 0},
    {"capture of two strings by a joining stone", R"(
        . X . . . . .
        X O X . . . .
        O a X . . . .
        X X . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, PLACE_LEGAL, R"(
        . X . . . . .
        X . X . . . .
        . X X . . . .
        X X . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     2, 0, 1, 2},
    {"single-stone suicide", R"(
        . . . O . . .
        . . O a O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 0, PLACE_ILLEGAL, R"(
        . . . O . . .
        . . O X O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     0, 0, 0, 0},
    {"two-stone suicide forbidden", R"(
        . . . O . . .
        . . O X O . .
        . . O a O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, PLACE_ILLEGAL, R"(
        . . . O . . .
        . . O X O . .
        . . O X O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     0, 0, 0, 0},
    {"two-stone suicide played", R"(
        . . . O . . .
        . . O X O . .
        . . O a O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 0, PLACE_LEGAL, R"(
        . . . O . . .
        . . O . O . .
        . . O . O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     0, 2, 0, 1},
};

// Plays every fixture, checks the result and the tables, then takes the move back and demands the
// earlier position. The comparison leaves out the army table, which army_check judges by its own
// rules after the take-back.
TEST_F(GamePathTest, MovesOnFixturesAndTheirTakeBack)
{
    for (const place_case& c : place_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.before), 0);
        int a = ab::marked(c.before, 'a');
        ab::snapshot before = game_snapshot();
        std::string army_before = army_check();
        ASSERT_EQ(army_before, "");
        auto hashes_before = move_hashes[move_count];
        auto bits_before = std::tuple(bits_black, bits_white, bits_empty);
        // The undo lists are indexed by the number the move is about to get, so the count is kept
        // before place_stone raises it.
        int m = move_count;
        changed_count = 0;

        EXPECT_EQ(place_stone(a, c.color, c.forbid_suicide), c.result);
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
        EXPECT_EQ(ab::render(), ab::normalized(c.after));
        EXPECT_EQ(ko_point, ab::marked(c.after, 'k'));
        EXPECT_EQ(prisoners[BLACK], c.prisoners_black);
        EXPECT_EQ(prisoners[WHITE], c.prisoners_white);
        EXPECT_EQ(list_length(move_merged[m]), c.merged);
        EXPECT_EQ(list_length(move_captured[m]), c.captured);
        EXPECT_EQ(changed_list().front(), a);
        // The army table and the hash block are checked for an accepted move; for a refused one
        // the test asks only for the board, the counts and a clean take-back.
        if (c.result == PLACE_LEGAL) {
            EXPECT_EQ(army_check(), "");
            EXPECT_EQ(move_hashes[move_count], reference_hashes());
        }

        take_back_move();
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
        EXPECT_EQ(game_snapshot().diff(before), "");
        EXPECT_EQ(army_check(), "");
        EXPECT_EQ(move_hashes[move_count], hashes_before);
        // The bit boards are compared by themselves, as they must return to their earlier bits
        // along with the lists.
        EXPECT_TRUE(std::tuple(bits_black, bits_white, bits_empty) == bits_before);
    }
}

// On 7 lines the move is at 18 and the three white stones are at 15, 16 and 17. The changed points
// must name the new stone first and then the captured ones in rising order.
TEST_F(GamePathTest, CaptureOfThreeGoesOnTheChangedPointsAndComesBack)
{
    const char* diagram = R"(
        . . . . . . .
        . X X X . . .
        X O O O a . .
        . X X X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    uint16_t white = point_string[a - 1];
    changed_count = 0;
    ASSERT_EQ(place_stone(a, BLACK, 1), PLACE_LEGAL);
    EXPECT_EQ(changed_list(), (values{static_cast<uint16_t>(a), 15, 16, 17}));
    EXPECT_EQ(string_active[white], 0);
    EXPECT_EQ(string_army[white], NOARMY);
    EXPECT_EQ(prisoners[BLACK], 3);
    // The capture must leave work for the later army evaluation, so the list of points to rebuild
    // may not be empty.
    EXPECT_FALSE(army_rebuild_points == EOL);

    take_back_move();
    // The string comes back under its old number, not a fresh one, so numbers noted before the
    // capture are valid again. Its one liberty is the point 18, which the take-back has just
    // emptied.
    EXPECT_EQ(point_string[15], white);
    EXPECT_EQ(point_string[17], white);
    EXPECT_EQ(string_active[white], 1);
    EXPECT_EQ(prisoners[BLACK], 0);
    EXPECT_NE(string_army[white], NOARMY);
    EXPECT_EQ(string_libcount[white], 1);
}

TEST_F(GamePathTest, MergeKeepsTheFirstNeighboursIdAndTakeBackSplits)
{
    const char* diagram = R"(
        . . . . . . .
        . . . X . . .
        . . X a X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    // Collects the neighbouring strings in the order the neighbour table gives them, because that
    // order decides which number survives the merge. The end of the walk is looked up by its start
    // index, not by the point.
    std::vector<uint16_t> met;
    int start = point_nbr_start[a];
    for (int i = start; i < nbr_end[start]; i++)
        if (point_string[a + nbr_offset[i]] != NOSTRING)
            met.push_back(point_string[a + nbr_offset[i]]);
    ASSERT_EQ(met.size(), 3u);
    int m = move_count;
    ASSERT_EQ(place_stone(a, BLACK, 1), PLACE_LEGAL);
    // The first string met is the keeper and takes in the new stone and the two others, 1 + 1 + 1
    // + 1 = 4 stones. No new string number is used, so string_count stays at 3.
    EXPECT_EQ(point_string[a], met[0]);
    EXPECT_EQ(string_size[met[0]], 4);
    EXPECT_EQ(string_count, 3);
    // The undo list holds the merged strings latest first, so a take-back that walks it splits
    // them off in the reverse of the order they were joined.
    EXPECT_EQ(ab::snapshot::list(move_merged[m]), (values{met[2], met[1]}));
    for (int k : {1, 2}) {
        EXPECT_EQ(string_active[met[k]], 0);
        EXPECT_EQ(string_aliveness[met[k]], 1);
    }

    // Gives the keeper values that the evaluation might have set after the merge. The strings
    // split off again must take over these values rather than the ones they had before.
    string_aliveness[met[0]] = 7;
    string_mean_life[met[0]] = 12;
    take_back_move();
    for (int k : {0, 1, 2}) {
        EXPECT_EQ(string_active[met[k]], 1);
        EXPECT_EQ(string_size[met[k]], 1);
    }
    EXPECT_EQ(string_aliveness[met[1]], 7);
    EXPECT_EQ(string_mean_life[met[2]], 12);
    // The split is not carried into the armies: the strings brought back stay in the keeper's
    // army, which is why game_snapshot leaves the army table out.
    EXPECT_EQ(string_army[met[1]], string_army[met[0]]);
    EXPECT_EQ(army_check(), "");
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST_F(GamePathTest, KoEndsWithTheNextMove)
{
    const char* diagram = R"(
        . . . . . . .
        . . X O . . .
        . X O a O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    ASSERT_EQ(place_stone(a, BLACK, 1), PLACE_LEGAL);
    // The captured white stone stood directly left of the move, so the ko point is 17 for a move
    // at 18.
    int k = a - 1;
    ASSERT_EQ(ko_point, k);
    changed_count = 0;
    ASSERT_EQ(place_stone(PASS, WHITE, 1), PLACE_LEGAL);
    EXPECT_EQ(ko_point, NOSQUARE);
    // The pass clears the ko but saves the old point under its own move number, and the take-back
    // reads it from there. The point is noted as changed both times, since its playability changes
    // though no stone does.
    EXPECT_EQ(move_saved_ko[move_count - 1], k);
    EXPECT_EQ(changed_list(), (values{static_cast<uint16_t>(k)}));

    changed_count = 0;
    take_back_move();
    EXPECT_EQ(ko_point, k);
    EXPECT_EQ(changed_list(), (values{static_cast<uint16_t>(k)}));
}

TEST_F(GamePathTest, PassCopiesTheHashBlockAndNothingElse)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . X . . . . .
        . . . . O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    // The full snapshot is used here, not game_snapshot: a pass touches no string, so the armies,
    // the aliveness marks and the cells must come back exactly as they were.
    ab::snapshot before;
    int m = move_count;
    int cells = list_cells_in_use();
    changed_count = 0;
    ASSERT_EQ(place_stone(PASS, BLACK, 1), PLACE_LEGAL);
    EXPECT_EQ(move_hashes[m + 1], move_hashes[m]);
    EXPECT_EQ(move_count, m + 1);
    EXPECT_EQ(move_point[m], PASS);
    EXPECT_EQ(changed_count, 0);
    EXPECT_EQ(list_cells_in_use(), cells);
    take_back_move();
    EXPECT_EQ(ab::snapshot().diff(before), "");
}

TEST_F(GamePathTest, MoveNumberBeyondTheLimitIsRefused)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    // Passes are a cheap way to raise the move number, as they set no stones and take no list
    // cells. The loop stops with move_count equal to PLACE_MOVE_LIMIT, the last count at which a
    // stone is still accepted.
    while (move_count < PLACE_MOVE_LIMIT)
        ASSERT_EQ(place_stone(PASS, move_count & 1, 1), PLACE_LEGAL);
    EXPECT_EQ(place_stone(24, BLACK, 1), PLACE_LEGAL);
    take_back_move();
    // A pass is still accepted at the limit and takes the count one past it; the next stone is
    // then refused, and after the take-back its point must be empty.
    ASSERT_EQ(place_stone(PASS, BLACK, 1), PLACE_LEGAL);
    EXPECT_EQ(move_count, PLACE_MOVE_LIMIT + 1);
    EXPECT_EQ(place_stone(24, WHITE, 1), PLACE_ILLEGAL);
    take_back_move();
    EXPECT_EQ(point_string[24], NOSTRING);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

// ---- Calls into the analysis --------------------------------------------------------

std::string trace_text(const game_call_trace& t)
{
    // Turns the recorded calls into one line each, so that a failure shows the whole sequence as
    // text. The count is capped at CAPACITY to stay inside the array, and the first argument of -1
    // ends a call's arguments.
    std::string out;
    for (int i = 0; i < std::min(t.count, game_call_trace::CAPACITY); i++) {
        const game_call& c = t.calls[i];
        out += c.name;
        out += "(";
        for (int k = 0; k < 3 && c.args[k] != -1; k++) {
            if (k)
                out += ",";
            out += std::to_string(c.args[k]);
        }
        out += ")\n";
    }
    return out;
}

TEST_F(GamePathTest, CallsIntoTheAnalysisComeInTheirOrder)
{
    // The black stone at a joins the strings at 30 and 32 and captures the white stone
    // at 40, whose empty diagonals 48 and 50 lose their diagonal links; the white stone
    // at 56 links diagonally through 48 when 40 comes back.
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X a X . . .
        . . . X O X . . .
        . . . . X . . . .
        . . O . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    ASSERT_EQ(a, 31);
    uint16_t captured = point_string[40];
    uint16_t linker = point_string[56];
    uint16_t j = NOSTRING;
    uint16_t t = NOSTRING;
    int start = point_nbr_start[a];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t s = point_string[a + nbr_offset[i]];
        // The conditional picks a variable to assign to: the first black string met goes into j,
        // the next into t. The merge keeps j, as the first neighbour's number survives.
        if (s != NOSTRING && string_color[s] == BLACK)
            (j == NOSTRING ? j : t) = s;
    }
    // The hashes of a move go into the block after the current one, so the update calls must name
    // move_count + 1. The index is taken before the move is played.
    int n = move_count + 1;
    auto str = [](int v) { return std::to_string(v); };

    game_call_trace trace;
    game_trace = &trace;
    ASSERT_EQ(place_stone(a, BLACK, 1), PLACE_LEGAL);
    // The new stone is entered and linked before the merge, and the captured stone is taken off
    // after it. The hash updates come last, one for the new stone and one for the captured stone.
    EXPECT_EQ(trace_text(trace), "bit_boards_place_stone(31,0)\n"
                                 "conn_stone_added(31)\n"
                                 "shape_stone_added(31)\n"
                                 "conn_string_links(31," + str(j) + ")\n"
                                 "conn_rebuild(" + str(t) + "," + str(j) + ")\n"
                                 "conn_point_filled(31)\n"
                                 "bit_boards_set_point(40,1)\n"
                                 "shape_stone_removed(40)\n"
                                 "conn_remove_link_d(" + str(captured) + ",48)\n"
                                 "conn_remove_link_d(" + str(captured) + ",50)\n"
                                 "conn_stone_removed(40,1)\n"
                                 "conn_restore_after_removal(40," + str(captured) + ")\n"
                                 "update_move_hashes(31,0," + str(n) + ")\n"
                                 "update_move_hashes(40,1," + str(n) + ")\n");

    // Empties the trace without detaching it, so the same buffer now records the take-back alone.
    trace.count = 0;
    take_back_move();
    std::string absorbed;
    // The string t is read after the take-back, when it has its own stones again. It has two, so
    // the expected text gains six lines, three for each stone in the order of the stone chain,
    // with j as the string they leave.
    for (int st = string_first_stone[t]; st != -1; st = stone_next[st]) {
        std::string x = str(move_point[st]);
        absorbed += "conn_drop_stale_links(" + x + "," + str(j) + ")\n" + "conn_string_links(" + x + "," + str(t) +
                    ")\n" + "conn_rescan_point(" + str(t) + "," + str(j) + "," + x + ")\n";
    }
    // The captured stone returns before the merged string is split, and the played stone's links
    // go last: the reverse of the order in which the move was made.
    EXPECT_EQ(trace_text(trace), "bit_boards_set_point(31,0)\n"
                                 "bit_boards_place_stone(40,1)\n"
                                 "conn_stone_added(40)\n"
                                 "shape_stone_added(40)\n"
                                 "conn_point_filled(40)\n"
                                 "conn_add_link_d(" + str(linker) + "," + str(captured) + ",48)\n" +
                                     absorbed +
                                     "shape_stone_removed(31)\n"
                                     "conn_drop_stale_links(31," + str(j) + ")\n"
                                     "conn_stone_removed(31,2)\n"
                                     "conn_restore_after_removal(31,1999)\n");
}

TEST_F(GamePathTest, UndoSearchMoveKeepsPassScorePrisonerAndSearchList)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    game_call_trace trace;
    game_trace = &trace;
    int point = 0;

    ASSERT_EQ(place_stone(PASS, BLACK, 1), PLACE_LEGAL);
    // Sets by hand what the search would have left after Black's pass: a score of -50 and two
    // moves on its list. The undo must bring the score to 0 and drop one list entry.
    pass_score = -50;
    search_move_count = 2;
    EXPECT_EQ(undo_search_move(RULES_PASS_SCORE, point), 0);
    EXPECT_EQ(point, PASS);
    EXPECT_EQ(pass_score, 0);
    EXPECT_EQ(search_move_count, 1);
    // The undo also asks for the pattern rescan and the joseki restore. The move number in the
    // rescan is the count after the take-back, since move_count is read here once the undo is
    // done.
    EXPECT_EQ(trace_text(trace), "rescan_patterns_for_move(" + std::to_string(move_count) + ",0)\njoseki_restore()\n");

    // Under the prisoner rule White's pass had given Black a prisoner, so its undo takes one from
    // Black and leaves the score alone. The plain form also leaves the search list at 1.
    ASSERT_EQ(place_stone(PASS, WHITE, 1), PLACE_LEGAL);
    prisoners[BLACK] = 1;
    EXPECT_EQ(undo_search_move_plain(RULES_PASS_PRISONER, point), 0);
    EXPECT_EQ(prisoners[BLACK], 0);
    EXPECT_EQ(pass_score, 0);
    EXPECT_EQ(search_move_count, 1);

    ASSERT_EQ(place_stone(10, WHITE, 1), PLACE_LEGAL);
    changed_count = 0;
    EXPECT_EQ(undo_search_move(RULES_PASS_SCORE, point), 0);
    EXPECT_EQ(point, 10);
    EXPECT_EQ(search_move_count, 0);
    // The point appears twice because both the take-back and the search undo around it note it. A
    // reader of the changed points must therefore cope with repeats.
    EXPECT_EQ(changed_list(), (values{10, 10}));
    // With the search list already empty, a further undo must leave its count at 0 and not take it
    // below.
    EXPECT_EQ(undo_search_move(RULES_PASS_SCORE, point), 0);
    EXPECT_EQ(search_move_count, 0);
}

// ---- Hashes -----------------------------------------------------------------------

TEST_F(GamePathTest, FirstHashBlockIsTheSizeSeed)
{
    // 19 times 123456789 passes 2^31, so the seed is negative and the high half of the word is
    // filled with ones; the seed for 9 lines fits and stays positive. Both cases are needed to pin
    // down the sign extension.
    new_game(19, 325, 1, 1000);
    for (uint64_t w : move_hashes[0])
        EXPECT_EQ(static_cast<int64_t>(w), -1949288305);
    new_game(9, 325, 1, 1000);
    for (uint64_t w : move_hashes[0])
        EXPECT_EQ(w, 9u * 123456789u);
}

TEST_F(GamePathTest, SymmetryPointInverse)
{
    for (int size : {9, 19})
        for (int t = 0; t < 16; t++)
            for (int p = 0; p < size * size; p += 7) {
                // The colour goes by reference and an odd t flips it, so after the transform and
                // its inverse it must be Black again. The inverse has to undo the exchange before
                // the mirrorings, the reverse of the forward order.
                int c = BLACK;
                int q = symmetry_point(p, t, size, c);
                int back = symmetry_point_inverse(q, t, size, c);
                EXPECT_EQ(back, p);
                EXPECT_EQ(c, BLACK);
            }
    int c = WHITE;
    // Row flip, then exchange: (x 2, y 0) -> (2, 18) -> row 2, column 18.
    EXPECT_EQ(symmetry_point(2, 8 | 2 | 1, 19, c), 2 * 19 + 18);
    EXPECT_EQ(c, BLACK);
}

// Plays the same stones transformed by u on a fresh board.
std::array<uint64_t, MOVE_HASH_WORDS> hashes_of_transformed(int size, const std::vector<std::pair<int, int>>& stones,
                                                             int u)
{
    // Starts its own game and leaves the transformed position on the board, which lets the caller
    // compare it with reference_hashes or read move_hashes[0] afterwards. EXPECT is used because a
    // fatal gtest assertion cannot stand in a function that returns a value.
    new_game(size, 325, 1, 1000);
    for (auto [p, c] : stones) {
        // A copy of the colour is passed, since symmetry_point may flip the variable it is given
        // and the caller's list must stay as it was.
        int tc = c;
        int q = symmetry_point(p, u, size, tc);
        EXPECT_EQ(place_stone(q, tc, 1), PLACE_LEGAL);
    }
    return move_hashes[move_count];
}

// Takes count words from first on, step apart, and sorts them. Transforming a position moves its
// hash words to other places among the transforms, so two positions can be compared only as sets
// of words.
std::vector<uint64_t> sorted_words(const std::array<uint64_t, MOVE_HASH_WORDS>& h, int first, int step, int count)
{
    std::vector<uint64_t> v;
    for (int k = 0; k < count; k++)
        v.push_back(h[first + k * step]);
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(GamePathTest, TransformedPositionsShareTheirHashes)
{
    const std::vector<std::pair<int, int>> stones = {{3 * 19 + 3, BLACK}, {15 * 19 + 16, WHITE}, {2 * 19 + 15, BLACK},
                                                     {9 * 19 + 4, WHITE},  {0, BLACK},            {17 * 19 + 2, WHITE}};
    for (int size : {19, 13}) {
        SCOPED_TRACE(size);
        // The stones are given for 19 lines and folded onto the smaller board by taking row and
        // column modulo the size: row 15 column 16 becomes row 2 column 3, point 29, on 13 lines.
        // The six points remain distinct, so none is played on another.
        std::vector<std::pair<int, int>> on_board;
        for (auto [p, c] : stones)
            on_board.push_back({(p / 19 % size) * size + p % 19 % size, c});
        auto original = hashes_of_transformed(size, on_board, 0);
        for (int u = 1; u < 16; u++) {
            SCOPED_TRACE(u);
            auto h = hashes_of_transformed(size, on_board, u);
            EXPECT_EQ(h, reference_hashes());
            // The whole board under all transforms, and under those without a colour
            // swap when u swaps none: the full-board key.
            EXPECT_EQ(sorted_words(h, 0, 1, 16), sorted_words(original, 0, 1, 16));
            // Even t are the eight transforms without a colour swap, which a step of 2 from word 0
            // picks out. They map among themselves only when u is even too; an odd u would turn
            // them into the eight odd ones.
            if ((u & 1) == 0) {
                EXPECT_EQ(sorted_words(h, 0, 2, 8), sorted_words(original, 0, 2, 8));
            }
            if (size == 19) {
                // Each region block is compared as a whole set of 16. A transform may carry stones
                // in or out of a region for a given t, but the words still come from the same 16
                // views of the position.
                for (int region : {16, 32, 48})
                    EXPECT_EQ(sorted_words(h, region, 1, 16), sorted_words(original, region, 1, 16));
            }
        }
        // Block 0 belongs to the game started last, which is also on 13 lines, so it holds the
        // same seed as the original and shows that no stone reached the region words.
        if (size == 13) {
            for (int k = 16; k < MOVE_HASH_WORDS; k++)
                EXPECT_EQ(original[k], move_hashes[0][k]);
        }
    }
}

// ---- Limits -----------------------------------------------------------------------

TEST_F(GamePathTest, OutOfArmiesLeavesTheStringWithoutAnArmy)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . . . . . . .
        . . O . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    // Takes the numbers off the free list without giving them to any army, so the next string that
    // needs a fresh army finds none.
    while (free_armies != EOL)
        list_pop_front(free_armies);
    auto sizes = army_size;
    // The message goes out only as a comment, so comments are switched on for this one move and
    // the old setting is put back before the checks.
    uint8_t saved_comments = send_comments;
    send_comments = 1;
    testing::internal::CaptureStdout();
    int r = place_stone(17, BLACK, 1);
    std::string out = testing::internal::GetCapturedStdout();
    send_comments = saved_comments;
    EXPECT_EQ(r, PLACE_ILLEGAL);
    EXPECT_NE(out.find("Out of armies, can't continue"), std::string::npos);
    // The refused stone is on the board as a string without an army, and no army's size may have
    // changed for it.
    EXPECT_EQ(string_army[point_string[17]], NOARMY);
    EXPECT_EQ(army_size, sizes);
    // Joining a string without an army, capturing and taking everything back.
    send_comments = 0;
    // The stone at 18 joins the one at 17; those at 9, 23 and 15 then fill the last liberties of
    // the white stone at 16. The moves count as refused for want of an army, yet the capture is
    // carried out.
    for (int p : {18, 9, 23, 15})
        ASSERT_EQ(place_stone(p, BLACK, 1), PLACE_ILLEGAL);
    EXPECT_EQ(point_string[16], NOSTRING);
    EXPECT_EQ(prisoners[BLACK], 1);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    // Five take-backs match the stone at 17 and the four after it; refused moves have to be taken
    // back like accepted ones.
    for (int k = 0; k < 5; k++)
        take_back_move();
    send_comments = saved_comments;
    EXPECT_EQ(army_size, sizes);
    // White's capture gave one army number back, and the take-back had to use it again for the
    // returning string. So the free list is empty as before and the string has an army.
    EXPECT_EQ(free_armies, EOL);
    EXPECT_NE(string_army[point_string[16]], NOARMY);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST_F(GamePathTest, ExhaustedPoolRaisesTheFlag)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    // Puts the free cells into one list of the test's own, so the move has to manage without a
    // cell. The flag is cleared afterwards, so that a set flag can come only from the move.
    cell_list hoard = EOL;
    while (list_free_head != EOL)
        list_push_front(0, hoard);
    list_pool_exhausted = false;
    (void)place_stone(24, BLACK, 1);
    EXPECT_TRUE(list_pool_exhausted);
    take_back_move();
    // No cell was handed out twice: the free chain and the lists in use still add up.
    EXPECT_EQ(list_cells_in_use() + list_length(list_free_head), LIST_CELLS);
    // The total must still hold once the hoard is given back, which also shows that the failed
    // move did not take cells out of the hoard.
    list_free(hoard);
    EXPECT_EQ(list_cells_in_use() + list_length(list_free_head), LIST_CELLS);
}

TEST_F(GamePathTest, CapturedEnemyBringsTheNewStringIntoItsArmy)
{
    // The white stone at 16 is taken as captured and counting for the army of the black
    // string at 8: a black stone next to it joins that army.
    const char* diagram = R"(
        . . . . . . .
        . X . . . . .
        . . O . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    uint16_t black = point_string[8];
    uint16_t white = point_string[16];
    uint16_t army = string_army[black];
    // The three tables have to agree, as the evaluation would leave them: the string's mark, the
    // army it counts for and that army's list of captured strings, which is kept sorted.
    string_aliveness[white] = CAPTURED;
    captured_by_army[white] = army;
    list_insert_sorted(white, army_captured_strings[army]);

    // The point 17 touches the white stone at 16 but not the black stone at 8, so the new string
    // can reach the army only through the captured enemy. The army then has 1 + 1 = 2 stones.
    ASSERT_EQ(place_stone(17, BLACK, 1), PLACE_LEGAL);
    uint16_t fresh = point_string[17];
    EXPECT_EQ(string_army[fresh], army);
    EXPECT_EQ(army_size[army], 2);
    EXPECT_EQ(ab::snapshot::list(army_strings[army]), (values{black, fresh}));
    EXPECT_EQ(army_check(), "");
    take_back_move();
    EXPECT_EQ(army_size[army], 1);
    EXPECT_EQ(army_check(), "");
}

// ---- Random games -----------------------------------------------------------------

// Plays one random move of colour: a random empty point other than the ko point that
// place_stone accepts, or a pass after a few refusals.
void random_move(std::mt19937& rng, int color, int forbid_suicide)
{
    // An occupied point or the ko point uses up a try as well, so a nearly full board soon leads
    // to a pass. One draw in 40 on average ends the tries early, which mixes in passes on an open
    // board.
    for (int tries = 0; tries < 12; tries++) {
        if (rng() % 40 == 0)
            break;
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        if (place_stone(p, color, forbid_suicide) == PLACE_LEGAL)
            return;
        // A refused stone is still recorded on the board and must come off before the next try.
        // This keeps the rule the random games rely on: one call adds exactly one move.
        take_back_move();
    }
    ASSERT_EQ(place_stone(PASS, color, forbid_suicide), PLACE_LEGAL);
}

// Gives every string on the board a life value, as the evaluation would, keeping
// life_total the sum.
void set_random_life(std::mt19937& rng)
{
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        // The values run from -50 to 50 and fit in int8_t. The total is shifted by the difference
        // before the old value is overwritten: three stones going from 10 to -5 change it by 45 in
        // size, with the sign set by the colour.
        int v = static_cast<int>(rng() % 101) - 50;
        life_total += color_sign[string_color[s]] * string_size[s] * (v - string_mean_life[s]);
        string_mean_life[s] = static_cast<int8_t>(v);
    }
}

struct random_case {
    int size;
    int moves;
    int forbid_suicide;
    unsigned seed;
};

// Takes the fixture's setup and cleanup along with the parameter; the tests then start their own
// game in the size of their case.
class RandomGame : public GamePathTest, public ::testing::WithParamInterface<random_case> {};

TEST_P(RandomGame, TakenBackToTheEmptyBoard)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    // The starting state is taken right after new_game, before a move is played, as the target
    // that the full take-back has to reach.
    ab::snapshot empty;
    auto empty_bits = std::tuple(bits_black, bits_white, bits_empty);
    std::mt19937 rng(rc.seed);
    constexpr int every = 25;
    std::vector<ab::snapshot> checkpoints;
    int suicides = 0;
    int captures = 0;
    int merges = 0;
    for (int i = 0; i < rc.moves; i++) {
        // As each round adds one move, i equals the move number here and checkpoint k holds the
        // position at move 25 * k. The way back relies on that when it looks up move_count /
        // every.
        if (i % every == 0)
            checkpoints.push_back(game_snapshot());
        random_move(rng, i & 1, rc.forbid_suicide);
        int m = move_count - 1;
        // The list names whole strings, so these counters count strings. A captured string of the
        // mover's own colour is a suicide; any other is an ordinary capture.
        for (uint16_t c = move_captured[m]; c != EOL; c = list_next[c])
            (string_color[list_value[c]] == move_color[m] ? suicides : captures)++;
        // Adds one for a move that merged anything, however many strings it joined.
        merges += move_merged[m] != EOL;
        ASSERT_EQ(board_check(), BOARD_CHECK_OK) << "move " << i;
        ASSERT_EQ(army_check(), "") << "move " << i;
        ASSERT_EQ(move_hashes[move_count], reference_hashes()) << "move " << i;
    }
    // Guards the test itself: a random game without captures, merges or, where allowed, suicides
    // would pass the checks above without trying those paths.
    EXPECT_GT(captures, 10);
    EXPECT_GT(merges, 10);
    if (rc.forbid_suicide) {
        EXPECT_EQ(suicides, 0);
    } else {
        EXPECT_GT(suicides, 0);
    }

    // Keeps every hash block to show that take-backs leave them untouched: returning to a position
    // means going back to its block, not computing it again.
    auto blocks = move_hashes;
    while (move_count > 0) {
        take_back_move();
        ASSERT_EQ(board_check(), BOARD_CHECK_OK) << "at move " << move_count;
        ASSERT_EQ(army_check(), "") << "at move " << move_count;
        ASSERT_EQ(move_hashes[move_count], reference_hashes()) << "at move " << move_count;
        if (move_count % every == 0 && move_count / every < static_cast<int>(checkpoints.size())) {
            ASSERT_EQ(game_snapshot().diff(checkpoints[move_count / every]), "") << "at move " << move_count;
        }
    }
    EXPECT_EQ(move_hashes, blocks);
    // Back on the empty board every army is free again and every cell given back.
    std::vector<uint16_t> armies;
    for (uint16_t c = free_armies; c != EOL; c = list_next[c])
        armies.push_back(list_value[c]);
    std::sort(armies.begin(), armies.end());
    // army_check has ruled out repeats and numbers from NOARMY up, so a list of NOARMY entries
    // must hold each number from 0 to NOARMY - 1 once.
    ASSERT_EQ(armies.size(), static_cast<size_t>(NOARMY));
    EXPECT_EQ(armies.back(), NOARMY - 1);
    // The marks for the evaluation are its own to drain.
    list_free(army_rebuild_points);
    list_free(eye_dirty_points);
    list_free(conn_dirty_list);
    // Taken after the marks are freed, so that their cells are back in the pool. The order of the
    // free armies and the sizes left in unused ones may differ from a new game, and are therefore
    // copied over before the full comparison.
    ab::snapshot now;
    now.free_lists[2] = empty.free_lists[2];
    now.army_size = empty.army_size;
    EXPECT_EQ(now.diff(empty), "");
    EXPECT_EQ(prisoners, (std::array<int32_t, 2>{0, 0}));
    EXPECT_TRUE(std::tuple(bits_black, bits_white, bits_empty) == empty_bits);
}

TEST_P(RandomGame, LifeTotalFollowsTheStrings)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    // A different seed from the other test, so the same case plays another game here.
    std::mt19937 rng(rc.seed + 1);
    for (int i = 0; i < rc.moves; i++) {
        random_move(rng, i & 1, rc.forbid_suicide);
        ASSERT_EQ(life_total, life_sum()) << "move " << i;
        // New values are set after the check, so the next move or take-back works on strings with
        // non-zero life. Without them every product would be 0 and a wrong update of life_total
        // would not show.
        set_random_life(rng);
    }
    while (move_count > 0) {
        take_back_move();
        ASSERT_EQ(life_total, life_sum()) << "at move " << move_count;
    }
    // With no string left the sum is empty, so anything other than 0 would be a remainder that
    // some capture, merge or take-back failed to cancel.
    EXPECT_EQ(life_total, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomGame,
                         ::testing::Values(random_case{9, 300, 1, 11}, random_case{9, 300, 0, 12},
                                           random_case{13, 400, 1, 13}, random_case{13, 400, 0, 14},
                                           random_case{19, 500, 1, 15}, random_case{19, 500, 0, 16}),
                         [](const testing::TestParamInfo<random_case>& info) {
                             // The size alone would name two cases alike, and gtest needs unique
                             // names, so the cases that allow suicide get a suffix: 9 and
                             // 9_suicide.
                             return std::to_string(info.param.size) + (info.param.forbid_suicide ? "" : "_suicide");
                         });

} // namespace
