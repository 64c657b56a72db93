// Pattern matcher: bit-board windows against a direct reading of the board, the
// incremental matches (advance, leaf, retreat, captures, passes, exhausted numbers)
// against a full rescan, the reply and connection matchers, and the sequence test.
//
// Moves are game moves (try_move and undo_search_move), which call the matcher's hooks.
#include "analysis/patterns.h"
#include "movegen/patterns/pattern_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/movegen.h"
#include "pattern_test_db.h"
#include "support/ascii_board.h"

namespace {

// ---- Helpers ---------------------------------------------------------------------


// A compiled test database that stays alive while the engine points at it.
struct test_database {
    pattern_compiler::database db;
    explicit test_database(const std::string& text)
    {
        EXPECT_EQ(pattern_test::compile_text(text, db), "");
    }
    void use() const { pattern_use_database(pattern_test::view(db)); }
    int record(const std::string& name) const
    {
        auto it = std::find(db.names.begin(), db.names.end(), name);
        return it == db.names.end() ? -1 : static_cast<int>(it - db.names.begin());
    }
};

int color_at(int p)
{
    return string_color[point_string[p]];
}

void rescan_all()
{
    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
}

// A game move through the game path and its pattern hooks; 1 when it was played.
int play(int p, int color)
{
    return try_move(p, color, 0, nullptr, 0) == TRY_MOVE_PLAYED;
}

void take_back()
{
    int point = 0;
    ASSERT_EQ(undo_search_move(0, point), 0);
}

// A new game of the diagram's size under the given database (the built-in one when
// null), its stones played as game moves in row order, then a full rescan so that no
// match has advanced.
void setup(const char* diagram, const test_database* tdb)
{
    if (tdb)
        tdb->use();
    else
        pattern_init();
    std::vector<std::string> rows = ascii_board::rows(diagram);
    int size = static_cast<int>(rows.size());
    new_game(size, 0, 1, 1000);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            if (rows[y][x] == 'X' || rows[y][x] == 'O') {
                ASSERT_EQ(play(y * size + x, rows[y][x] == 'X' ? BLACK : WHITE), 1) << x << "," << y;
            }
    rescan_all();
}

using match_key = std::tuple<int, int, int, int, int>; // anchor, orientation, flag, record, move index

std::multiset<match_key> all_matches(bool unadvanced_only = false)
{
    std::multiset<match_key> out;
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c]) {
            const pattern_match& m = pattern_matches[list_value[c]];
            EXPECT_EQ(m.anchor, p);
            if (unadvanced_only && m.move_index != pattern_first_move(m.pattern))
                continue;
            out.insert({m.anchor, m.orientation, m.color_flag, m.pattern, m.move_index});
        }
    return out;
}

int match_count()
{
    int n = 0;
    for (int p = 0; p < num_points; p++)
        n += list_length(point_matches[p]);
    return n;
}

std::vector<const pattern_match*> matches_of(int record)
{
    std::vector<const pattern_match*> out;
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c])
            if (pattern_matches[list_value[c]].pattern == record)
                out.push_back(&pattern_matches[list_value[c]]);
    return out;
}

std::vector<int> list_points(cell_list l)
{
    std::vector<int> out;
    for (uint16_t c = l; c != EOL; c = list_next[c])
        out.push_back(list_value[c]);
    return out;
}

int pt(int x, int y)
{
    return y * board_size + x;
}

class PatternMatcher : public ::testing::Test {
protected:
    // The start-up tables the game path reads: the joseki walkers follow every move.
    void SetUp() override
    {
        joseki_init();
        pattern_init();
    }
    void TearDown() override { pattern_init(); }
};

// ---- Bit boards ------------------------------------------------------------------

// The board point of oriented coordinates (c, r), or -1 off the board.
int naive_point(int c, int r, int o)
{
    int s = board_size;
    if (c < 0 || r < 0 || c >= s || r >= s)
        return -1;
    if (o & 1)
        c = s - 1 - c;
    if (o > 3)
        r = s - 1 - r;
    return (o & 2) ? c * s + r : r * s + c;
}

