// Playout board: incremental data against a from-scratch recount, captures and ko,
// legality and eye queries, repetition, and building from a game.
#include <gtest/gtest.h>

#include <set>

#include "board/hashes.h"
#include "board/state.h"
#include "mc_fixture.h"

using mc_fixture::point;

namespace {

// Puts a board into a known state, from a drawn diagram, mc_init or a list of game moves, then
// plays on it and compares its fields with values worked out by hand. Wherever moves are checked
// in bulk, mc_check recounts the board and has to return 0. The table-driven tests build a new
// board for each row, so no row depends on another. This variable exists only for its initializer:
// the call registers the shared setup before main runs the tests, and GoogleTest then owns the
// object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new mc_fixture::Environment);

// Plays a seeded playout with po_choose_move, checking the board after every move.
// With tree_moves the moves go through mc_play, so the hash is kept and checked too.
void check_random_game(int size, uint64_t seed, bool tree_moves)
{
    // The seed fixes the whole game, so the size and seed in the trace are enough to replay a
    // failure.
    SCOPED_TRACE(testing::Message() << "size " << size << " seed " << seed);
    auto b = mc_fixture::new_board();
    mc_init_edge_line(size);
    mc_init(*b, 0, 6, size, seed);
    ASSERT_EQ(mc_check(*b, true), 0);
    int limit = 2 * size * size;
    int captures = 0;
    for (int i = 0; i < limit; ++i) {
        // po_choose_move can record a pass itself and still return a move, which is then for the
        // other colour. Comparing mnum with this value is how the loop notices that pass, and it
        // is also why the move below is played for b->to_move as read after the call.
        int before = b->mnum;
        int p = po_choose_move(*b);
        if (p == 0)
            break;
        ASSERT_EQ(b->color[p], MC_EMPTY) << mc_fixture::draw(*b);
        // A pass recorded by the policy keeps no hash; the tree's own passes do.
        if (b->mnum != before)
            b->hash[b->mnum] = b->hash[b->mnum - 1];
        if (tree_moves)
            mc_play(*b, p, b->to_move);
        else
            mc_place_stone(*b, p, b->to_move, 1);
        captures += b->captured_num;
        // The second argument asks for the hash to be checked as well. It follows tree_moves
        // because mc_place_stone on its own does not keep the hash.
        ASSERT_EQ(mc_check(*b, tree_moves), 0) << "after move " << b->mnum << "\n" << mc_fixture::draw(*b);
    }
    // Without a single capture the game would never have exercised the removal of strings, and the
    // checks above would prove much less.
    EXPECT_GT(captures, 0);
}

TEST(PlayoutBoard, RandomGamesKeepEveryIncrementalTableExact)
{
    for (int size : {9, 13, 19}) {
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            check_random_game(size, seed, false);
            check_random_game(size, seed + 100, true);
        }
    }
}

TEST(PlayoutBoard, EmptyListIsAShuffleFixedByTheSeed)
{
    auto a = mc_fixture::new_board();
    auto b = mc_fixture::new_board();
    mc_init(*a, 0, 0, 19, 7);
    mc_init(*b, 0, 0, 19, 7);
    ASSERT_EQ(a->empty_num, 361);
    // A set drops duplicates, so 361 entries left out of 361 means that no point is listed twice.
    // The lowest and highest entries must then be the two opposite corners.
    std::set<int> seen(a->empty_list.begin(), a->empty_list.begin() + a->empty_num);
    EXPECT_EQ(seen.size(), 361u);
    EXPECT_EQ(*seen.begin(), point(0, 0));
    EXPECT_EQ(*seen.rbegin(), point(18, 18));
    EXPECT_TRUE(std::equal(a->empty_list.begin(), a->empty_list.begin() + 361, b->empty_list.begin()));
    mc_init(*b, 0, 0, 19, 8);
    EXPECT_FALSE(std::equal(a->empty_list.begin(), a->empty_list.begin() + 361, b->empty_list.begin()));
}

struct capture_case {
    const char* name;
    const char* diagram;
    int to_move;
    char move;      // the cell of the move to play
    int captured;   // stones it captures
    char ko;        // the cell that becomes ko, '.' for none
    int libs;       // liberties of the mover's string afterwards
};

