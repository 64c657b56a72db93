// Corner walkers: book lines followed in both orientations and in every corner, moves
// off the book, tenuki units and jumps, the corner state restored on take-back, the
// start values by board size, zones and quarters, and the continuation readers.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "board/geometry.h"
#include "board/state.h"
#include "movegen/joseki.h"
#include "movegen/joseki/assembler.h"
#include "platform/platform.h"

namespace {

struct move_xy {
    int x;
    int y;
};

// The high approach to the 3-4 point, attach underneath, hane, draw back, connect,
// extensions: tree coordinates, the corner's first player to move.
const std::vector<move_xy> TSUKE_HIKI = {{4, 3}, {4, 5}, {3, 5}, {3, 6}, {3, 4}, {4, 6}, {7, 3}, {3, 10}};
// The book's first line from the 3-4 point: every move is its node's first continuation.
const std::vector<move_xy> FIRST_34_LINE = {{4, 3}, {3, 5}, {5, 4}, {3, 8}};

// The corner state as one value, to compare before and after.
corner_saved state_now()
{
    corner_saved s;
    s.state = corner_state;
    s.offbook = joseki_offbook;
    s.pos = joseki_pos;
    s.mirror = joseki_mirror;
    s.owner = corner_owner;
    for (int c = 0; c < NUM_CORNERS; c++) {
        s.limit_col[c] = joseki_limit_col[c];
        s.limit_row[c] = joseki_limit_row[c];
    }
    return s;
}

bool same_state(const corner_saved& a, const corner_saved& b)
{
    return a.state == b.state && a.offbook == b.offbook && a.pos == b.pos && a.mirror == b.mirror &&
           a.owner == b.owner && a.limit_col == b.limit_col && a.limit_row == b.limit_row;
}

// Plays moves as the game path does for the walkers: the stone on the board, the move
// on the stack, then joseki_after_move; takes them back the same way.
class JosekiWalk : public ::testing::Test {
protected:
    void SetUp() override { start(19); }
    void TearDown() override { joseki_init(); }

    void start(int size)
    {
        set_board_size(size);
        point_string.fill(NOSTRING);
        string_color.fill(EMPTY);
        move_count = 0;
        next_string = 0;
        joseki_init();
        joseki_new_game();
    }

    // The board point at 1-based distances x (from the vertical edge), y of corner c.
    static int at(int c, int x, int y)
    {
        int col = (c & 1) ? board_size - x : x - 1;
        int row = c >= 2 ? board_size - y : y - 1;
        return row * board_size + col;
    }

    void play(int p, int colour)
    {
        if (p != PASS) {
            point_string[p] = next_string;
            string_color[next_string++] = static_cast<uint8_t>(colour);
        }
        move_point[move_count] = static_cast<int16_t>(p);
        move_color[move_count] = static_cast<int8_t>(colour);
        move_count++;
        joseki_after_move(p, colour);
    }

    void take_back()
    {
        move_count--;
        int p = move_point[move_count];
        if (p != PASS)
            point_string[p] = NOSTRING;
        joseki_restore();
    }

    // The current node's tree coordinates as 100 x + y.
    static int node_xy(int c)
    {
        int x, y;
        joseki_node_coord(joseki_pos[c], x, y);
        return 100 * x + y;
    }

    // The node a book line reaches, found through the readers.
    static int32_t book_node(std::initializer_list<move_xy> line)
    {
        int32_t node = 0;
        for (move_xy m : line) {
            int32_t found = 0;
            for (int32_t ch = joseki_first_child(node); ch != 0 && found == 0; ch = joseki_next_sibling(ch)) {
                int x, y;
                joseki_node_coord(ch, x, y);
                if (x == m.x && y == m.y)
                    found = ch;
            }
            node = found;
        }
        return node;
    }

