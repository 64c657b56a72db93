// Reading-path make and undo: captures, ko, merges, suicide and the limits on small
// fixtures, and seeded random play whose undo must restore the board exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/read_inputs.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

// One row of the fixture table. A result of 1 means the stone stands and reading may go on; the
// suicides expect 0, yet their "after" diagrams still show the stone on the board.
struct move_case {
    const char* name;
    const char* before; // 'a' marks the move
    int color;
    int result;
    int threat;         // string_threat of the stone's string, -1 when not checked
    int new_ids;        // string ids the move takes
    const char* after;  // 'k' marks the expected ko point
};

// The ko capture must stay first, because the ko and string id tests take their position from
// move_cases[0]. The ids expected follow from the friendly strings touched: none or several take a
// new id, exactly one lends its own. So joining three strings expects 1, while filling the last
// liberty of a single string expects 0.
const move_case move_cases[] = {
    {"ko capture", R"(
        . . . . . . .
        . . X O . . .
        . X O a O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, 1, 1, R"(
        . . . . . . .
        . . X O . . .
        . X k X O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"capture of two stones, no ko", R"(
        . . . . . . .
        . X X O . . .
        X O O a O . .
        . X X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, 2, 1, R"(
        . . . . . . .
        . X X O . . .
        X . . X O . .
        . X X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"self-atari without capture", R"(
        . . . . . . .
        . . . O . . .
        . . O a O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, 2, 1, R"(
        . . . . . . .
        . . . O . . .
        . . O X O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"single-stone suicide", R"(
        . . . O . . .
        . . O a O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 0, -1, 1, R"(
        . . . O . . .
        . . O X O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"filling the last liberty of an own string", R"(
        . . O O O . .
        . O X X a O .
        . . O O O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 0, -1, 0, R"(
        . . O O O . .
        . O X X X O .
        . . O O O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"joining three strings", R"(
        . . . X . . .
        . . X a X . .
        . . O . O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     BLACK, 1, 0, 1, R"(
        . . . X . . .
        . . X X X . .
        . . O . O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"joining two strings while capturing", R"(
        . . . O . . .
        . . O X O . .
        . . O a O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     WHITE, 1, -1, 1, R"(
        . . . O . . .
        . . O . O . .
        . . O O O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"capture of two single stones joining one string", R"(
        . O a X O . .
        . O X O . . .
        . . O . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     WHITE, 1, -1, 0, R"(
        . O O . O . .
        . O . O . . .
        . . O . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
};

class ReadingTest : public ::testing::Test {
protected:
    // The board is global state, and some tests write move_count and string_count directly, so
    // each test has to begin from a new game.
    void SetUp() override { new_game(9, 325, 1, 1000); }
};

TEST_F(ReadingTest, MovesOnFixturesAndTheirUndo)
{
    for (const move_case& mc : move_cases) {
        SCOPED_TRACE(mc.name);
        ASSERT_EQ(ab::setup(mc.before), 0);
        // The points come from the letters in the two diagrams, so moving an 'a' or a 'k' in the
        // table moves the expectation with it.
        int a = ab::marked(mc.before, 'a');
        int k = ab::marked(mc.after, 'k');
        ab::snapshot before;
        int nodes = node_counter;

        // Taken before the make, because the move's records are stored under the count as it stood
        // before the move.
        int m = move_count;
        EXPECT_EQ(ab::play(a, mc.color), mc.result);
        EXPECT_EQ(ab::render(), ab::normalized(mc.after));
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
        EXPECT_EQ(ko_point, k);
        // Ids are not handed back by a capture or a merge. The ko capture removes a white string
        // and still expects one id more than before.
        EXPECT_EQ(string_count, before.string_count + mc.new_ids);
        // A make counts as one node even when its result is 0, as in the two suicide cases.
        EXPECT_EQ(node_counter, nodes + 1);
        uint16_t s = point_string[a];
        // For example, the ko capture and the self-atari both leave a stone with one liberty, but
        // the threats expected are 1 and 2.
        if (mc.threat >= 0) {
            EXPECT_EQ(string_threat[s], mc.threat);
        }
        // Checked only for a string that took a new id; a stone joined to one string keeps that
        // string's older values.
        if (mc.new_ids == 1) {
            EXPECT_EQ(string_aliveness[s], 1);
        }
        // With a single liberty the first cell of the liberty list is the whole list. For the
        // self-atari that is the point below the stone, which must be both the capture and the
        // save point.
        if (string_libcount[s] == 1 && mc.new_ids == 1) {
            int lib = list_value[string_libs[s]];
            EXPECT_EQ(string_capture_point[s], lib);
            EXPECT_EQ(string_save_point[s], lib);
        }
        EXPECT_EQ(move_saved_ko[m], before.ko_point);

        // The undo is due after a result of 0 as well, since the refused suicide stone is still on
        // the board.
        ab::undo();
        EXPECT_EQ(ab::snapshot().diff(before), "");
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    }
}

TEST_F(ReadingTest, OneStoneAndItsNeighbours)
{
    // Points count row by row from 0, so on this 19-wide board point 20 is the second point of the
    // second row, with neighbours 1, 19, 21 and 39.
    new_game(19, 325, 1, 1000);
    ASSERT_EQ(ab::play(20, BLACK), 1);
    uint16_t s = point_string[20];
    // Neighbour data is indexed by 2 * point + colour. Point 21 has the stone on its left, which
    // leaves three of its four neighbours empty.
    EXPECT_EQ(point_color_nbrs[2 * 21 + BLACK], 1);
    EXPECT_EQ(point_empty_nbrs[21], 3);
    EXPECT_EQ(ab::snapshot::list(point_adj_strings[2 * 21 + BLACK]), ab::snapshot::values{s});
    EXPECT_EQ(ab::snapshot::list(string_libs[s]), (ab::snapshot::values{1, 19, 21, 39}));
    EXPECT_EQ(string_libcount[s], 4);
    // A stone's string is listed at the points around it, not at the point it stands on.
    EXPECT_EQ(point_adj_strings[2 * 20 + BLACK], EOL);
}

TEST_F(ReadingTest, EnemiesAreListedBothWaysWhileTheyTouch)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . X O . . . . .
        . . . a . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    // On nine columns the X is point 11, the O point 12 and the 'a' point 21. Points 11 and 21
    // touch only diagonally, so the move makes a second black string instead of extending x.
    ASSERT_EQ(ab::setup(diagram), 0);
    uint16_t x = point_string[11];
    uint16_t o = point_string[12];
    EXPECT_EQ(ab::snapshot::list(string_enemies[x]), ab::snapshot::values{o});
    EXPECT_EQ(ab::snapshot::list(string_enemies[o]), ab::snapshot::values{x});
    // A black stone below the white one becomes its second enemy.
    ASSERT_EQ(ab::play(ab::marked(diagram, 'a'), BLACK), 1);
    EXPECT_EQ(ab::snapshot::list(string_enemies[o]), (ab::snapshot::values{x, point_string[21]}));
    ab::undo();
    // The second undo reaches back into the setup and takes away one of its two stones, so x must
    // be left without enemies.
    ab::undo();
    EXPECT_EQ(string_enemies[x], EOL);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST_F(ReadingTest, KoEndsWithTheNextMoveAndComesBackWithItsUndo)
{
    ASSERT_EQ(ab::setup(move_cases[0].before), 0);
    int k = ab::marked(move_cases[0].after, 'k');
    ASSERT_EQ(ab::play(ab::marked(move_cases[0].before, 'a'), BLACK), 1);
    ASSERT_EQ(ko_point, k);

    // Taken with the ko in force, so both comparisons below also cover the ko point.
    ab::snapshot at_ko;
    int nodes = node_counter;
    int m = move_count;
    EXPECT_EQ(ab::play(PASS, WHITE), 1);
    EXPECT_EQ(ko_point, NOSQUARE);
    EXPECT_EQ(move_saved_ko[m], k);
    EXPECT_EQ(node_counter, nodes + 1);
    ab::undo();
    EXPECT_EQ(ko_point, k);
    EXPECT_EQ(ab::snapshot().diff(at_ko), "");

    // Retaking the ko at once (the path leaves the ko rule to its callers) and undoing.
    EXPECT_EQ(ab::play(k, WHITE), 1);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    ab::undo();
    EXPECT_EQ(ab::snapshot().diff(at_ko), "");
}

TEST_F(ReadingTest, MoveNumberLimit)
{
    // Setting the count directly avoids playing thousands of moves. The first move brings it to
    // the limit and still succeeds; the next one returns 0 but leaves its stone, so both need an
    // undo.
    move_count = READ_MOVE_LIMIT - 1;
    EXPECT_EQ(ab::play(40, BLACK), 1);
    EXPECT_EQ(ab::play(41, WHITE), 0);
    EXPECT_NE(point_string[41], NOSTRING);
    ab::undo();
    ab::undo();
    EXPECT_EQ(string_count, 0);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST_F(ReadingTest, StringIdLimits)
{
    // With READ_STRING_LIMIT ids in use the last id is still given, but reading stops.
    string_count = READ_STRING_LIMIT;
    // Taken after string_count is raised, so the undo has to bring back the raised count and not
    // the real number of strings.
    ab::snapshot before;
    EXPECT_EQ(ab::play(40, BLACK), 0);
    EXPECT_EQ(point_string[40], READ_STRING_LIMIT);
    ab::undo();
    EXPECT_EQ(ab::snapshot().diff(before), "");

    // With no id left the move is refused and nothing changes, the ko point included.
    ASSERT_EQ(ab::setup(move_cases[0].before), 0);
    ASSERT_EQ(ab::play(ab::marked(move_cases[0].before, 'a'), BLACK), 1);
    // The ko capture comes first so that a ko point exists to be preserved; only then are the ids
    // used up.
    string_count = NOSTRING;
    ab::snapshot full;
    int nodes = node_counter;
    EXPECT_EQ(ab::play(40, WHITE), 0);
    // A pass needs no string id, so it still succeeds here.
    EXPECT_EQ(ab::play(PASS, WHITE), 1);
    ab::undo();
    // The first undo takes back the pass. What remains is the refused move, which changed nothing
    // but still took a move number, so it needs an undo of its own.
    EXPECT_EQ(ab::snapshot().diff(full), "move_count");
    ab::undo();
    EXPECT_EQ(ab::snapshot().diff(full), "");
    // Two moves were tried but only the pass counts as a node; a move refused for want of an id
    // does not.
    EXPECT_EQ(node_counter, nodes + 1);
}

// Random reading from random positions: moves are made and taken back in a random walk
// of depth up to max_depth; every step keeps the board consistent and the order hash
// equal to its fresh count, and every undo restores the snapshot taken before the move.
void random_reading(int size, unsigned seed, int games, int base_moves, int steps, int max_depth)
{
    std::mt19937 rng(seed);
    for (int g = 0; g < games; g++) {
        new_game(size, 325, 1, 1000);
        auto random_empty = [&] { return ab::random_empty(rng); };
        int color = ab::random_reading_stones(rng, base_moves);
        ASSERT_EQ(board_check(), BOARD_CHECK_OK);

        std::vector<ab::snapshot> stack;
        std::vector<int> made;
        int nodes = node_counter;
        int makes = 0;
        for (int step = 0; step < steps; step++) {
            // An empty stack forces a make; otherwise two draws in three go deeper until
            // max_depth. The tests short-circuit, so reordering them would change how many numbers
            // are drawn and with that the whole seeded walk.
            bool deeper = stack.empty() || (static_cast<int>(stack.size()) < max_depth && rng() % 3 != 0);
            if (deeper) {
                // The new element is a snapshot of the board as it is now, so it has to be made
                // before the move.
                stack.emplace_back();
                int p = rng() % 12 == 0 ? PASS : random_empty();
                int r = ab::play(p, color);
                makes++;
                ASSERT_EQ(board_check(), BOARD_CHECK_OK) << "after a make at " << p;
                ASSERT_EQ(adj_order_hash, ab::fresh_order_hash()) << "after a make at " << p;
                // After a 1 the move stays and the other side is next. Any other result falls
                // through to the undo below with the colour unchanged, because the same side is to
                // move again.
                if (r == 1) {
                    color = 1 - color;
                    continue;
                }
            } else {
                // Going back a move returns the turn to the side that made it.
                color = 1 - color;
            }
            ab::undo();
            ASSERT_EQ(board_check(), BOARD_CHECK_OK) << "after an undo";
            ASSERT_EQ(adj_order_hash, ab::fresh_order_hash()) << "after an undo";
            ASSERT_EQ(ab::snapshot().diff(stack.back()), "") << "game " << g << " step " << step;
            stack.pop_back();
        }
        // The moves still standing are undone too, each against its own snapshot, newest first.
        while (!stack.empty()) {
            ab::undo();
            ASSERT_EQ(ab::snapshot().diff(stack.back()), "");
            stack.pop_back();
        }
        // Each make adds exactly one node, passes and suicides included, and no undo adds or
        // removes any.
        EXPECT_EQ(node_counter, nodes + makes);
    }
}

TEST(RandomReading, NineByNine)
{
    random_reading(9, 20240901u, 6, 40, 300, 40);
}

TEST(RandomReading, NineteenByNineteen)
{
    random_reading(19, 777u, 3, 150, 300, 30);
}

// The notes a noted make leaves: over a random reading, every make with
// input_moves_noted marks exactly the points and strings note_move_inputs marks for
// the same move before it, captures and merges included.
void expect_noted_makes(int size, unsigned seed, int base_moves, int steps)
{
    std::mt19937 rng(seed);
    new_game(size, 325, 1, 1000);
    auto random_empty = [&] { return ab::random_empty(rng); };
    int color = ab::random_reading_stones(rng, base_moves);
    // The walk stays at or above this count, so the stones of the starting position are not taken
    // back.
    int base = move_count;
    int captures = 0;
    int merges = 0;
    for (int step = 0; step < steps; step++) {
        if (move_count - base < 20 && rng() % 3 != 0) {
            int m = move_count;
            // The move is written into its slot without raising move_count, so note_move_inputs
            // can read it while the board is still as it was before the make.
            move_point[m] = static_cast<int16_t>(rng() % 12 == 0 ? PASS : random_empty());
            move_color[m] = static_cast<int8_t>(color);
            input_clear();
            note_move_inputs(m);
            // Copied out, because the clear and the noted make below write to the same marks.
            auto points = input_point_marks;
            auto strings = input_string_marks;
            input_clear();
            // The flag is on for this make alone, so the undos leave no notes.
            input_moves_noted = true;
            int r = ab::play(move_point[m], color);
            input_moves_noted = false;
            ASSERT_TRUE(input_point_marks == points) << "step " << step << " at " << move_point[m];
            ASSERT_TRUE(input_string_marks == strings) << "step " << step << " at " << move_point[m];
            captures += move_captured[m] != EOL;
            merges += move_merged[m] != EOL;
            if (r == 1) {
                color = 1 - color;
                continue;
            }
        } else if (move_count == base) {
            // There is nothing to undo at the starting position, so the step is spent without a
            // move.
            continue;
        } else {
            color = 1 - color;
        }
        ab::undo();
    }
    while (move_count > base)
        ab::undo();
    // Without these the comparison could pass on a walk that met no capture or no merge.
    EXPECT_GT(captures, 0);
    EXPECT_GT(merges, 0);
}

TEST(RandomReading, NotedMakesNoteTheirInputs)
{
    expect_noted_makes(9, 31u, 40, 1500);
    expect_noted_makes(19, 32u, 200, 1500);
}

// The noted points become exactly their bits on every board size, whether they fall in
// a whole word of 64 points, in a group of eight after the last whole word, or in the
// last few; marks past the board stay out.
TEST(NotedPoints, BecomeTheirBitsOnEveryBoardSize)
{
    // These sizes give 25, 81, 169 and 361 points. Each is one more than a multiple of eight, so
    // the last point falls outside the groups of eight: 361 is five words of 64, five groups of
    // eight and one point.
    for (int size : {5, 9, 13, 19}) {
        SCOPED_TRACE(size);
        new_game(size, 325, 1, 1000);
        std::vector<int> noted;
        for (int p : {0, 1, 7, 8, 63, 64, 65, 127, 128, 191, 255, 256, 319, 320, 327, 328, 359, 360})
            if (p < num_points)
                noted.push_back(p);
        noted.push_back(num_points - 1);
        // On 19x19 the last point, 360, is already in the list. The list is ascending, so the
        // repeat is adjacent and unique finds it.
        noted.erase(std::unique(noted.begin(), noted.end()), noted.end());
        input_clear();
        for (int p : noted)
            note_read_point(p);
        // A mark just past the board. On 19x19 point 361 shares a word with point 360, so a
        // conversion working in whole words would let it in.
        input_point_marks[static_cast<size_t>(num_points)] = input_mark::read;
        input_point_bits bits{};
        input_point_set(bits);
        std::vector<int> got;
        // Reads every bit of the set, not just those on the board, so a stray bit past the end
        // shows up. Point 65, for instance, is bit 1 of word 1.
        for (int p = 0; p < 64 * INPUT_POINT_WORDS; p++)
            if ((bits[static_cast<size_t>(p >> 6)] >> (p & 63) & 1) != 0)
                got.push_back(p);
        EXPECT_EQ(got, noted);
        input_point_marks[static_cast<size_t>(num_points)] = input_mark::none;
        input_clear();
    }
}

} // namespace
