// Connection records and link maintenance: the links against their definitions after
// every game move and take-back of seeded random games, the adder's queue rules and id
// reuse, and the link kinds on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "platform/log.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using values = std::vector<uint16_t>;

values list_of(cell_list head)
{
    return ab::list_values(head);
}

// An empty string stands for CONN_CHECK_OK, so a test can compare with "" and a failure prints the
// check's code and its description in the test output.
std::string check_text()
{
    std::string what;
    int r = conn_check(&what);
    return r == CONN_CHECK_OK ? "" : std::to_string(r) + ": " + what;
}

// The connection state of a new game: every id free, no link, no sight.
std::string new_game_text()
{
    // The free list's order depends on which records were freed last, so the ids are sorted and
    // judged as a set. The size, the largest value and the absence of duplicates together prove
    // that each id from 0 to MAX_CONNS - 1 is there once. The size is tested first, which keeps
    // back() from being called on an empty vector.
    values ids = list_of(free_conns);
    std::sort(ids.begin(), ids.end());
    if (ids.size() != MAX_CONNS || ids.back() != MAX_CONNS - 1 || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return "free_conns " + std::to_string(ids.size()) + " last " + std::to_string(ids.empty() ? -1 : ids.back());
    for (int c = 0; c < MAX_CONNS; c++)
        for (int kind = 0; kind < NUM_LINK_KINDS; kind++)
            if ((*conn_counts_of[kind])[c] != 0 || (*conn_points_of[kind])[c] != EOL)
                return "record " + std::to_string(c);
    for (int s = 0; s < MAX_STRINGS; s++)
        if (string_conns[s] != EOL)
            return "string_conns " + std::to_string(s);
    // Runs over MAX_POINTS rather than num_points, so an entry left at an index past the current
    // board is caught as well.
    for (int p = 0; p < MAX_POINTS; p++) {
        for (int kind = 0; kind < NUM_LINK_KINDS; kind++)
            if ((*point_conns_of[kind])[p] != EOL)
                return "point list " + std::to_string(p);
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++)
            if (line_sight_stone[p][slot] != NOSQUARE || line_sight_dist[p][slot] != 0)
                return "line of sight " + std::to_string(p);
    }
    return "";
}

class ConnTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(9, 325, 1, 1000); }
};

// ---- Seeded random games --------------------------------------------------------

struct random_case {
    int size;
    int moves;
    int forbid_suicide;
    unsigned seed;
};

// ConnTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class ConnRandomGame : public ConnTest, public ::testing::WithParamInterface<random_case> {};

// One random game move of colour, every attempt checked; illegal attempts are taken
// back at once. Returns 1 when a stone was played.
int random_move(std::mt19937& rng, int color, int forbid_suicide, const std::string& where)
{
    // An occupied point or the ko point also uses up a try. On a crowded board all twelve can
    // fail, and the move is then a pass.
    for (int tries = 0; tries < 12; tries++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        int r = place_stone(p, color, forbid_suicide);
        EXPECT_EQ(check_text(), "") << where << " placing " << p;
        if (r == PLACE_LEGAL)
            return 1;
        // place_stone has changed the state even when it does not return PLACE_LEGAL, so the
        // attempt must be undone before the next try. The links are checked both while the illegal
        // stone is in place and after it is gone.
        take_back_move();
        EXPECT_EQ(check_text(), "") << where << " taking back the illegal " << p;
    }
    EXPECT_EQ(place_stone(PASS, color, forbid_suicide), PLACE_LEGAL);
    return 0;
}

TEST_P(ConnRandomGame, LinksFollowTheirDefinitionsThroughPlayAndTakeBack)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    std::mt19937 rng(rc.seed);
    int captures = 0;
    int takebacks = 0;
    int links = 0;
    // The checks inside random_move are EXPECTs, which do not leave this loop. HasFailure ends the
    // game at the first bad position instead of reporting the same damage on every later move.
    for (int i = 0; i < rc.moves && !HasFailure(); i++) {
        std::string where = "move " + std::to_string(i);
        // The colour comes from the parity of move_count, not from i, so the turn is still right
        // after an odd number of take-backs.
        random_move(rng, move_count & 1, rc.forbid_suicide, where);
        // Must be read before the take-backs below, while move_count - 1 is still the index of the
        // move just made.
        captures += move_captured[move_count - 1] != EOL;
        // Adds up the records in use after every move, so links is a running total over the game
        // and a long-lived record is counted many times.
        for (int c = 0; c < MAX_CONNS; c++)
            links += conn_in_use(c);
        // On average one move in seven is followed by zero to three take-backs, fewer if the game
        // runs out of moves.
        if (rng() % 7 == 0) {
            for (int k = static_cast<int>(rng() % 4); k > 0 && move_count > 0; k--) {
                take_back_move();
                takebacks++;
                ASSERT_EQ(check_text(), "") << where << " after a take-back to " << move_count;
            }
        }
    }
    // These floors guard against an empty success: a game with hardly any captures, take-backs or
    // records would pass the link checks without exercising the code that maintains them.
    EXPECT_GT(captures, 10);
    EXPECT_GT(takebacks, 10);
    EXPECT_GT(links, 1000);
    // Unwinds the whole game, so whatever play added must be removed again and the state must end
    // equal to that of a new game, with no id lost and no link left over.
    while (move_count > 0 && !HasFailure()) {
        take_back_move();
        ASSERT_EQ(check_text(), "") << "final take-back to " << move_count;
    }
    EXPECT_EQ(new_game_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConnRandomGame,
                         ::testing::Values(random_case{9, 300, 1, 11}, random_case{9, 300, 0, 12},
                                           random_case{9, 400, 1, 13}, random_case{19, 500, 1, 14},
                                           random_case{19, 500, 0, 15}),
                         [](const auto& info) {
                             // Gives names such as 9_11. Test names must be unique within the
                             // suite, so two cases of the same size need different seeds.
                             return std::to_string(info.param.size) + "_" + std::to_string(info.param.seed);
                         });

