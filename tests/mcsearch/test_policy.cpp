// Playout policy: urgent moves, the random move and the end of a game, and the score
// of a finished playout under each rules kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mc_fixture.h"

using mc_fixture::point;

namespace {

bool has_entry(const po_urgent_list& list, int n, int p, int weight, int type)
{
    for (int i = 0; i < n; ++i) {
        if (list.moves[i] == p && list.weights[i] == weight && list.types[i] == type)
            return true;
    }
    return false;
}

bool has_type_at(const po_urgent_list& list, int n, int p, int type)
{
    for (int i = 0; i < n; ++i) {
        if (list.moves[i] == p && list.types[i] == type)
            return true;
    }
    return false;
}

struct urgent_case {
    const char* name;
    const char* diagram;
    int x, y;      // the expected entry's point
    int weight;
    int type;
    bool only;     // the entry is the whole list
};

TEST(Policy, UrgentMoves)
{
    const urgent_case cases[] = {
        {"capture the last move",
         ".....\n"
         ".XoX.\n"
         "..X..\n"
         ".....\n"
         ".....\n",
         2, 0, 500, PO_CAPTURE_LAST, true},
        {"bent three captured: its corner is the vital point",
         ".OO..\n"
         "OXXO.\n"
         "OXo..\n"
         ".O...\n"
         ".....\n",
         1, 1, 300, PO_NAKADE_KEY, true},
        {"extend a stone put in atari",
         ".....\n"
         "..O..\n"
         ".OXo.\n"
         ".....\n"
         ".....\n",
         2, 3, 250, PO_SAVE_ADJACENT, true},
        {"odd pattern on the first line",
         ".......\n"
         ".......\n"
         ".......\n"
         ".......\n"
         ".......\n"
         "...oX..\n"
         "..X....\n",
         3, 6, 49, PO_PATTERN, false},
        {"even pattern from the second line",
         ".......\n"
         ".......\n"
         ".......\n"
         ".......\n"
         "..Xo...\n"
         "..O....\n"
         ".......\n",
         3, 5, 48, PO_PATTERN, false},
    };
    for (const urgent_case& t : cases) {
        SCOPED_TRACE(t.name);
        auto b = mc_fixture::new_board();
        mc_fixture::setup(*b, t.diagram, MC_BLACK);
        int p = point(t.x, t.y);
        po_urgent_list list;
        int n = po_urgent_moves(*b, list, 0);
        EXPECT_TRUE(has_entry(list, n, p, t.weight, t.type)) << mc_fixture::draw(*b);
        if (t.only) {
            EXPECT_EQ(n, 1);
            // A single urgent move is played without further tests.
            EXPECT_EQ(po_choose_move(*b), p);
            EXPECT_EQ(b->move_type[b->mnum], t.type);
        }
    }
}

TEST(Policy, EvenPatternDoesNotHoldOnTheFirstLine)
{
    // The shape of the second-line case on the first line. The white stone left of the
    // point is in atari, which makes the point safe, so only the line keeps it out.
    const char* diagram =
        ".......\n"
        ".......\n"
        ".......\n"
        ".......\n"
        ".......\n"
        "..XOo..\n"
        ".XO*...\n";
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, MC_BLACK);
    int star = mc_fixture::find(diagram, '*');
    ASSERT_EQ(pattern3x3[MC_BLACK][b->code3x3[star]], 48);
    ASSERT_EQ(mc_is_self_atari(*b, star), 0);
    po_urgent_list list;
    int n = po_urgent_moves(*b, list, 0);
    EXPECT_FALSE(has_type_at(list, n, star, PO_PATTERN));
    // One line up the same shape is a pattern move.
    const char* raised =
        ".......\n"
        ".......\n"
        ".......\n"
        ".......\n"
        "..XOo..\n"
        ".XO*...\n"
        ".......\n";
    mc_fixture::setup(*b, raised, MC_BLACK);
    star = mc_fixture::find(raised, '*');
    n = po_urgent_moves(*b, list, 0);
    EXPECT_TRUE(has_entry(list, n, star, 48, PO_PATTERN));
}