TEST(PlayoutBoard, CapturesAndKo)
{
    // A ko takes both exactly one captured stone and a capturer left with one liberty. The last
    // two rows each break one half: White's stone captures two and has 1 liberty, while Black's
    // captures one but has 2, since the point to its right is empty.
    const capture_case cases[] = {
        {"corner stone", "a....\n.....\n.....\n.....\n.....\n", MC_BLACK, 'a', 0, '.', 2},
        {"single stone retaken as ko",
         ".XO..\n"
         "XOaO.\n"
         ".XO..\n"
         ".....\n"
         ".....\n",
         MC_BLACK, 'a', 1, 'O', 1},
        {"two stones never make ko",
         ".OOX.\n"
         "OXXaX\n"
         ".OOX.\n"
         ".....\n"
         ".....\n",
         MC_WHITE, 'a', 2, '.', 1},
        {"capturer left with two liberties",
         ".XO..\n"
         "XOa..\n"
         ".XO..\n"
         ".....\n"
         ".....\n",
         MC_BLACK, 'a', 1, '.', 2},
    };
    for (const capture_case& t : cases) {
        SCOPED_TRACE(t.name);
        auto b = mc_fixture::new_board();
        mc_fixture::setup(*b, t.diagram, t.to_move);
        int p = mc_fixture::find(t.diagram, t.move);
        mc_play(*b, p, t.to_move);
        ASSERT_EQ(mc_check(*b, true), 0) << mc_fixture::draw(*b);
        EXPECT_EQ(b->captured_num, t.captured) << mc_fixture::draw(*b);
        // Liberties are stored per string, so the point is first mapped to its string's number.
        EXPECT_EQ(b->libcount[b->string_of[p]], t.libs);
        // Only '.' or not matters here. Other letters can occur many times in a diagram, so the
        // expected ko point is taken from the capture list, which must hold exactly one stone.
        if (t.ko == '.') {
            EXPECT_EQ(b->ko, 0);
        } else {
            ASSERT_EQ(t.captured, 1);
            EXPECT_EQ(b->ko, b->captured[0]);
        }
    }
}

TEST(PlayoutBoard, KoPointLastsOneMove)
{
    const char* diagram =
        ".XO..\n"
        "XOaO.\n"
        ".XO..\n"
        ".....\n"
        ".....\n";
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, MC_BLACK);
    mc_play(*b, mc_fixture::find(diagram, 'a'), MC_BLACK);
    int ko = point(1, 1);
    ASSERT_EQ(b->ko, ko);
    // It is White's turn now. The ban shows in mc_legal_no_eye, while mc_is_ko_capture answers for
    // the shape alone and stays 1 even though the move is barred.
    EXPECT_EQ(mc_legal_no_eye(*b, ko), 0);
    EXPECT_EQ(mc_is_ko_capture(*b, ko), 1);
    mc_play(*b, point(4, 4), MC_WHITE);
    EXPECT_EQ(b->ko, 0);
    // Black plays elsewhere so that the turn returns to White, the colour that was barred.
    mc_play(*b, point(4, 3), MC_BLACK);
    EXPECT_EQ(mc_legal_no_eye(*b, ko), 1);
    // White's retake is a ko the other way.
    mc_play(*b, ko, MC_WHITE);
    ASSERT_EQ(mc_check(*b, true), 0);
    EXPECT_EQ(b->captured_num, 1);
    EXPECT_EQ(b->ko, point(2, 1));
}

TEST(PlayoutBoard, RepetitionComparesAllButThePreviousPosition)
{
    const char* diagram =
        ".XO..\n"
        "XOaO.\n"
        ".XO..\n"
        ".....\n"
        ".....\n";
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, MC_BLACK);
    int ko = point(1, 1);
    mc_play(*b, mc_fixture::find(diagram, 'a'), MC_BLACK);
    EXPECT_EQ(mc_is_repetition(*b), 0);
    mc_play(*b, ko, MC_WHITE);  // an immediate retake, played without the ko test
    // The retake restores the stones of two positions back, which counts as a repetition.
    EXPECT_EQ(mc_is_repetition(*b), 1);

    auto e = mc_fixture::new_board();
    mc_init(*e, 0, 0, 9, 1);
    mc_play(*e, point(2, 2), MC_BLACK);
    mc_play(*e, MC_PASS, MC_WHITE);
    EXPECT_EQ(mc_is_repetition(*e), 0);
    // A pass leaves the hash as it was, so the position always equals the one just before it.
    // Skipping that one keeps a single pass from counting; after the second pass the position two
    // back matches too.
    EXPECT_EQ(e->hash[e->mnum], e->hash[e->mnum - 1]);
    mc_play(*e, MC_PASS, MC_BLACK);
    EXPECT_EQ(mc_is_repetition(*e), 1);
    EXPECT_EQ(e->passcount[MC_BLACK], 1);
    EXPECT_EQ(e->passcount[MC_WHITE], 1);
}