TEST_F(PatternMatcher, WindowsMatchTheBoardAtEveryCornerAndOrientation)
{
    std::mt19937 rng(7);
    for (int size : {7, 9, 19}) {
        SCOPED_TRACE("size " + std::to_string(size));
        new_game(size, 0, 1, 1000);
        // Stones put straight into the bit boards: only their picture matters here.
        std::vector<int> board(num_points, EMPTY);
        for (int p = 0; p < num_points; p++) {
            board[p] = std::uniform_int_distribution<int>(0, 2)(rng);
            if (board[p] != EMPTY)
                bit_boards_place_stone(p, board[p]);
        }
        // Window corners from 3 before the board (centre windows) to its last line.
        for (int o = 0; o < 8; o++)
            for (int c = -3; c < size; c++)
                for (int r = -3; r < size; r++) {
                    uint64_t black = 0, white = 0, empty = 0;
                    for (int y = 0; y < 8; y++)
                        for (int x = 0; x < 8; x++) {
                            uint64_t bit = 1ull << (8 * y + 7 - x);
                            int q = naive_point(c + x, r + y, o);
                            if (q < 0 || board[q] == BLACK)
                                black |= bit;
                            if (q < 0 || board[q] == WHITE)
                                white |= bit;
                            if (q < 0 || board[q] == EMPTY)
                                empty |= bit;
                        }
                    int key = build_oriented_masks(c, r, o);
                    ASSERT_EQ(window_black, black) << "o " << o << " c " << c << " r " << r;
                    ASSERT_EQ(window_white, white) << "o " << o << " c " << c << " r " << r;
                    ASSERT_EQ(window_empty, empty) << "o " << o << " c " << c << " r " << r;
                    ASSERT_EQ(key, pattern_window_key(empty));
                }
        // pattern_point and the oriented coordinates agree with the windows.
        for (int p = 0; p < num_points; p++)
            for (int o = 0; o < 8; o++) {
                int c = 0, r = 0;
                pattern_oriented_coords(p, o, c, r);
                ASSERT_EQ(naive_point(c, r, o), p);
                for (int xy : {0x00, 0x12, 0x34, 0x77})
                    if (naive_point(c + (xy >> 4), r + (xy & 15), o) >= 0) {
                        ASSERT_EQ(pattern_point(p, o, xy), naive_point(c + (xy >> 4), r + (xy & 15), o));
                    }
            }
        // Removing every stone again gives the empty board's windows.
        for (int p = 0; p < num_points; p++)
            if (board[p] != EMPTY)
                bit_boards_set_point(p, board[p]);
        std::array<uint8_t, BIT_BOARD_BYTES> saved = bits_empty;
        bit_boards_reset(num_points);
        EXPECT_EQ(saved, bits_empty);
    }
    EXPECT_EQ(pattern_point(0, 8, 0x11), 0);
}

TEST_F(PatternMatcher, OffBoardBoxes)
{
    pattern_init();
    new_game(9, 0, 1, 1000);
    int r = pattern_kind_first(1); // the 3 x 5 edge record
    ASSERT_EQ(pattern_width(r), 3);
    ASSERT_EQ(pattern_height(r), 5);
    EXPECT_EQ(pattern_off_board(r, 0, pt(0, 4)), 0);
    EXPECT_EQ(pattern_off_board(r, 0, pt(0, 5)), 1);
    EXPECT_EQ(pattern_off_board(r, 0, pt(6, 0)), 0);
    EXPECT_EQ(pattern_off_board(r, 0, pt(7, 0)), 1);
    EXPECT_EQ(pattern_off_board(r, 5, pt(8, 8)), 0);
    EXPECT_EQ(pattern_off_board(r, 5, pt(8, 3)), 1);
    EXPECT_EQ(pattern_off_board(r, 2, pt(4, 6)), 0); // columns run down, rows right
    EXPECT_EQ(pattern_off_board(r, 2, pt(5, 6)), 1);
}

// ---- Incremental matches ----------------------------------------------------------

const char* const SEQUENCE_DB = R"(
pattern line-of-three
kind 1
class 1
diagram
  X a b c
moves
  X a p5
    O b p5
      X c p5
pattern single-empty
kind 2
class 2
diagram
  .
pattern two-by-two-empty
kind 3
class 3
diagram
  . .
  . .
pattern x-next-to-o
kind 4
class 4
diagram
  X O
)";

TEST_F(PatternMatcher, SequenceAdvancesDropsAtItsLeafAndRetreats)
{
    test_database tdb(SEQUENCE_DB);
    setup(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . X . . . O .
        . . . . . . .
        . . . . . . .
        . O . . . . .
    )", &tdb);
    int line = tdb.record("line-of-three");
    int root = pattern_first_move(line);
    // Black's stone at 1,3 with three empty points to its right: X black, orientation 0.
    auto find = [&](int index) {
        for (const pattern_match* m : matches_of(line))
            if (m->anchor == pt(1, 3) && m->orientation == 0 && m->color_flag == 0 && m->move_index == index)
                return m;
        return static_cast<const pattern_match*>(nullptr);
    };
    ASSERT_NE(find(root), nullptr);
    std::multiset<match_key> before = all_matches();

    ASSERT_EQ(play(pt(2, 3), BLACK), 1); // X a: the match waits at O b
    const pattern_match* advanced = find(root + 1);
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(find(root), nullptr);
    ASSERT_EQ(play(pt(3, 3), WHITE), 1); // O b: the match waits at X c
    EXPECT_NE(find(root + 2), nullptr);

    take_back(); // back to the list that held O b
    EXPECT_NE(find(root + 1), nullptr);
    EXPECT_EQ(find(root + 2), nullptr);
    ASSERT_EQ(play(pt(3, 3), WHITE), 1);
    ASSERT_EQ(play(pt(4, 3), BLACK), 1); // X c, the leaf: the match is dropped
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(find(root + i), nullptr);
    take_back();
    take_back();
    take_back(); // the match is back at its root, and only once
    EXPECT_EQ(all_matches(), before);

    // A move elsewhere in the window that the match does not expect drops it.
    ASSERT_EQ(play(pt(3, 3), WHITE), 1);
    EXPECT_EQ(find(root), nullptr);
    EXPECT_EQ(find(root + 1), nullptr);
    take_back();
    EXPECT_EQ(all_matches(), before);
}