    uint16_t next_string = 0;
};

TEST_F(JosekiWalk, BookLineWalksDownInBothOrientationsInEveryCorner)
{
    for (int c = 0; c < NUM_CORNERS; c++)
        for (bool swapped : {false, true}) {
            SCOPED_TRACE("corner " + std::to_string(c) + (swapped ? " swapped" : " direct"));
            start(19);
            int colour = BLACK;
            for (move_xy m : TSUKE_HIKI) {
                play(swapped ? at(c, m.y, m.x) : at(c, m.x, m.y), colour);
                colour = 1 - colour;
                EXPECT_EQ(node_xy(c), 100 * m.x + m.y);
                EXPECT_EQ(joseki_mirror[c], swapped ? JOSEKI_MIRROR_SWAPPED : JOSEKI_MIRROR_DIRECT);
                EXPECT_EQ(joseki_offbook[c], JOSEKI_IN_BOOK);
            }
            EXPECT_EQ(corner_state[c], static_cast<int>(TSUKE_HIKI.size()));
            EXPECT_EQ(corner_owner[c], BLACK);
            for (int other = 0; other < NUM_CORNERS; other++) {
                if (other != c) {
                    EXPECT_EQ(joseki_pos[other], 0);
                }
            }
        }
}

TEST_F(JosekiWalk, FirstContinuationIsTheNextBookMoveInTheBoardsOrientation)
{
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "direct");
        start(19);
        int colour = BLACK;
        for (size_t i = 0; i < FIRST_34_LINE.size(); i++) {
            move_xy m = FIRST_34_LINE[i];
            int p = swapped ? at(3, m.y, m.x) : at(3, m.x, m.y);
            if (i > 0) {
                EXPECT_EQ(joseki_first_continuation(3, colour), p);
            }
            play(p, colour);
            colour = 1 - colour;
        }
        EXPECT_EQ(joseki_first_continuation(3, colour), NOSQUARE);
    }
}

TEST_F(JosekiWalk, DiagonalMovesLeaveTheOrientationOpen)
{
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "direct");
        start(19);
        play(at(1, 4, 4), BLACK);
        play(at(1, 3, 3), WHITE);
        EXPECT_EQ(joseki_mirror[1], JOSEKI_MIRROR_OPEN);
        EXPECT_EQ(node_xy(1), 303);
        play(swapped ? at(1, 3, 4) : at(1, 4, 3), BLACK);
        EXPECT_EQ(node_xy(1), 403);
        EXPECT_EQ(joseki_mirror[1], swapped ? JOSEKI_MIRROR_SWAPPED : JOSEKI_MIRROR_DIRECT);
        play(swapped ? at(1, 4, 3) : at(1, 3, 4), WHITE);
        EXPECT_EQ(node_xy(1), 304);
    }
}

TEST_F(JosekiWalk, SymmetricNodeOpensTheOrientationAgain)
{
    play(at(0, 4, 4), BLACK);
    play(at(0, 6, 3), WHITE);
    EXPECT_EQ(joseki_mirror[0], JOSEKI_MIRROR_DIRECT);
    play(at(3, 4, 4), BLACK); // elsewhere
    play(at(0, 3, 6), WHITE); // the double approach, through the tenuki unit
    EXPECT_EQ(node_xy(0), 306);
    EXPECT_EQ(joseki_mirror[0], JOSEKI_MIRROR_OPEN);
    play(at(0, 3, 5), BLACK); // the book's 5-3, read the other way round
    EXPECT_EQ(node_xy(0), 503);
    EXPECT_EQ(joseki_mirror[0], JOSEKI_MIRROR_SWAPPED);
    play(at(0, 4, 6), WHITE);
    EXPECT_EQ(node_xy(0), 604);
    EXPECT_EQ(joseki_offbook[0], JOSEKI_IN_BOOK);
}

TEST_F(JosekiWalk, SameColourTwiceMatchesOnlyThroughATenukiUnit)
{
    play(at(0, 4, 3), BLACK);
    play(at(0, 3, 5), BLACK); // White played elsewhere: the enclosure
    EXPECT_EQ(node_xy(0), 305);
    EXPECT_EQ(joseki_corner_type(0), 10);

    start(19);
    play(at(0, 4, 3), BLACK);
    play(at(0, 3, 5), WHITE); // the approach on the same point
    EXPECT_EQ(node_xy(0), 305);
    EXPECT_EQ(joseki_corner_type(0), 0);

    start(19);
    play(at(0, 4, 3), BLACK);
    play(at(0, 3, 5), WHITE);
    play(at(0, 4, 4), BLACK); // only the approaching player continues on 4-4
    EXPECT_EQ(node_xy(0), 305);
    EXPECT_EQ(joseki_offbook[0], 2);
}

