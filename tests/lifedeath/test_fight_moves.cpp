// Fight moves and fight targets: capturing races of three liberties against three on
// 9x9 diagrams under the full analysis, with and without an eye; the race-target and
// fight-class tables read with the whole aliveness byte; and seeded random games from
// 7x7 to 19x19 at levels 0, 4 and 5 in which every list of every weak army and
// neighbour pair is a sound pct_move list, the recorded scores follow the stop rules,
// and every call leaves the board and the list pool as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using V = std::vector<std::string>;

constexpr auto& pt = ab::vertex_point;

using ab::vertex;

// The points of a pct_move list in list order; the list is given back.
V points_of(cell_list l)
{
    V out;
    for (uint16_t m : ab::list_values(l))
        out.push_back(vertex(pct_point(m)));
    list_free(l);
    return out;
}

// The strings of a list as the vertex of each first stone; the list is given back.
V strings_of(cell_list l)
{
    V out;
    for (uint16_t s : ab::list_values(l))
        out.push_back(vertex(move_point[string_first_stone[s]]));
    list_free(l);
    return out;
}

uint16_t string_on(const std::string& v)
{
    return point_string[pt(v)];
}
int army_on(const std::string& v)
{
    return string_army[string_on(v)];
}

class FightMovesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        use(5);
    }
    void TearDown() override { use(2); }
    static void use(int level)
    {
        play_level = level;
        build_level_tables();
    }
    // The diagram on the game path under the full analysis.
    static void board(const char* diagram)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        run_eval_passes(2);
    }
};

// Three liberties each, no eye: the white column B9-B6 (A9, A8, A7) against the black
// column C9-C6 (D9, D8, D7), both walled in by living stones.
constexpr const char* RACE_NO_EYE = R"(
    . O X . O . . . .
    . O X . O . . . .
    . O X . O . . . .
    X O X O O . . . .
    X X O O . . . . .
    . X O . . . . . .
    X X O . . . . . .
    . X O . . . . . .
    . X O . . . . . .)";

constexpr const char* RACE_EYE = R"(
    . O X . O . . . .
    O O X . O . . . .
    . O X . O . . . .
    . O X O O . . . .
    X X O O . . . . .
    . X O . . . . . .
    X X O . . . . . .
    . X O . . . . . .
    . X O . . . . . .)";

// The list folded to one entry per point, as its points in chance order.
V merged_points(cell_list l)
{
    movelist_merge_min(l);
    return points_of(l);
}

bool same_set(V a, V b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Both columns are capturable moving second, so at level 5 each side's list starts with
// the tactical captures of the other's outside liberties; the race candidates add the
// rest. The black attacker is itself capturable and the white target has three
// liberties, so black gets the tactical list alone, and nothing at level 3 where no
// capture is read. With the white eye the white attacker also lists its own outside
// liberty A6 last.
TEST_F(FightMovesTest, ThreeAgainstThreeBeginWithTheOpponentsOutsideLiberties)
{
    struct fight_case {
        const char* name;
        const char* diagram;
        int level;
        const char* attacker;
        const char* target;
        V first;     // the leading points, in any order
        V then;      // the points after them, in order
    };
    const fight_case cases[] = {
        {"no eye, black", RACE_NO_EYE, 5, "C9", "B9", {"A7", "A8"}, {}},
        {"no eye, white", RACE_NO_EYE, 5, "B9", "C9", {"D7", "D8", "D9"}, {}},
        {"no eye, white, level 3", RACE_NO_EYE, 3, "B9", "C9", {"D7"}, {}},
        {"no eye, black, level 3", RACE_NO_EYE, 3, "C9", "B9", {}, {}},
        {"eye, black", RACE_EYE, 5, "C9", "B9", {"A6"}, {}},
        {"eye, white", RACE_EYE, 5, "B9", "C9", {"D7", "D8", "D9"}, {"A6"}},
        {"eye, white, level 3", RACE_EYE, 3, "B9", "C9", {"D7", "D8", "D9"}, {"A6"}},
    };
    for (const fight_case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.level);
        board(c.diagram);
        V got = merged_points(fight_moves(string_on(c.attacker), string_on(c.target)));
        ASSERT_EQ(got.size(), c.first.size() + c.then.size()) << ::testing::PrintToString(got);
        EXPECT_TRUE(same_set(V(got.begin(), got.begin() + static_cast<long>(c.first.size())), c.first))
            << ::testing::PrintToString(got);
        EXPECT_EQ(V(got.begin() + static_cast<long>(c.first.size()), got.end()), c.then);
    }
}

// The race scores of the white attacker in the eye diagram: four candidates emitted,
// each 96, at v 0, 3, 6 and 9 (the step grows by 3, the race value is 100).
TEST_F(FightMovesTest, EmissionRecordsScoresInOrder)
{
    use(3);
    board(RACE_EYE);
    cell_list l = fight_moves(string_on("B9"), string_on("C9"));
    ASSERT_EQ(semeai_emit_count, 4);
    std::vector<int> v;
    for (uint16_t m : ab::list_values(l))
        v.push_back(pct_v(m));
    EXPECT_EQ(v, (std::vector<int>{0, 3, 6, 9}));
    for (int i = 0; i < semeai_emit_count; i++)
        EXPECT_EQ(semeai_emit_score[i], 96);
    list_free(l);
}