// ---- The adder and free_connection ----------------------------------------------

// Empties record c the way the link removers do, then frees it.
void empty_and_free(int c)
{
    // For each kind the record is first taken out of the lists of its points and only then is its
    // own point list freed, because the walk reads list_next from those very cells.
    for (int kind = 0; kind < NUM_LINK_KINDS; kind++) {
        cell_list& points = (*conn_points_of[kind])[c];
        for (uint16_t k = points; k != EOL; k = list_next[k])
            list_remove_sorted(static_cast<uint16_t>(c), (*point_conns_of[kind])[list_value[k]]);
        list_free(points);
        (*conn_counts_of[kind])[c] = 0;
    }
    free_connection(c);
}

TEST_F(ConnTest, FreedIdsAreReusedLastFreedFirst)
{
    // The board is empty and the string numbers are mere labels. Ten additions on a new game take
    // ids 0 to 9 in turn, so strings 14 and 15 (i = 7) get record 7, and strings 6 and 7 (i = 3)
    // get record 3.
    for (int i = 0; i < 10; i++)
        conn_add_link_e(2 * i, 2 * i + 1, 40);
    ASSERT_EQ(conn_find(14, 15), 7);
    ASSERT_EQ(conn_find(7, 6), 3);
    empty_and_free(7);
    empty_and_free(3);
    EXPECT_EQ(conn_find(14, 15), NOCONN);
    // Record 3 was freed after 7, so it is handed out first and 7 second. The lookups pass the
    // strings in either order and must find the same record.
    conn_add_link_a(100, 101, 41);
    conn_add_link_a(102, 103, 41);
    EXPECT_EQ(conn_find(101, 100), 3);
    EXPECT_EQ(conn_find(102, 103), 7);
    EXPECT_EQ(conn_string1[3], 100);
    EXPECT_EQ(conn_string2[3], 101);
    EXPECT_EQ(conn_find(0, 1), 0);
}

struct queue_case {
    const char* name;
    int kind;
    std::vector<int> points;  // added in turn between strings 4 and 9
    // Runs parallel to points, one entry for each addition.
    std::vector<bool> queued; // whether each addition queued the record
    int count;                // the kind's count at the end
};

// In the first case 30 and 31 queue the record, 32 and 33 are added without queuing it, and the
// second 31 is a repeat that adds nothing, so five additions leave a count of 4.
const queue_case queue_cases[] = {
    {"shared liberties: the first two queue", LINK_E, {30, 31, 32, 33, 31}, {true, true, false, false, false}, 4},
    {"kind A: every new point but the repeat", LINK_A, {30, 31, 32, 31}, {true, true, true, false}, 3},
    {"kind B", LINK_B, {30, 30, 31}, {true, false, true}, 2},
    {"kind C", LINK_C, {30, 31}, {true, true}, 2},
    {"diagonal links", LINK_D, {30, 31, 32, 30}, {true, true, true, false}, 3},
};

TEST_F(ConnTest, AddingLinksQueuesByTheKindsRule)
{
    for (const queue_case& qc : queue_cases) {
        SCOPED_TRACE(qc.name);
        new_game(9, 325, 1, 1000);
        for (size_t i = 0; i < qc.points.size(); i++) {
            // Emptied before each addition, so that the list shows the effect of this addition
            // alone and not of an earlier one.
            list_free(conn_dirty_list);
            conn_add_link(qc.kind, 4, 9, qc.points[i]);
            int c = conn_find(4, 9);
            ASSERT_NE(c, NOCONN);
            EXPECT_EQ(list_of(conn_dirty_list) == values{static_cast<uint16_t>(c)}, qc.queued[i]) << "addition " << i;
            EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(c), (*point_conns_of[qc.kind])[qc.points[i]]));
        }
        int c = conn_find(9, 4);
        EXPECT_EQ((*conn_counts_of[qc.kind])[c], qc.count);
        EXPECT_EQ(list_of((*conn_points_of[qc.kind])[c]).size(), static_cast<size_t>(qc.count));
        // However many links were added, the two strings share one record, and each string lists
        // it once.
        EXPECT_EQ(list_of(string_conns[4]), values{static_cast<uint16_t>(c)});
        EXPECT_EQ(list_of(string_conns[9]), values{static_cast<uint16_t>(c)});
    }
}