TEST_F(JosekiWalk, MovesOffTheLineCountUntilTheWalkerStops)
{
    play(at(0, 4, 4), BLACK);
    play(at(0, 6, 3), WHITE);
    int32_t approach = joseki_pos[0];
    play(at(0, 5, 5), BLACK); // no continuation of the approach
    EXPECT_EQ(joseki_offbook[0], 2);
    EXPECT_EQ(joseki_pos[0], approach);
    EXPECT_EQ(joseki_limit_col[0], JOSEKI_NO_LIMIT);
    EXPECT_EQ(joseki_limit_row[0], JOSEKI_NO_LIMIT);

    play(at(0, 3, 6), WHITE); // still recognised: White's second move after a tenuki
    EXPECT_EQ(node_xy(0), 306);
    play(at(0, 9, 2), BLACK);
    EXPECT_EQ(joseki_offbook[0], 3);
    EXPECT_EQ(joseki_limit_col[0], 9);
    play(at(0, 2, 7), WHITE);
    EXPECT_EQ(joseki_offbook[0], 4);
    EXPECT_EQ(joseki_limit_row[0], 7);

    int32_t stopped = joseki_pos[0];
    play(at(0, 5, 3), BLACK); // the book move, too late
    EXPECT_EQ(joseki_pos[0], stopped);
    EXPECT_EQ(joseki_offbook[0], 5);
    play(at(0, 14, 3), WHITE); // outside the zone: not counted
    EXPECT_EQ(joseki_offbook[0], 5);
    EXPECT_EQ(corner_state[0], 7);
}

TEST_F(JosekiWalk, OffBookLimitsFollowTheBoardsAxesInBothOrientations)
{
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "direct");
        start(19);
        play(swapped ? at(2, 3, 4) : at(2, 4, 3), BLACK);
        play(at(2, 9, 2), WHITE); // along the horizontal edge
        EXPECT_EQ(joseki_limit_col[2], 9);
        EXPECT_EQ(joseki_limit_row[2], JOSEKI_NO_LIMIT);
        play(at(2, 2, 8), BLACK); // along the vertical edge
        EXPECT_EQ(joseki_limit_col[2], 9);
        EXPECT_EQ(joseki_limit_row[2], 8);
    }
}

TEST_F(JosekiWalk, WalkerAreaMoveAtTheRootSetsTheOwner)
{
    play(at(0, 9, 9), WHITE); // beyond the zone, inside the walker's area, far from the others
    EXPECT_EQ(corner_state[0], 0);
    EXPECT_EQ(corner_owner[0], WHITE);
    EXPECT_EQ(joseki_offbook[0], JOSEKI_IN_BOOK);
    for (int c = 1; c < NUM_CORNERS; c++)
        EXPECT_EQ(corner_owner[c], EMPTY);
    play(at(0, 4, 4), BLACK);
    EXPECT_EQ(corner_state[0], 1);
    EXPECT_EQ(corner_owner[0], BLACK);
}

TEST_F(JosekiWalk, CornersAreIndependent)
{
    // Three lines interleaved, each with its own players; corner 2 stays empty.
    struct line {
        int corner;
        bool swapped;
        std::vector<move_xy> moves;
    };
    // No move reaches into another corner's zone.
    const std::vector<line> lines = {{0, false, FIRST_34_LINE},
                                     {1, true, {{4, 4}, {6, 3}, {3, 6}}},
                                     {3, true, {TSUKE_HIKI.begin(), TSUKE_HIKI.end() - 1}}};
    for (size_t i = 0; i < TSUKE_HIKI.size(); i++)
        for (const line& l : lines) {
            if (i >= l.moves.size())
                continue;
            move_xy m = l.moves[i];
            play(l.swapped ? at(l.corner, m.y, m.x) : at(l.corner, m.x, m.y), i % 2 == 0 ? BLACK : WHITE);
            EXPECT_EQ(node_xy(l.corner), 100 * m.x + m.y) << "corner " << l.corner << " move " << i;
        }
    for (const line& l : lines)
        EXPECT_EQ(joseki_offbook[l.corner], JOSEKI_IN_BOOK);
    EXPECT_EQ(joseki_pos[2], 0);
    EXPECT_EQ(corner_state[2], 0);

    // A stone on the top side's middle lies in the zones of both top corners.
    corner_saved before = state_now();
    play(at(0, 10, 4), WHITE);
    EXPECT_EQ(corner_state[0], before.state[0] + 1);
    EXPECT_EQ(corner_state[1], before.state[1] + 1);
    EXPECT_EQ(corner_state[3], before.state[3]);
    EXPECT_EQ(joseki_offbook[0], 2);
    EXPECT_EQ(joseki_offbook[1], 2);
    EXPECT_EQ(joseki_pos[3], before.pos[3]);
}