// The race kill list of the white column is black's list against it: the tactical
// captures at level 5.
TEST_F(FightMovesTest, KillsemIsTheRaceListOfTheWeakNeighbours)
{
    board(RACE_NO_EYE);
    EXPECT_EQ(points_of(killsem_moves(string_on("B9"))), (V{"A7", "A8"}));
}

// The outer black army (two eyes) against the white column (capturable, so its capture
// gives two eyes: tier 1) and the outer white army (alive; put in tier 2 here by giving
// its key string class 4). Tier 1 alone, unless the column is in a fight class, read
// from the whole aliveness byte (a byte with REEVAL_BIT is no fight class); tier 2 when
// tier 1 is empty (the column made safe and alive, so not a race target).
TEST_F(FightMovesTest, WeakNeighbourTiers)
{
    board(RACE_NO_EYE);
    int outer = army_on("A6");
    uint16_t column = string_on("B9");
    uint16_t wall = static_cast<uint16_t>(army_first_string(army_on("E9")));
    std::string column_key = vertex(move_point[string_first_stone[army_first_string(string_army[column])]]);
    std::string wall_key = vertex(move_point[string_first_stone[wall]]);
    uint16_t column_first = static_cast<uint16_t>(army_first_string(string_army[column]));
    string_aliveness[wall] = 4;
    struct tier_case {
        const char* name;
        int column_byte;
        int column_threat;
        int outer_eyes;
        V expected;
    };
    const tier_case cases[] = {
        {"tier 1 alone", 12, 2, 16, {column_key}},
        {"fight class merges tier 2", 13, 2, 16, {column_key, wall_key}},
        {"marked fight class", 13 | REEVAL_BIT, 2, 16, {column_key}},
        {"a safe column passed over: tier 2", 1, 0, 16, {wall_key}},
    };
    for (const tier_case& c : cases) {
        SCOPED_TRACE(c.name);
        string_aliveness[column_first] = static_cast<uint8_t>(c.column_byte);
        string_threat[column_first] = static_cast<uint8_t>(c.column_threat);
        army_eye_total[outer] = static_cast<int16_t>(c.outer_eyes);
        V got = strings_of(weak_neighbour_armies(outer));
        EXPECT_TRUE(same_set(got, c.expected)) << ::testing::PrintToString(got);
    }
}

// Points with their v, in list order; the list is given back.
std::vector<std::pair<std::string, int>> entries_of(cell_list l)
{
    std::vector<std::pair<std::string, int>> out;
    for (uint16_t m : ab::list_values(l))
        out.emplace_back(vertex(pct_point(m)), pct_v(m));
    list_free(l);
    return out;
}

// The outer black army with two weak neighbours, set up as in the tier test where the
// fight class merges the tiers. The race list against each is folded on its own, and the
// union keeps a point that both lists hold at its least likely v: A7 at 46 (the column's
// list), not the product of the two chances.
TEST_F(FightMovesTest, KillsemFoldsTheRaceListOfEachTarget)
{
    board(RACE_NO_EYE);
    int outer = army_on("A6");
    uint16_t wall = static_cast<uint16_t>(army_first_string(army_on("E9")));
    uint16_t column = static_cast<uint16_t>(army_first_string(army_on("B9")));
    string_aliveness[wall] = 4;
    string_aliveness[column] = 13;
    string_threat[column] = 2;
    army_eye_total[outer] = 16;
    uint16_t s = static_cast<uint16_t>(army_first_string(outer));
    using E = std::vector<std::pair<std::string, int>>;
    ASSERT_EQ(strings_of(weak_neighbour_armies(outer)).size(), 2u);
    ASSERT_EQ(entries_of(fight_moves(column, s)), (E{{"D7", 40}, {"A8", 43}, {"A7", 46}}));
    ASSERT_EQ(entries_of(fight_moves(wall, s)), (E{{"A7", 40}, {"A2", 43}}));
    EXPECT_EQ(entries_of(killsem_moves(s)), (E{{"D7", 40}, {"A8", 43}, {"A2", 43}, {"A7", 46}}));
}

// Both tables are read with the whole aliveness byte, REEVAL_BIT included: 64 entries,
// the classes of the race targets and fights below 26 and nothing from 26 up.
TEST(FightTables, WholeByteReading)
{
    ASSERT_EQ(race_target_class.size(), 64u);
    ASSERT_EQ(is_fight_class.size(), 64u);
    for (int b = 0; b < 64; b++) {
        SCOPED_TRACE(b);
        bool target = b == 6 || (b >= 8 && b <= 13) || (b >= 15 && b <= 18);
        bool fight = b == 9 || b == 13 || b == 17;
        EXPECT_EQ(race_target_class[b], target ? 1 : 0);
        EXPECT_EQ(is_fight_class[b], fight ? 1 : 0);
    }
}