TEST_F(PatternMatcher, PassChangesNothing)
{
    test_database tdb(SEQUENCE_DB);
    setup(R"(
        . . . . . . .
        . X . . . . .
        . . . O . . .
        . . . . . . .
        . . . . X . .
        . . . . . . .
        . . . . . . .
    )", &tdb);
    std::multiset<match_key> before = all_matches();
    std::array<uint8_t, BIT_BOARD_BYTES> black = bits_black, white = bits_white, empty = bits_empty;
    ASSERT_EQ(play(PASS, WHITE), 1);
    EXPECT_EQ(all_matches(), before);
    EXPECT_TRUE(black == bits_black && white == bits_white && empty == bits_empty);
    take_back();
    EXPECT_EQ(all_matches(), before);
}

TEST_F(PatternMatcher, CaptureWidensTheRescanToTheCapturedStones)
{
    test_database tdb(R"(
pattern two-by-two-empty
kind 3
class 3
diagram
  . .
  . .
)");
    // Black's move at 1,5 captures a white block two rows high; the empty 2x2 block at
    // its far end lies beyond the reach of the move itself.
    setup(R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . X X X X X X X X X X . .
        . . O O O O O O O O O X .
        . X O O O O O O O O O X .
        . X X X X X X X X X X . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
    )", &tdb);
    int block = tdb.record("two-by-two-empty");
    auto far_block = [&] {
        for (const pattern_match* m : matches_of(block))
            if (m->anchor == pt(9, 5) && m->orientation == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(far_block());
    ASSERT_EQ(play(pt(1, 5), BLACK), 1);
    ASSERT_EQ(color_at(pt(10, 6)), EMPTY);
    EXPECT_TRUE(far_block());
    std::multiset<match_key> incremental = all_matches();
    rescan_all();
    EXPECT_EQ(incremental, all_matches());
    take_back();
    EXPECT_FALSE(far_block());
    incremental = all_matches();
    rescan_all();
    EXPECT_EQ(incremental, all_matches());
}

// Shapes that fit often but not everywhere, with move trees to follow.
const char* const RANDOM_DB = R"(
pattern line-of-three
kind 1
class 1
diagram
  X a b c
moves
  X a p5
    O b p5
      X c p5
    O c p3
  X b p4
pattern x-next-to-o
kind 4
class 4
diagram
  X O .
  . . ?
moves
  O 0,1 p2
    X 1,1 p2
      O 2,0 p2
pattern hane
kind 2
class 2
diagram
  . X .
  X O a
  . b .
moves
  O a p6
    X b p6
  X b p3
    O a p3
      X 2,2 p3
pattern edge-crawl
kind 3
class 3
place edge
diagram
  . .
  X O
  . .
moves
  X 0,0 p4
    O 0,2 p4
pattern corner-stone
kind 5
class 5
place corner
diagram
  . . .
  . . .
  . . X
moves
  O 1,1 p5
    X 1,0 p5
)";

TEST_F(PatternMatcher, RandomGamesWithCapturesMatchAFullRescan)
{
    test_database tdb(RANDOM_DB);
    for (int size : {7, 9, 13}) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::mt19937 rng(size);
        tdb.use();
        new_game(size, 0, 1, 1000);
        std::multiset<match_key> empty_board = all_matches();
        int start = move_count;
        int captures = 0;
        for (int step = 0; step < 400; step++) {
            bool back = move_count > start && std::uniform_int_distribution<int>(0, 4)(rng) == 0;
            if (back) {
                take_back();
            } else {
                int p = std::uniform_int_distribution<int>(0, num_points)(rng);
                if (p == num_points)
                    p = PASS;
                else if (color_at(p) != EMPTY)
                    continue;
                if (move_count >= 300)
                    continue;
                if (!play(p, move_count & 1))
                    continue;
                captures += move_captured[move_count - 1] != EOL;
            }
            std::multiset<match_key> unadvanced = all_matches(true);
            std::multiset<match_key> every = all_matches();
            int total = match_count();
            // Save the advanced ones: a rescan finds only static fits.
            std::vector<pattern_match> kept;
            for (int p = 0; p < num_points; p++)
                for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c])
                    kept.push_back(pattern_matches[list_value[c]]);
            rescan_all();
            ASSERT_EQ(unadvanced, all_matches()) << "step " << step;
            // Put the incremental state back so that the game goes on from it.
            for (int p = 0; p < num_points; p++)
                while (point_matches[p] != EOL)
                    list_push_front(list_pop_front(point_matches[p]), free_match_ids);
            for (const pattern_match& m : kept) {
                uint16_t id = list_pop_front(free_match_ids);
                pattern_matches[id] = m;
                list_append(id, point_matches[m.anchor]);
            }
            ASSERT_EQ(all_matches(), every);
            ASSERT_EQ(match_count(), total);
            ASSERT_EQ(board_check(), BOARD_CHECK_OK);
        }
        EXPECT_GT(captures, 0);
        while (move_count > start)
            take_back();
        EXPECT_EQ(all_matches(), empty_board);
    }
}