TEST_F(JosekiWalk, TakeBacksRestoreEveryField)
{
    rt_srand(7);
    std::vector<corner_saved> before;
    auto step = [&](int p, int colour) {
        before.push_back(state_now());
        play(p, colour);
    };
    int colour = BLACK;
    for (move_xy m : TSUKE_HIKI) {
        step(at(2, m.y, m.x), colour);
        colour = 1 - colour;
    }
    step(PASS, colour);
    while (move_count < 120) {
        int p = rt_rand() % num_points;
        if (point_string[p] != NOSTRING)
            continue;
        step(rt_rand() % 16 == 0 ? PASS : p, colour);
        colour = 1 - colour;
    }
    corner_saved end = state_now();
    while (move_count > 40) {
        take_back();
        ASSERT_TRUE(same_state(state_now(), before[move_count])) << "move " << move_count;
    }
    // Replaying writes the same history again.
    for (int m = 40; m < 120; m++) {
        int p = move_point[m];
        if (p != PASS) {
            EXPECT_EQ(point_string[p], NOSTRING);
        }
        play(p, move_color[m]);
    }
    EXPECT_TRUE(same_state(state_now(), end));
    while (move_count > 0) {
        take_back();
        ASSERT_TRUE(same_state(state_now(), before[move_count])) << "move " << move_count;
    }
}

TEST_F(JosekiWalk, PassSavesTheStateWithoutWalking)
{
    play(at(0, 4, 4), BLACK);
    corner_saved before = state_now();
    play(PASS, WHITE);
    EXPECT_TRUE(same_state(state_now(), before));
    EXPECT_TRUE(same_state(corner_history[1], before));
    play(at(0, 6, 3), WHITE); // the walker sees stones only: the approach follows the book
    EXPECT_EQ(node_xy(0), 603);
    take_back();
    take_back();
    EXPECT_TRUE(same_state(state_now(), before));
}

TEST_F(JosekiWalk, StartValuesBySize)
{
    const std::pair<int, int> cases[] = {{9, JOSEKI_OFFBOOK_SMALL},  {13, JOSEKI_OFFBOOK_SMALL},
                                         {16, JOSEKI_OFFBOOK_SMALL}, {17, JOSEKI_IN_BOOK},
                                         {19, JOSEKI_IN_BOOK}};
    for (auto [size, offbook] : cases) {
        SCOPED_TRACE(size);
        start(size);
        for (int c = 0; c < NUM_CORNERS; c++) {
            EXPECT_EQ(joseki_offbook[c], offbook);
            EXPECT_EQ(corner_owner[c], EMPTY);
            EXPECT_EQ(corner_state[c], 0);
            EXPECT_EQ(joseki_pos[c], 0);
            EXPECT_EQ(joseki_mirror[c], JOSEKI_MIRROR_OPEN);
            EXPECT_EQ(joseki_limit_col[c], JOSEKI_NO_LIMIT);
            EXPECT_EQ(joseki_limit_row[c], JOSEKI_NO_LIMIT);
        }
    }
}

TEST_F(JosekiWalk, SmallBoardsCountZoneMovesWithoutWalking)
{
    start(13);
    play(at(0, 4, 4), BLACK);
    play(at(0, 6, 3), WHITE);
    EXPECT_EQ(corner_state[0], 2);
    EXPECT_EQ(corner_owner[0], BLACK);
    EXPECT_EQ(joseki_offbook[0], JOSEKI_OFFBOOK_SMALL + 2);
    EXPECT_EQ(joseki_pos[0], 0);
    // On 13x13 the zones reach the middle lines: 6-3 of corner 0 is 8-3 of corner 1.
    EXPECT_EQ(corner_state[1], 1);
    EXPECT_EQ(joseki_offbook[1], JOSEKI_OFFBOOK_SMALL + 1);
}