// Strings of one white stone in atari around every eye, inside one black string whose
// only liberty is the bottom-right corner. White's last move (top left) touches it, and
// Black's last move belongs to it, so the saving moves are listed twice over.
const char* const many_ataris =
    ".oxO.OXO.OXO.OXO.OX\n"
    "OXXXOXXXOXXXOXXXOXX\n"
    "XXOXXXOXXXOXXXOXXXO\n"
    "XO.OXO.OXO.OXO.OXO.\n"
    "XXOXXXOXXXOXXXOXXXO\n"
    "OXXXOXXXOXXXOXXXOXX\n"
    ".OXO.OXO.OXO.OXO.OX\n"
    "OXXXOXXXOXXXOXXXOXX\n"
    "XXOXXXOXXXOXXXOXXXO\n"
    "XO.OXO.OXO.OXO.OXO.\n"
    "XXOXXXOXXXOXXXOXXXO\n"
    "OXXXOXXXOXXXOXXXOXX\n"
    ".OXO.OXO.OXO.OXO.OX\n"
    "OXXXOXXXOXXXOXXXOXX\n"
    "XXOXXXOXXXOXXXOXXXO\n"
    "XO.OXO.OXO.OXO.OXO.\n"
    "XXOXXXOXXXOXXXOXXXO\n"
    "OXXXOXXXOXXXOXXXOXX\n"
    ".OXO.OXO.OXO.OXO.O.\n";

TEST(Policy, UrgentListStopsAtItsRoom)
{
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, many_ataris, MC_BLACK);
    int black = b->string_of[point(1, 1)];
    ASSERT_EQ(b->libcount[black], 1);
    ASSERT_GT(b->stone_count[black], 150);
    po_urgent_list list;
    int n = po_urgent_moves(*b, list, 0);
    EXPECT_EQ(n, PO_URGENT_MAX);
    EXPECT_TRUE(has_entry(list, n, point(0, 0), 500, PO_CAPTURE_LAST));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(b->color[list.moves[i]], MC_EMPTY);
        ASSERT_GT(list.weights[i], 0);
    }
    int p = po_choose_move(*b);
    EXPECT_EQ(b->color[p], MC_EMPTY);
    EXPECT_NE(b->move_type[b->mnum], PO_RANDOM);
}

// Black owns the five left columns with two eyes, White the four right ones: Black
// leads by 9 stones, and each side has two points of territory.
const char* const finished_9x9 =
    ".X.XXO.O.\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n"
    "XXXXXOOOO\n";

// The same with the colours exchanged: Black trails by 9.
const char* const finished_9x9_white =
    ".O.OOX.X.\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n"
    "OOOOOXXXX\n";

TEST(Policy, NoMoveLeftForEitherColourEndsTheGame)
{
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, finished_9x9, MC_BLACK);
    int mnum = b->mnum;
    EXPECT_EQ(po_choose_move(*b), 0);
    ASSERT_EQ(b->mnum, mnum + 1);
    EXPECT_EQ(b->moves[mnum], MC_BLACK);
    EXPECT_EQ(b->move_type[mnum], PO_PASS);
    EXPECT_EQ(b->to_move, MC_WHITE);
    EXPECT_EQ(b->terr[MC_BLACK], 2);
    EXPECT_EQ(b->terr[MC_WHITE], 2);
    EXPECT_EQ(b->terr[2], 0);
    EXPECT_EQ(b->passcount[MC_BLACK], 0);
}

struct score_case {
    const char* name;
    const char* diagram;
    int to_move;
    int komi_fiftieths;
    int rules;
    int handicap;
    std::vector<mc_game_move> passes;  // game passes before the playout
    int loses;                         // po_playout's answer for the colour to move
};