TEST_F(PatternMatcher, SymmetricRecordMatchesOncePerBinding)
{
    test_database tdb(SEQUENCE_DB);
    setup(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
    )", &tdb);
    int single = tdb.record("single-empty");
    int at_centre = 0;
    for (const pattern_match* m : matches_of(single))
        if (m->anchor == pt(3, 3))
            at_centre++;
    EXPECT_EQ(at_centre, 16); // eight orientations, X black and X white
    // An asymmetric record fits one binding per orientation.
    ASSERT_EQ(play(pt(3, 3), BLACK), 1);
    ASSERT_EQ(play(pt(4, 3), WHITE), 1);
    int pair = tdb.record("x-next-to-o");
    std::set<int> flags;
    for (const pattern_match* m : matches_of(pair)) {
        if (m->anchor == pt(3, 3)) {
            EXPECT_EQ(m->color_flag, 0);
        }
        if (m->anchor == pt(4, 3)) {
            EXPECT_EQ(m->color_flag, 1);
        }
        flags.insert(m->color_flag);
    }
    EXPECT_EQ(flags.size(), 2u);
}

TEST_F(PatternMatcher, ExhaustedMatchNumbersAreNotAnError)
{
    test_database tdb(SEQUENCE_DB);
    tdb.use();
    new_game(19, 0, 1, 1000); // the empty board has far more fits than numbers
    EXPECT_EQ(match_count(), LAST_MATCH_ID);
    EXPECT_EQ(free_match_ids, EOL);
    std::set<int> ids;
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c])
            ids.insert(list_value[c]);
    EXPECT_EQ(ids.size(), static_cast<size_t>(LAST_MATCH_ID));
    EXPECT_EQ(*ids.begin(), FIRST_MATCH_ID);
    ASSERT_EQ(play(pt(9, 9), BLACK), 1);
    take_back();
    EXPECT_EQ(match_count(), LAST_MATCH_ID);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST_F(PatternMatcher, FailedConditionsDropTheMatchBeforeItsMove)
{
    test_database tdb(R"(
pattern needs-liberties
kind 1
class 1
diagram
  X a b
cond 0,0 libs>2
moves
  X a p5
    O b p5
)");
    int rec = tdb.record("needs-liberties");
    auto waiting_at_answer = [&](int anchor) {
        for (const pattern_match* m : matches_of(rec))
            if (m->anchor == anchor && m->move_index == pattern_first_move(rec) + 1)
                return true;
        return false;
    };
    // The stone at 3,3 has four liberties, the corner stone two.
    setup(R"(
        X . . . . . .
        . . . . . . .
        . . . . . . .
        . . . X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
    )", &tdb);
    ASSERT_EQ(play(pt(4, 3), BLACK), 1);
    EXPECT_TRUE(waiting_at_answer(pt(3, 3)));
    ASSERT_EQ(play(pt(1, 0), BLACK), 1);
    EXPECT_FALSE(waiting_at_answer(pt(0, 0)));
}

// ---- Telling records and the centre matchers ---------------------------------------