// Strength 6 is above the limit of 5 that marks strings of one army. Strings 1 and 2 share army 7
// and start at 6, while 1 and 3 differ and start at 0. Strings 5 and 6 hold equal values too, but
// NOARMY is no army, so they also start at 0.
TEST_F(ConnTest, ANewRecordStartsConnectedOnlyInsideOneArmy)
{
    string_army[1] = string_army[2] = 7;
    string_army[3] = 8;
    conn_add_link_e(1, 2, 20);
    conn_add_link_e(1, 3, 21);
    conn_add_link_e(5, 6, 22); // both NOARMY
    conn_add_link_e(1, 5, 23);
    EXPECT_EQ(conn_strength[conn_find(1, 2)], 6);
    EXPECT_EQ(conn_strength[conn_find(1, 3)], 0);
    EXPECT_EQ(conn_strength[conn_find(5, 6)], 0);
    EXPECT_EQ(conn_strength[conn_find(1, 5)], 0);
    EXPECT_EQ(conn_string1[conn_find(3, 1)], 1);
}

TEST_F(ConnTest, FreeingAStrongRecordAsksForTheArmyRebuild)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . . X . X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    // The two values sit on either side of the limit: freeing a record at 6 asks for a rebuild,
    // freeing one at 5 does not.
    for (int strength : {6, 5}) {
        SCOPED_TRACE(strength);
        ASSERT_EQ(ab::setup_game(diagram), 0);
        // On the 7x7 board the stones stand at 2 * 7 + 2 = 16 and at 18, with their shared liberty
        // 17 between them.
        int c = conn_find(point_string[16], point_string[18]);
        ASSERT_NE(c, NOCONN);
        ASSERT_EQ(list_of(conn_points_e[c]), values{17});
        conn_strength[c] = static_cast<int8_t>(strength);
        list_free(army_rebuild_points);
        result_points[RESULT_CONN_BASE + c] = EOL;
        // Registers one known dependency of the record's result on point 17, so the checks below
        // can see that freeing the record clears it from both the result's list and the point's
        // list.
        add_dependency(17, static_cast<uint16_t>(RESULT_CONN_BASE + c));
        empty_and_free(c);
        // Each string is a single stone, so the points queued for the rebuild are the two stones
        // themselves.
        EXPECT_EQ(list_of(army_rebuild_points), strength > 5 ? (values{16, 18}) : values());
        EXPECT_EQ(result_points[RESULT_CONN_BASE + c], EOL);
        EXPECT_FALSE(list_contains_sorted(static_cast<uint16_t>(RESULT_CONN_BASE + c), point_deps[17]));
        EXPECT_EQ(list_value[free_conns], c);
        EXPECT_EQ(string_conns[point_string[16]], EOL);
    }
}

TEST_F(ConnTest, WithNoFreeIdTheLinkIsSkippedAndLoggedOnce)
{
    cell_list saved = free_conns;
    // Hiding the free list imitates exhaustion without making MAX_CONNS records. The real head is
    // put back before the checks, since check_text needs the true list.
    free_conns = EOL;
    uint8_t saved_comments = send_comments;
    send_comments = 1;
    testing::internal::CaptureStdout();
    conn_add_link_e(1, 2, 20);
    conn_add_link_d(3, 4, 21);
    std::string out = testing::internal::GetCapturedStdout();
    send_comments = saved_comments;
    free_conns = saved;
    EXPECT_EQ(conn_find(1, 2), NOCONN);
    EXPECT_EQ(string_conns[1], EOL);
    EXPECT_EQ(point_conns_e[20], EOL);
    EXPECT_EQ(point_conns_d[21], EOL);
    size_t at = out.find("Out of connection records");
    EXPECT_NE(at, std::string::npos);
    // Two additions were refused, one of each kind, yet a search starting just past the first
    // message must find no second one.
    EXPECT_EQ(out.find("Out of connection records", at + 1), std::string::npos);
    EXPECT_EQ(check_text(), "");
}

// ---- Link kinds on fixtures -----------------------------------------------------

// The two black strings of each diagram have one record; the marks give its link
// points: e shared liberties, a, b, c line links, d diagonal links. White stones and
// unmarked points give none.
struct kind_case {
    const char* name;
    const char* diagram;
};