TEST_F(JosekiWalk, JumpsShareTheContinuations)
{
    play(at(0, 4, 4), BLACK);
    play(at(0, 6, 3), WHITE);
    play(at(0, 9, 4), BLACK); // two-space high pincer
    play(at(0, 3, 3), WHITE);
    EXPECT_NE(joseki_node_attr(joseki_pos[0]) & JOSEKI_ATTR_JUMP, 0);
    play(at(0, 4, 3), BLACK); // blocked on the pincer's side
    EXPECT_EQ(node_xy(0), 403);
    EXPECT_EQ(joseki_pos[0], book_node({{4, 4}, {6, 3}, {8, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(joseki_corner_type(0), 1);
}

TEST_F(JosekiWalk, SwappedJumpLetsItsPlayerMoveAgain)
{
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swap" : "plain");
        joseki_book book;
        std::string errors;
        std::string source = std::string("4-4 6-3 @a 3-6 .\n4-3 3-5 => @a") + (swap ? " swap\n" : "\n");
        ASSERT_EQ(joseki_assemble(source, "test", book, errors), 0) << errors;
        for (int again : {BLACK, WHITE}) {
            start(19);
            joseki_tree = book.bytes.data();
            joseki_length = static_cast<int32_t>(book.bytes.size());
            play(at(0, 4, 3), BLACK);
            play(at(0, 3, 5), WHITE);
            play(at(0, 3, 6), again);
            bool follows = swap ? again == WHITE : again == BLACK;
            EXPECT_EQ(node_xy(0), follows ? 306 : 305) << "colour " << again;
        }
    }
}

TEST_F(JosekiWalk, ContinuationReadersSkipUnproposedTypesAndGiveBothReadings)
{
    joseki_book book;
    std::string errors;
    ASSERT_EQ(joseki_assemble("4-4 3-3:9 .\n4-4 6-3:2 .\n4-4 5-3 .\n4-4 7-4 .\n4-4 tenuki 6-4 .\n", "test", book,
                              errors),
              0)
        << errors;
    joseki_tree = book.bytes.data();
    joseki_length = static_cast<int32_t>(book.bytes.size());
    play(at(0, 4, 4), BLACK);
    // While open, the tree's x reads as the row distance first, then the other way.
    const int p53 = at(0, 3, 5);
    const int p35 = at(0, 5, 3);
    const int p74 = at(0, 4, 7);
    const int p47 = at(0, 7, 4);
    EXPECT_EQ(joseki_first_continuation(0, WHITE), p53);
    EXPECT_EQ(joseki_next_continuation(NOSQUARE, 0, WHITE), p53);
    EXPECT_EQ(joseki_next_continuation(p53, 0, WHITE), p35);
    EXPECT_EQ(joseki_next_continuation(p35, 0, WHITE), p74);
    EXPECT_EQ(joseki_next_continuation(p74, 0, WHITE), p47);
    EXPECT_EQ(joseki_next_continuation(p47, 0, WHITE), p53);
    // The corner's own player continues only through the tenuki unit.
    EXPECT_EQ(joseki_first_continuation(0, BLACK), at(0, 4, 6));

    play(at(0, 5, 3), WHITE);
    EXPECT_EQ(joseki_mirror[0], JOSEKI_MIRROR_DIRECT);
    EXPECT_EQ(joseki_first_continuation(0, BLACK), NOSQUARE);
    EXPECT_EQ(joseki_next_continuation(NOSQUARE, 0, BLACK), NOSQUARE);
}

// Main lines of the book from the empty board, tree coordinates, the players
// alternating; {0, 0} is a move elsewhere on the board.
struct book_line {
    const char* name;
    std::vector<move_xy> moves;
};
const book_line BOOK_LINES[] = {
    {"4-4 small knight approach, knight's move, extension, the slide later",
     {{4, 4}, {6, 3}, {3, 6}, {9, 3}, {0, 0}, {4, 2}, {3, 3}}},
    {"4-4 attach and extend", {{4, 4}, {6, 3}, {6, 4}, {7, 3}, {7, 4}, {10, 3}}},
    {"4-4 two-space high pincer, the 3-3 invasion to its end",
     {{4, 4}, {6, 3}, {9, 4}, {3, 3}, {4, 3}, {3, 4}, {3, 5}, {2, 5}, {3, 6}, {2, 6}, {4, 5}, {4, 2}, {5, 2},
      {3, 2}, {5, 3}}},
    {"4-4 high approach pincered, the jump out", {{4, 4}, {6, 4}, {10, 4}, {6, 6}, {3, 6}}},
    {"3-3 invasion under a lone 4-4 stone, the double hane",
     {{4, 4}, {3, 3}, {4, 3}, {3, 4}, {3, 5}, {2, 5}, {2, 6}}},
    {"3-3 invasion under the small knight enclosure", {{4, 4}, {0, 0}, {6, 3}, {3, 3}, {3, 4}, {4, 3}, {5, 3}}},
    {"3-4 small knight approach, attach on top, the wider extension",
     {{4, 3}, {3, 5}, {4, 5}, {4, 6}, {4, 4}, {3, 6}, {8, 3}, {3, 9}}},
    {"3-4 high approach, hanging connection", {{4, 3}, {4, 5}, {3, 5}, {3, 6}, {3, 4}, {4, 7}, {7, 3}, {3, 10}}},
    {"5-3 approach on 3-4, the outside; the extension left out", {{5, 3}, {3, 4}, {4, 4}, {4, 3}, {5, 4}, {0, 0}, {3, 5}}},
    {"5-4 approach on 3-4, attach, hane, block, connect", {{5, 4}, {3, 4}, {4, 4}, {4, 3}, {5, 3}, {3, 3}}},
    {"5-4 approach on the other 3-4 point, transposed", {{5, 4}, {4, 3}, {4, 4}, {3, 4}, {5, 3}, {3, 3}, {3, 6}}},
    {"3-3 shoulder hit, two pushes, the extension", {{3, 3}, {4, 4}, {4, 3}, {5, 4}, {5, 3}, {6, 4}, {8, 3}}},
    {"3-3 shoulder hit left, the corner as the 3-3 invasion",
     {{3, 3}, {4, 4}, {0, 0}, {4, 3}, {3, 4}, {3, 5}, {2, 5}, {3, 6}}},
};

TEST_F(JosekiWalk, MainLinesStayOnTheBookToTheirEnd)
{
    for (const book_line& line : BOOK_LINES)
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(line.name) + (swapped ? ", swapped" : ", direct"));
            start(19);
            // Moves elsewhere go to the middle of the board, outside every corner's area.
            const int mid = (board_size / 2) * board_size + board_size / 2;
            const int elsewhere[] = {mid, mid - 1, mid - board_size};
            int colour = BLACK;
            int away = 0;
            int in_corner = 0;
            int last = 0;
            for (size_t i = 0; i < line.moves.size(); i++) {
                move_xy m = line.moves[i];
                if (m.x == 0) {
                    play(elsewhere[away++], colour);
                } else {
                    play(swapped ? at(2, m.y, m.x) : at(2, m.x, m.y), colour);
                    in_corner++;
                    last = 100 * m.x + m.y;
                }
                colour = 1 - colour;
                EXPECT_EQ(joseki_offbook[2], JOSEKI_IN_BOOK) << "move " << i;
                EXPECT_EQ(node_xy(2), last) << "move " << i;
            }
            EXPECT_EQ(corner_state[2], in_corner);
            EXPECT_EQ(corner_owner[2], BLACK);
        }
}

TEST_F(JosekiWalk, ZonesAndQuarters)
{
    struct zone_case {
        int size;
        int x;
        int y;
        int zone;
        int quarter;
    };
    const zone_case cases[] = {
        {19, 1, 1, 1, 1}, {19, 11, 5, 1, 0}, {19, 12, 1, 0, 0}, {19, 11, 6, 0, 0}, {19, 8, 8, 1, 1},
        {19, 10, 6, 1, 1}, {19, 10, 7, 0, 0}, {19, 9, 7, 1, 1}, {19, 10, 1, 1, 1}, {19, 9, 9, 0, 0},
        {9, 7, 5, 1, 0}, {9, 7, 6, 0, 0}, {9, 8, 1, 0, 0}, {9, 5, 1, 1, 1}, {9, 3, 3, 1, 1},
        {9, 3, 4, 1, 0},
    };
    for (const zone_case& zc : cases) {
        SCOPED_TRACE(std::to_string(zc.size) + ": " + std::to_string(zc.x) + "-" + std::to_string(zc.y));
        set_board_size(zc.size);
        for (int c = 0; c < NUM_CORNERS; c++) {
            EXPECT_EQ(in_corner_zone(at(c, zc.x, zc.y), c, CORNER_ZONE_MARGIN), zc.zone);
            EXPECT_EQ(in_corner_quarter(at(c, zc.x, zc.y), c), zc.quarter);
        }
    }
    EXPECT_EQ(in_corner_zone(PASS, 0, CORNER_ZONE_MARGIN), 0);
    EXPECT_EQ(in_corner_zone(NOSQUARE, 3, CORNER_ZONE_MARGIN), 0);
}

} // namespace