TEST_F(PatternMatcher, EdgeAndCornerRecordsMatchTheirDiagramsOnly)
{
    struct shape_case {
        const char* name;
        const char* board;
        int matches;
    };
    // The edge record: O on the second line above and below an X stone that reaches
    // the third line, the first line empty beside them.
    const shape_case edge_cases[] = {
        {"on its diagram", R"(
            . O . . . . .
            . X X . . . .
            . O . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)", 1},
        {"third-line stone missing", R"(
            . O . . . . .
            . X . . . . .
            . O . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)", 0},
        {"a line away from the edge", R"(
            . . O . . . .
            . . X X . . .
            . . O . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .)", 0},
        {"first line not empty", R"(
            . O . . . . .
            . X X . . . .
            . O . . . . .
            . . . . . . .
            O . . . . . .
            . . . . . . .
            . . . . . . .)", 0},
        {"bottom edge, colours swapped", R"(
            . . . . . . .
            . . . . . . .
            . . . . . . .
            . . . . . . .
            . . O . . . .
            . X O X . . .
            . . . . . . .)", 1},
    };
    int edge = pattern_kind_first(1);
    for (const shape_case& c : edge_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, nullptr);
        EXPECT_EQ(static_cast<int>(matches_of(edge).size()), c.matches);
    }
    const pattern_match* m = matches_of(edge).at(0);
    EXPECT_EQ(m->color_flag, 1); // X is white on the bottom edge
    EXPECT_EQ(m->anchor, pt(1, 6));

    int corner = edge + 1;
    // Eleven lines, so that no mirror image of the shape fits as well.
    const shape_case corner_cases[] = {
        {"on its diagram", R"(
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . X . . . . . .
            . . . O . O . . . . .
            . . . . X . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .)", 1},
        {"mirrored into another corner", R"(
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . X . . . .
            . . . . . O . O . . .
            . . . . . . X . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .)", 1},
        {"one peep missing", R"(
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . X . . . . . .
            . . . O . O . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .)", 0},
        {"a line too far from the edges", R"(
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . X . . . . .
            . . . . O . O . . . .
            . . . . . X . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .
            . . . . . . . . . . .)", 0},
    };
    for (const shape_case& c : corner_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, nullptr);
        EXPECT_EQ(static_cast<int>(matches_of(corner).size()), c.matches);
    }
}

// The built-in reply shape of a jump pinched from both sides, known by its conditions.
int pinched_jump_record()
{
    const uint8_t codes[4] = {0x05, 0x5F, 0x02, 0x59};
    for (int r = pattern_kind_first(PATTERN_KIND_REPLY); r < pattern_kind_end(PATTERN_KIND_REPLY); r++)
        if (std::equal(codes, codes + 4, pattern_condition_codes(r)) && pattern_condition_points(r)[4] == 0xFF)
            return r;
    return -1;
}

// How often the last match_patterns_at collected point p from record r's moves of
// priority 12.
int collected(int r, int p)
{
    int n = 0;
    for (int i = 0; i < pattern_hit_count; i++)
        n += pattern_hits[i] == p && pattern_hit_keys[i] == r * 8 - 12;
    return n;
}

TEST_F(PatternMatcher, ReplyShapeAnswersTheStoneJustPlayed)
{
    // White's stone at 3,3 and the one at 3,5 pinch Black's jump 2,4 - 4,4.
    setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . X . X . . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", nullptr);
    int r = pinched_jump_record();
    ASSERT_GE(r, 0);
    int gap = pt(3, 4);
    // Black replies to White's stone (X bound to Black) by connecting; White, asked
    // about its own last stone, cuts there. The shape is symmetric: it fits twice.
    cell_list replies = match_patterns_at(PATTERN_KIND_REPLY, pt(3, 3), 1, BLACK);
    std::vector<int> points = list_points(replies);
    list_free(replies);
    EXPECT_EQ(collected(r, gap), 2);
    EXPECT_NE(std::find(points.begin(), points.end(), gap), points.end());
    cell_list follow_ups = match_patterns_at(PATTERN_KIND_REPLY, pt(3, 3), WHITE, WHITE);
    points = list_points(follow_ups);
    list_free(follow_ups);
    EXPECT_EQ(collected(r, gap), 2);
    EXPECT_NE(std::find(points.begin(), points.end(), gap), points.end());
    // Near misses: half of the jump gone; the stone below the gap missing.
    const char* near_misses[] = {R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . X . . . . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . X . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"};
    for (const char* board : near_misses) {
        setup(board, nullptr);
        cell_list none = match_patterns_at(PATTERN_KIND_REPLY, pt(3, 3), 1, BLACK);
        EXPECT_EQ(collected(r, gap), 0);
        list_free(none);
    }
}

// ---- Centre matchers with databases of their own ------------------------------------

const char* const REPLY_DB = R"(
pattern offer-beside
kind 9
class 0
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? X ? ? ?
  ? ? ? O e ? ?
moves
  X e p5
pattern forbid-between
kind 9
class 0
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O f X ?
moves
  X f p0
pattern first-line-only
kind 9
class 0
place edge
diagram
  | | | ? ? ? ?
  | | | ? ? ? ?
  | | | X ? ? ?
  | | | O e ? ?
moves
  X e p4
)";