TEST(PlayoutBoard, MergeKeepsTheLargestString)
{
    // a joins strings of one, two, two and seven stones: whatever order they are
    // merged in, the seven outweigh the rest together with the new stone.
    const char* diagram =
        ".......\n"
        "...X...\n"
        ".XXaXX.\n"
        "...X...\n"
        "...X...\n"
        "...X...\n"
        ".XXXX..\n";
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, MC_BLACK);
    // The number is noted before the merge to show that the largest string keeps it and the
    // smaller ones are renumbered.
    int big = b->string_of[point(3, 3)];
    ASSERT_EQ(b->stone_count[big], 7);
    mc_play(*b, mc_fixture::find(diagram, 'a'), MC_BLACK);
    ASSERT_EQ(mc_check(*b, true), 0);
    EXPECT_EQ(b->string_of[point(3, 2)], big);
    EXPECT_EQ(b->stone_count[big], 13);
}

struct query_case {
    const char* name;
    const char* diagram;  // '*' marks the point asked about
    int to_move;
    int legal_no_eye;     // -1: not asked (the point has an empty neighbour)
    // -1 leaves the question out, as in the rows where the point is not enclosed by stones of the
    // colour to move.
    int is_eye;
    int ko_capture;
    int self_atari;       // -1: not asked (two or more empty neighbours)
};

TEST(PlayoutBoard, LegalityAndEyeQueries)
{
    // In the centre it takes two opponent diagonals to spoil an eye, on the edge or in the corner
    // one is enough. In the capturable row the stone at (1,1) has its last liberty at (1,0), so it
    // does not count and only one diagonal remains. A capture can still be self-atari: taking one
    // stone in the ko-like row leaves a single liberty, taking three leaves three. In the last row
    // the joined string keeps only (1,1).
    const query_case cases[] = {
        {"eye of one string", "XXX..\nX*X..\nXXX..\n.....\n.....\n", MC_BLACK, 0, 1, 0, 0},
        {"suicide into one-string eye", "XXX..\nX*X..\nXXX..\n.....\n.....\n", MC_WHITE, 0, -1, 0, 1},
        {"eye of four strings, clean diagonals", ".....\n..X..\n.X*X.\n..X..\n.....\n", MC_BLACK, 0, 1, 0, 0},
        {"one opponent diagonal in the centre", ".....\n.OX..\n.X*X.\n..X..\n.....\n", MC_BLACK, 0, 1, 0, 0},
        {"two opponent diagonals: false eye", ".....\n.OX..\n.X*X.\n..XO.\n.....\n", MC_BLACK, 1, 0, 0, 0},
        {"capturable diagonal keeps the eye", ".....\nXOX..\n.X*X.\n..XO.\n.....\n", MC_BLACK, 0, 1, 0, 0},
        {"one opponent diagonal on the edge", "X*X..\n.XO..\n.....\n.....\n.....\n", MC_BLACK, 1, 0, 0, 0},
        {"clean edge eye", "X*X..\n.X...\n.....\n.....\n.....\n", MC_BLACK, 0, 1, 0, 0},
        {"one opponent diagonal in the corner", "*X...\nXO...\n.....\n.....\n.....\n", MC_BLACK, 1, 0, 0, 0},
        {"capture of three single stones", ".OXO.\nOX*XO\n.OXO.\n.....\n.....\n", MC_WHITE, 1, -1, 0, 0},
        {"ko-like capture of one stone", ".XO..\nX*XO.\n.XO..\n.....\n.....\n", MC_WHITE, 1, -1, 1, 1},
        {"lone stone with one liberty", "O....\n*O...\n.....\n.....\n.....\n", MC_BLACK, -1, -1, 0, 1},
        {"joins a string keeping two liberties", "X*...\n.O...\n.....\n.....\n.....\n", MC_BLACK, -1, -1, 0, 0},
        {"joins a two-liberty string, one left", "*XO..\nO....\n.....\n.....\n.....\n", MC_BLACK, 1, -1, 0, 1},
    };
    for (const query_case& t : cases) {
        SCOPED_TRACE(t.name);
        auto b = mc_fixture::new_board();
        mc_fixture::setup(*b, t.diagram, t.to_move);
        int p = mc_fixture::find(t.diagram, '*');
        ASSERT_EQ(b->color[p], MC_EMPTY);
        if (t.legal_no_eye >= 0) {
            // mc_legal_no_eye is asked only about points without an empty neighbour, so the row's
            // diagram is checked for that first.
            ASSERT_EQ(b->empty_mask[p], 0);
            EXPECT_EQ(mc_legal_no_eye(*b, p), t.legal_no_eye);
        }
        if (t.is_eye >= 0) {
            EXPECT_EQ(mc_is_eye(*b, p), t.is_eye);
        }
        EXPECT_EQ(mc_is_ko_capture(*b, p), t.ko_capture);
        if (t.self_atari >= 0) {
            EXPECT_EQ(mc_is_self_atari(*b, p), t.self_atari);
        }
    }
}