TEST(Policy, ScoreOfAFinishedPlayout)
{
    const std::vector<mc_game_move> black_pass = {{MC_PASS, MC_BLACK}};
    const score_case cases[] = {
        {"Black by 9 beats komi 8.5", finished_9x9, MC_BLACK, 425, RULES_CHINESE, 0, {}, 0},
        {"a tie goes to White", finished_9x9, MC_BLACK, 450, RULES_CHINESE, 0, {}, 1},
        {"White keeps the tie", finished_9x9, MC_WHITE, 450, RULES_CHINESE, 0, {}, 0},
        {"White short of 9 with komi 8", finished_9x9, MC_WHITE, 400, RULES_CHINESE, 0, {}, 1},
        {"CGOS counts the area", finished_9x9, MC_BLACK, 400, RULES_CGOS, 0, {}, 0},
        {"a Black pass counts under Japanese rules", finished_9x9, MC_WHITE, 450, RULES_JAPANESE, 0,
         black_pass, 1},
        {"but not under Chinese rules", finished_9x9, MC_WHITE, 450, RULES_CHINESE, 0, black_pass, 0},
        {"Chinese handicap 2 gives White 2", finished_9x9, MC_BLACK, 300, RULES_CHINESE, 2, {}, 0},
        {"Chinese handicap 2 with komi 7", finished_9x9, MC_BLACK, 350, RULES_CHINESE, 2, {}, 1},
        {"Japanese handicap 2 gives White 1", finished_9x9, MC_BLACK, 350, RULES_JAPANESE, 2, {}, 0},
        {"CGOS handicap 2 gives White 1", finished_9x9, MC_BLACK, 350, RULES_CGOS, 2, {}, 0},
        {"negative komi -9.5 lets Black win by -9", finished_9x9_white, MC_BLACK, -475, RULES_CHINESE, 0,
         {}, 0},
        {"and White loses", finished_9x9_white, MC_WHITE, -475, RULES_CHINESE, 0, {}, 1},
        {"negative whole komi -9 ties for White", finished_9x9_white, MC_BLACK, -450, RULES_CHINESE, 0,
         {}, 1},
    };
    for (const score_case& t : cases) {
        SCOPED_TRACE(t.name);
        auto b = mc_fixture::new_board();
        mc_fixture::setup(*b, t.diagram, t.to_move, mc_komi_points(t.komi_fiftieths), 1, t.passes);
        ASSERT_EQ(b->to_move, t.to_move);
        EXPECT_EQ(po_playout(*b, t.rules, t.handicap), t.loses);
    }
}

// Empty points next to strings of black only, white only, and the rest.
std::array<int, 3> territory(const mc_board& b)
{
    std::array<int, 3> t = {0, 0, 0};
    for (int q = 0; q < MC_CODES; ++q) {
        if (b.color[q] != MC_EMPTY)
            continue;
        bool black = false, white = false;
        for (int step : {-MC_ROW, -1, 1, MC_ROW}) {
            black = black || b.color[q + step] == MC_BLACK;
            white = white || b.color[q + step] == MC_WHITE;
        }
        t[black && !white ? 0 : white && !black ? 1 : 2]++;
    }
    return t;
}

TEST(Policy, CappedPlayoutIsScoredOnTheFinalBoard)
{
    // Long playouts are rare; enough seeds on 5x5 give a few.
    auto b = mc_fixture::new_board();
    mc_init_edge_line(5);
    int capped = 0;
    for (uint64_t seed = 1; seed <= 20000 && capped < 3; ++seed) {
        mc_init(*b, 0, 0, 5, seed);
        int loses = po_playout(*b, RULES_CHINESE, 0);
        if (b->mnum < 50)
            continue;
        capped++;
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << mc_fixture::draw(*b));
        std::array<int, 3> t = territory(*b);
        EXPECT_EQ(b->terr[0], t[0]);
        EXPECT_EQ(b->terr[1], t[1]);
        EXPECT_EQ(b->terr[2], t[2]);
        int black = b->stones[0] + t[0] - b->stones[1] - t[1];
        EXPECT_EQ(loses, black - 1 < 0 ? 1 : 0);
    }
    EXPECT_GT(capped, 0);
}

TEST(Policy, PlayoutLengthCountsFromItsOwnStart)
{
    // A game of 2000 passes fills the game part of the move arrays; the playout after
    // it still runs to its end, within the arrays.
    std::vector<mc_game_move> game;
    for (int i = 0; i < MC_GAME_MOVES; ++i)
        game.push_back({MC_PASS, i % 2});
    for (int size : {9, 19}) {
        SCOPED_TRACE(size);
        auto b = mc_fixture::new_board();
        mc_init_edge_line(size);
        ASSERT_EQ(mc_build_board(*b, 0, 6, size, 5, game, MC_BLACK), MC_BUILD_OK);
        po_playout(*b, RULES_JAPANESE, 0);
        EXPECT_GT(b->mnum - MC_GAME_MOVES, size * size / 2);
        EXPECT_LE(b->mnum, MC_GAME_MOVES + MC_PLAYOUT_MOVES);
        EXPECT_EQ(mc_check(*b, false), 0);
    }
}

}  // namespace