TEST_F(PatternMatcher, ForbiddingMoveRemovesAPointOfALowerRecord)
{
    test_database tdb(REPLY_DB);
    setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . . O . X . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", &tdb);
    cell_list hits = match_patterns_at(PATTERN_KIND_REPLY, pt(4, 4), 1, BLACK);
    EXPECT_EQ(list_points(hits), std::vector<int>{pt(3, 4)});
    list_free(hits);
    setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", &tdb);
    hits = match_patterns_at(PATTERN_KIND_REPLY, pt(4, 4), 1, BLACK);
    std::vector<int> both = list_points(hits);
    list_free(hits);
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<int>{pt(3, 4), pt(5, 4)}));
    // X bound to White finds nothing: the stones have the other colours.
    EXPECT_EQ(match_patterns_at(PATTERN_KIND_REPLY, pt(4, 4), 0, WHITE), EOL);
}

TEST_F(PatternMatcher, EdgeReplyFitsOnlyOnTheFirstLineFacingInward)
{
    test_database tdb(REPLY_DB);
    struct edge_case {
        const char* name;
        const char* board;
        int point;
        std::vector<int> hits;
    };
    const edge_case cases[] = {
        // On the first line the edge record joins the board-wide one.
        {"first line", ". . . . . . .\n. . . . . . .\nX . . . . . .\nO . . . . . .\n. . . . . . .\n. . . . . . .\n. . . . . . .",
         21, {22, 22}},
        {"first line on the right", ". . . . . . .\n. . . . . . .\n. . . . . . X\n. . . . . . O\n. . . . . . .\n. . . . . . .\n. . . . . . .",
         27, {26, 26}},
        {"second line", ". . . . . . .\n. . . . . . .\n. X . . . . .\n. O . . . . .\n. . . . . . .\n. . . . . . .\n. . . . . . .",
         22, {21, 23}},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, &tdb);
        cell_list hits = match_patterns_at(PATTERN_KIND_REPLY, c.point, 1, BLACK);
        std::vector<int> points = list_points(hits);
        list_free(hits);
        std::sort(points.begin(), points.end());
        EXPECT_EQ(points, c.hits);
    }
}

TEST_F(PatternMatcher, CollectedRepliesKeepTheBestForty)
{
    test_database tdb(R"(
pattern ring
kind 9
class 0
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? a b c ? ?
  ? ? d O e ? ?
  ? ? f g h ? ?
moves
  X a p1
  X b p2
  X c p3
  X d p4
  X e p5
  X f p6
  X g p7
  X h p8
)");
    setup(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)", &tdb);
    // Eight orientations x eight moves: the 40 kept are those of priorities 4..8.
    cell_list hits = match_patterns_at(PATTERN_KIND_REPLY, pt(3, 3), 1, BLACK);
    EXPECT_EQ(pattern_hit_count, PATTERN_HIT_LIMIT);
    EXPECT_EQ(list_length(hits), PATTERN_HIT_LIMIT);
    for (int i = 0; i < pattern_hit_count; i++) {
        EXPECT_LE(pattern_hit_keys[i], -4);
        if (i > 0) {
            EXPECT_LE(pattern_hit_keys[i], pattern_hit_keys[i - 1]);
        }
    }
    EXPECT_EQ(pattern_hit_keys[pattern_hit_count - 1], -8);
    list_free(hits);
}

const char* const CONNECTION_DB = R"(
pattern cut-captures
kind 10
class 6
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? ? q ? ? ?
  ? ? ? O ? ? ?
cond 3,2 point1 libs=1
cond 3,4 point2
moves
  X q p5
pattern cut-dies
kind 10
class 8
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? X q X ? ?
  ? ? ? O ? ? ?
cond 3,2 point1
cond 3,4 point2
moves
  X q p5
pattern cut-is-suicide
kind 10
class 8
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? O q O ? ?
  ? ? ? O ? ? ?
cond 3,2 point1
cond 3,4 point2
moves
  X q p5
pattern peeped-from-the-west
kind 10
class 4
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? X q ? ? ?
  ? ? ? O ? ? ?
pattern any-gap
kind 10
class 3
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? ? q ? ? ?
  ? ? ? O ? ? ?
)";

struct board_picture {
    std::vector<int> colors;
    int moves;
    bool operator==(const board_picture&) const = default;
};

board_picture picture()
{
    board_picture b{{}, move_count};
    for (int p = 0; p < num_points; p++)
        b.colors.push_back(color_at(p));
    return b;
}