TEST(PlayoutBoard, PointConversions)
{
    // Board points leave room for a border, with 20 to a row: index 0 becomes 20 + 1 = 21, and
    // 360, row 18 and column 18, becomes 19 * 20 + 19 = 399.
    EXPECT_EQ(mc_point_of(0, 19), 21);
    EXPECT_EQ(mc_point_of(360, 19), 399);
    EXPECT_EQ(mc_point_of(PASS, 19), MC_PASS);
    EXPECT_EQ(mc_point_of(9 * 4 + 4, 9), MC_CENTER_9X9);
    for (int p : {0, 8, 40, 80})
        EXPECT_EQ(mc_engine_point(mc_point_of(p, 9), 9), p);
    EXPECT_EQ(mc_engine_point(MC_PASS, 9), PASS);
    // Komi comes in fiftieths of a point and is rounded down, not towards zero: 325 is 6.5 and
    // gives 6, but -275 is -5.5 and gives -6.
    EXPECT_EQ(mc_komi_points(325), 6);
    EXPECT_EQ(mc_komi_points(300), 6);
    EXPECT_EQ(mc_komi_points(-275), -6);
    EXPECT_EQ(mc_komi_points(-250), -5);
}

TEST(PlayoutBoard, BuildRefusesGamesLongerThanTheBoardKeeps)
{
    std::vector<mc_game_move> game;
    for (int i = 0; i < MC_GAME_MOVES; ++i)
        game.push_back({MC_PASS, i % 2});
    auto b = mc_fixture::new_board();
    mc_init_edge_line(19);
    ASSERT_EQ(mc_build_board(*b, 0, 6, 19, 3, game, MC_BLACK), MC_BUILD_OK);
    EXPECT_EQ(b->mnum, MC_GAME_MOVES);
    EXPECT_EQ(b->move_type[0], PO_GAME);
    // The limit counts from the end of the game, not from move 0: 361 * 3 / 4 is 270 in integers,
    // so it lies 270 moves into the playout.
    EXPECT_EQ(b->amaf_limit, MC_GAME_MOVES + 361 * 3 / 4);
    game.push_back({MC_PASS, MC_BLACK});
    EXPECT_EQ(mc_build_board(*b, 0, 6, 19, 3, game, MC_BLACK), MC_BUILD_TOO_LONG);
    // A refused build leaves no moves behind, although this same board held a full game a moment
    // ago.
    EXPECT_EQ(b->mnum, 0);
}

TEST(PlayoutBoard, RootBoardReplaysTheEngineGame)
{
    // uct_new_board takes the size, komi and moves from these globals, so they must be set before
    // the call.
    search_size = 9;
    komi_fiftieths = -275;
    search_move_count = 3;
    search_moves[0] = point(2, 2);
    search_move_color[0] = MC_BLACK;
    search_moves[1] = MC_PASS;
    search_move_color[1] = MC_WHITE;
    search_moves[2] = point(6, 6);
    search_move_color[2] = MC_BLACK;
    mc_init_edge_line(9);
    mc_fixture::board_ptr b(uct_new_board(0, MC_WHITE), &mc_free);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mnum, 3);
    EXPECT_EQ(b->size, 9);
    EXPECT_EQ(b->komi, -6);
    EXPECT_EQ(b->to_move, MC_WHITE);
    EXPECT_EQ(b->color[point(6, 6)], MC_BLACK);
    EXPECT_EQ(b->passcount[MC_WHITE], 1);
    EXPECT_EQ(b->move_type[2], PO_GAME);
    // 2 is neither colour's number: Black's game move on this point is not entered as a playout
    // move would be.
    EXPECT_EQ(b->amaf_color[point(2, 2)], 2);
    EXPECT_EQ(mc_check(*b, true), 0);

    search_move_count = MC_GAME_MOVES + 1;
    EXPECT_EQ(uct_new_board(0, MC_WHITE), nullptr);
    // The globals outlive the test, so the overlong count and the komi are cleared for whatever
    // runs next.
    search_move_count = 0;
    komi_fiftieths = 0;
}

TEST(PlayoutBoard, CopyKeepsTheDestinationSeed)
{
    auto a = mc_fixture::new_board(11);
    auto c = mc_fixture::new_board(22);
    mc_init(*a, 0, 0, 9, 5);
    mc_play(*a, point(4, 4), MC_BLACK);
    c->seed = 22;
    mc_copy(*c, *a);
    // A copied seed would make boards filled from one source draw the same random moves, so the
    // destination keeps its own while the position is taken over.
    EXPECT_EQ(c->seed, 22u);
    EXPECT_EQ(c->mnum, 1);
    EXPECT_EQ(c->color[point(4, 4)], MC_BLACK);
}

}  // namespace