// For the line kinds, count the points strictly between the marked point and the far stone. With
// stones in columns 1 and 4, the point in column 2 has one (kind A); with the far stone in column
// 5 it has two (kind B). With stones in columns 0 and 5, column 1 has three (kind C); with the far
// stone in column 6 it has four, which is too far.
const kind_case kind_cases[] = {
    {"one point between: both points are kind A", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . X a a X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"two points between the point and the other stone: kind B", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . X b . b X .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"three points between, along the first line: kind C", R"(
        X c . . c X .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"a one-point jump: a shared liberty and two diagonal links", R"(
        . . . . . . .
        . . . . . . .
        . . . d . . .
        . . X e X . .
        . . . d . . .
        . . . . . . .
        . . . . . . .)"},
    {"a two-point diagonal jump", R"(
        . . . . . . .
        . . . . . . .
        . . X . . . .
        . . . d . . .
        . . . . X . .
        . . . . . . .
        . . . . . . .)"},
    {"a diagonal point with one empty neighbour gives nothing", R"(
        . . . . . . .
        . . . O . . .
        . . X . O . .
        . . . O X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"four points from the other stone give nothing", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        X . . . . . X
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"a stone of the other colour blocks the line", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . X . O . X .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
};

// Pools the links of all black records by kind. Records are visited in id order, so the points are
// sorted to make the result independent of which ids were used.
std::vector<values> black_links()
{
    std::vector<values> out(NUM_LINK_KINDS);
    for (int c = 0; c < MAX_CONNS; c++)
        if (conn_in_use(c) && string_color[conn_string1[c]] == BLACK)
            for (int kind = 0; kind < NUM_LINK_KINDS; kind++)
                for (uint16_t q : list_of((*conn_points_of[kind])[c]))
                    out[kind].push_back(q);
    for (values& v : out)
        std::sort(v.begin(), v.end());
    return out;
}

TEST_F(ConnTest, LinkKindsOnFixtures)
{
    // Indexed by link kind, so the letters must stay in the order of the kinds' numbers.
    const char marks[NUM_LINK_KINDS] = {'e', 'a', 'b', 'c', 'd'};
    for (const kind_case& kc : kind_cases) {
        SCOPED_TRACE(kc.name);
        ASSERT_EQ(ab::setup_game(kc.diagram), 0);
        std::vector<std::string> rows = ab::rows(kc.diagram);
        std::vector<values> expected(NUM_LINK_KINDS);
        // Points are visited in ascending order, so each expected list is already sorted like
        // those of black_links. An unmarked point is not in any list, so an unwanted link fails
        // the comparison just as a missing one does.
        for (int p = 0; p < num_points; p++)
            for (int kind = 0; kind < NUM_LINK_KINDS; kind++)
                if (rows[point_y[p]][point_x[p]] == marks[kind])
                    expected[kind].push_back(static_cast<uint16_t>(p));
        EXPECT_EQ(black_links(), expected);
        EXPECT_EQ(check_text(), "");
    }
}

TEST_F(ConnTest, MergingStringsJoinsOrFreesTheirRecords)
{
    // a joins the strings left and right of it, which shared the liberty a and each
    // had a record with the string below.
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . . X a X . .
        . . . . . . .
        . . . X . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int left = point_string[16];
    int right = point_string[18];
    int below = point_string[31];
    // Before the move there are three records: left with right, left with below and right with
    // below. Playing a must free the first, whose strings become one, and join the other two.
    int c_left = conn_find(left, below);
    int c_right = conn_find(right, below);
    ASSERT_NE(conn_find(left, right), NOCONN);
    ASSERT_NE(c_left, NOCONN);
    ASSERT_NE(c_right, NOCONN);
    ASSERT_EQ(place_stone(ab::marked(diagram, 'a'), BLACK, 1), PLACE_LEGAL);
    EXPECT_EQ(check_text(), "");
    // The merged string goes on under the number of one of the old strings, which is why the same
    // number can be looked up again after the take-back.
    int keeper = point_string[17];
    EXPECT_EQ(list_of(string_conns[keeper]).size(), 1u);
    int c = conn_find(keeper, below);
    ASSERT_NE(c, NOCONN);
    // Two diagonal links (23 and 25) from the outer stones, the shared liberty 24.
    EXPECT_EQ(list_of(conn_points_d[c]), (values{23, 25}));
    EXPECT_EQ(list_of(conn_points_e[c]), values{24});
    take_back_move();
    EXPECT_EQ(check_text(), "");
    EXPECT_NE(conn_find(left, right), NOCONN);
    // The take-back must restore both records of this string: one with its former partner across
    // a, one with the string below.
    EXPECT_EQ(list_of(string_conns[keeper]).size(), 2u);
}

} // namespace