TEST_F(PatternMatcher, ConnectionShapesByRecordOrderAndSequenceTests)
{
    test_database tdb(CONNECTION_DB);
    struct connection_case {
        const char* name;
        const char* board;
        const char* record;
        int orientation;
    };
    // White's strings at 4,3 and 4,5 share 4,4; Black is the cutter (X).
    const connection_case cases[] = {
        {"a peep that fits only mirrored", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . . . . X . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", "peeped-from-the-west", 1},
        {"the cutting stones die", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . O O O . . .
            . . O X . X . . .
            . . . O O O O . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", "cut-dies", 0},
        {"the cutting stones live", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . . X . X . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", "peeped-from-the-west", 0},
        {"the cut is suicide", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . . O . O . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", "cut-is-suicide", 0},
        {"no shape fits", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", "fallback", -5},
    };
    for (const connection_case& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, &tdb);
        board_picture before = picture();
        int orientation = -5;
        int result_id = RESULT_CONN_BASE + 7;
        int r = best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(4, 4), 1, result_id, orientation, 7);
        EXPECT_EQ(r, tdb.record(c.record));
        EXPECT_EQ(orientation, c.orientation);
        EXPECT_TRUE(picture() == before);
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    }
    // The cut captures the upper string, which is in atari.
    setup(R"(
        . . . . . . . . .
        . . . . X . . . .
        . . . X O X . . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", &tdb);
    int orientation = -5;
    EXPECT_EQ(best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(4, 4), 1, NOSTRING, orientation, 0),
              tdb.record("cut-captures"));
    EXPECT_EQ(pattern_conn_strength(tdb.record("cut-captures")), 2);
    EXPECT_EQ(pattern_conn_strength(tdb.record("cut-dies")), 6);
}

// The centre matcher tries only the connection records its filter leaves: windows
// built to fit each record (its free bits drawn at random, off-board bits included)
// must leave that record and every other record whose masks fit them. Both the
// built-in database and a test one are checked, each after the other was in use, so a
// filter left from the database before fails.
TEST_F(PatternMatcher, ConnectionFilterKeepsEveryFittingRecord)
{
    test_database tdb(CONNECTION_DB);
    std::mt19937 rng(7);
    for (bool builtin : {false, true, false}) {
        SCOPED_TRACE(builtin ? "built-in database" : "test database");
        if (builtin)
            pattern_init();
        else
            tdb.use();
        int first = pattern_kind_first(PATTERN_KIND_CONNECTION);
        int end = pattern_kind_end(PATTERN_KIND_CONNECTION);
        ASSERT_GT(end, first);
        ASSERT_LE(end - first, 64);
        auto fits = [](int r, uint64_t x, uint64_t o, uint64_t e) {
            return (pattern_not_x(r) & x) == 0 && (pattern_not_o(r) & o) == 0 && (pattern_not_empty(r) & e) == 0;
        };
        int ruled_out = 0;
        for (int r = first; r < end; r++)
            for (int trial = 0; trial < 20; trial++) {
                uint64_t x = 0, o = 0, e = 0;
                for (int b = 0; b < 64; b++) {
                    uint64_t bit = uint64_t{1} << b;
                    // X, O, empty, off the board (all three bits).
                    const uint64_t states[4][3] = {{bit, 0, 0}, {0, bit, 0}, {0, 0, bit}, {bit, bit, bit}};
                    std::vector<int> allowed;
                    for (int k = 0; k < 4; k++)
                        if (fits(r, states[k][0], states[k][1], states[k][2]))
                            allowed.push_back(k);
                    ASSERT_FALSE(allowed.empty()) << "record " << r << " bit " << b;
                    int k = allowed[rng() % allowed.size()];
                    x |= states[k][0];
                    o |= states[k][1];
                    e |= states[k][2];
                }
                uint64_t kept = conn_filter_candidates(x, o, e);
                for (int r2 = first; r2 < end; r2++) {
                    bool left = (kept >> (r2 - first) & 1) != 0;
                    if (fits(r2, x, o, e)) {
                        EXPECT_TRUE(left) << "record " << r2 << " fits the windows made for " << r;
                    }
                    ruled_out += !left;
                }
                EXPECT_EQ(kept >> (end - first - 1) >> 1, 0u);
            }
        EXPECT_GT(ruled_out, 0);
    }
}

// An edge connection shape fits only at a centre on its own line; elsewhere the centre
// matcher goes on to the shape placed anywhere, though the edge shape's masks fit too.
TEST_F(PatternMatcher, EdgeConnectionShapeFitsOnlyOnItsLine)
{
    test_database tdb(R"(
pattern first-line-gap
kind 10
class 5
place edge
diagram
  | | | ? ? ? ?
  | | | ? ? ? ?
  | | | O ? ? ?
  | | | q ? ? ?
  | | | O ? ? ?
  | | | ? ? ? ?
  | | | ? ? ? ?
pattern any-gap
kind 10
class 3
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? ? q ? ? ?
  ? ? ? O ? ? ?
)");
    struct edge_case {
        const char* name;
        int x; // the gap's column; White at x,3 and x,5
        const char* record;
    };
    const edge_case cases[] = {
        {"first line", 0, "first-line-gap"},
        {"first line on the right", 8, "first-line-gap"},
        {"second line", 1, "any-gap"},
        {"centre", 4, "any-gap"},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string board;
        for (int y = 0; y < 9; y++) {
            for (int x = 0; x < 9; x++)
                board += x == c.x && (y == 3 || y == 5) ? "O " : ". ";
            board += "\n";
        }
        setup(board.c_str(), &tdb);
        int orientation = -5;
        EXPECT_EQ(best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(c.x, 4), 1, NOSTRING, orientation, 0),
                  tdb.record(c.record));
    }
}

TEST_F(PatternMatcher, SequenceReadsRegisterTheirPoints)
{
    test_database tdb(CONNECTION_DB);
    setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O O O . . .
        . . O X . X . . .
        . . . O O O O . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", &tdb);
    int result_id = RESULT_CONN_BASE + 3;
    int orientation = 0;
    ASSERT_EQ(best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(4, 4), 1, result_id, orientation, 3),
              tdb.record("cut-dies"));
    // The cut's point, and the first stones of the strings the conditions read.
    EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(result_id), point_deps[pt(4, 4)]));
    EXPECT_TRUE(list_contains(static_cast<uint16_t>(move_point[string_first_stone[point_string[pt(4, 3)]]]),
                              result_points[result_id]));
    EXPECT_TRUE(list_contains(static_cast<uint16_t>(move_point[string_first_stone[point_string[pt(4, 5)]]]),
                              result_points[result_id]));
}