// What one list must be: board points or PASS, strictly ascending, v at most 50; after
// the fold one entry per point.
void expect_sound(cell_list& l, const char* what)
{
    SCOPED_TRACE(what);
    int last = -1;
    for (uint16_t m : ab::list_values(l)) {
        int p = pct_point(m);
        EXPECT_TRUE((p >= 0 && p < num_points) || p == PASS) << p;
        EXPECT_LE(pct_v(m), PCT_V_NONE);
        EXPECT_GT(static_cast<int>(m), last);
        last = m;
    }
    movelist_merge_min(l);
    std::vector<int> seen;
    for (uint16_t m : ab::list_values(l))
        seen.push_back(pct_point(m));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

// The stop rules of the emission as the recorded scores show them: best first, every
// score but the last above 0, and from the sixth move on within the level's window.
void expect_emission_rules()
{
    EXPECT_LE(semeai_emit_count, SEMEAI_HELD);
    int window = semeai_window_by_level[play_level];
    for (int i = 1; i < semeai_emit_count; i++) {
        EXPECT_LE(semeai_emit_score[i], semeai_emit_score[i - 1]);
        EXPECT_GT(semeai_emit_score[i - 1], 0);
        if (i >= 5) {
            EXPECT_GE(semeai_emit_score[i], semeai_emit_score[0] - window);
        }
    }
}

// Runs f, which returns a new list, and checks the list and that the board and the
// cells in use (less the list's) are as they were.
template <class F>
void checked(const char* what, F f)
{
    ab::snapshot before;
    std::vector<uint16_t> eyes_free = ab::list_values(eye_free);
    int cells = ab::snapshot::cells_in_use();
    int moves = move_count;
    cell_list l = f();
    EXPECT_EQ(move_count, moves) << what;
    EXPECT_EQ(ab::snapshot::cells_in_use() - list_length(l), cells) << what;
    expect_sound(l, what);
    list_free(l);
    // The capture value borrows an eye record and gives it back to the front of
    // eye_free in a new cell: the same numbers, perhaps another head cell.
    ab::snapshot after;
    EXPECT_EQ(ab::list_values(eye_free), eyes_free) << what;
    after.free_lists[1] = before.free_lists[1];
    EXPECT_EQ(after.diff(before), "") << what;
}

// Seeded random games from 7x7 to 19x19 under the full analysis: the targets, the race
// lists of every neighbour against every weak army and of no side, and the kill lists.
TEST_F(FightMovesTest, RandomGamesGiveSoundListsAndLeaveThePositionAlone)
{
    struct game {
        int size;
        int moves;
        unsigned seed;
        int level;
    };
    const game games[] = {{7, 24, 1, 0}, {9, 40, 2, 4}, {9, 60, 3, 0}, {13, 90, 4, 5}, {19, 150, 5, 4}};
    int pairs = 0;
    for (const game& g : games) {
        SCOPED_TRACE(g.size);
        std::mt19937 rng(g.seed);
        use(g.level);
        new_game(g.size, 325, 1, 1000);
        int color = BLACK;
        for (int i = 0; i < g.moves; i++) {
            run_eval_passes(0);
            if (ab::random_stone(rng, color))
                color = 1 - color;
        }
        run_eval_passes(0);
        for (int a = 0; a < NOARMY; a++)
            if (army_strings[a] != EOL && army_nbrs[a] == EOL)
                army_find_nbrs(a);
        for (int a = 0; a < NOARMY; a++) {
            int t = army_first_string(a);
            if (t == NOSTRING || !string_active[t] || string_aliveness[t] < 8 || string_aliveness[t] > 18)
                continue;
            checked("weak neighbours", [&] {
                cell_list w = weak_neighbour_armies(a);
                for (uint16_t s : ab::list_values(w))
                    EXPECT_EQ(s, army_first_string(string_army[s]));
                return w;
            });
            for (uint16_t k = army_nbrs[a]; k != EOL; k = list_next[k]) {
                int s = army_first_string(list_value[k]);
                if (s == NOSTRING)
                    continue;
                pairs++;
                checked("fight", [&] {
                    cell_list l = fight_moves(s, t);
                    EXPECT_LE(semeai_emit_count, list_length(l));
                    if (string_threat[t] == 0) {
                        EXPECT_EQ(semeai_emit_count, list_length(l));
                    }
                    expect_emission_rules();
                    return l;
                });
            }
            checked("no side", [&] {
                cell_list l = fight_moves(NOSTRING, t);
                if (string_threat[t] == 0) {
                    // No tactical list: every entry is a race move, v within 1..49.
                    for (uint16_t m : ab::list_values(l)) {
                        EXPECT_GE(pct_v(m), 1);
                        EXPECT_LE(pct_v(m), PCT_V_NONE - 1);
                    }
                    EXPECT_EQ(semeai_emit_count, list_length(l));
                }
                expect_emission_rules();
                return l;
            });
            checked("kill", [&] { return killsem_moves(t); });
        }
    }
    EXPECT_GT(pairs, 20);
}

} // namespace