// A record whose first condition fails still registers the strings at its later
// condition points: here the only record that reads them fails in both orientations
// its masks fit, each time at the first condition.
TEST_F(PatternMatcher, FailedConditionsStillRegisterTheirStrings)
{
    test_database tdb(R"(
pattern peep-at-an-atari
kind 10
class 4
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? X q ? ? ?
  ? ? ? O ? ? ?
cond 3,2 libs=1
cond 3,4 libs>0
pattern any-gap
kind 10
class 3
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? ? q ? ? ?
  ? ? ? O ? ? ?
)");
    setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . X . . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", &tdb);
    int result_id = RESULT_CONN_BASE + 3;
    int orientation = 0;
    ASSERT_EQ(best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(4, 4), 1, result_id, orientation, 3),
              tdb.record("any-gap"));
    for (int p : {pt(4, 3), pt(4, 5)})
        EXPECT_TRUE(list_contains(static_cast<uint16_t>(p), result_points[result_id])) << p;
}

// A class-7 shape names the string the link depends on: the record's second string when
// its first is one of the two strings the shape marks, else its first.
TEST_F(PatternMatcher, ARekeyingShapeSetsTheConnectionsKey)
{
    test_database tdb(R"(
pattern cut-runs-out
kind 10
class 7
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? . q . ? ?
  ? ? ? O ? ? ?
cond 3,2 point1
cond 3,4 point2
moves
  X q p5
)");
    setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .)", &tdb);
    int upper = point_string[pt(4, 3)], lower = point_string[pt(4, 5)], far = point_string[pt(4, 8)];
    const int c = 7;
    struct key_case {
        int first, second, key;
    } cases[] = {{upper, lower, lower}, {lower, far, far}, {far, upper, far}};
    for (const key_case& k : cases) {
        conn_string1[c] = static_cast<uint16_t>(k.first);
        conn_string2[c] = static_cast<uint16_t>(k.second);
        conn_key[c] = NOSTRING;
        int orientation = -5;
        ASSERT_EQ(best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(4, 4), 1, NOSTRING, orientation, c),
                  tdb.record("cut-runs-out"));
        EXPECT_EQ(conn_key[c], k.key);
    }
    conn_string1[c] = conn_string2[c] = conn_key[c] = NOSTRING;
}

// ---- The built-in connection shapes -------------------------------------------------

TEST_F(PatternMatcher, BuiltInConnectionShapesJudgeEdgeAndOpenGaps)
{
    struct gap_case {
        const char* name;
        const char* board;
        int x, y; // the shared liberty, read once the diagram's board is set up
        int strength;
    };
    // White's two strings and their shared liberty at the marked point.
    const gap_case cases[] = {
        {"a gap along the first line", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", 0, 4, 6},
        {"an eye point between four strings", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . . O . O . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)", 4, 4, 7},
        {"a safe double peep", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . X . . . X . .
            . . X X . X X . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .)", 4, 5, 2},
    };
    set_level(0);
    for (const gap_case& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, nullptr);
        int orientation = 0;
        int r = best_pattern_match_at(PATTERN_KIND_CONNECTION, pt(c.x, c.y), 1, NOSTRING, orientation, 0);
        ASSERT_GE(r, pattern_kind_first(PATTERN_KIND_CONNECTION));
        ASSERT_LT(r, pattern_kind_end(PATTERN_KIND_CONNECTION));
        EXPECT_EQ(pattern_conn_strength(r), c.strength);
    }
}

} // namespace
