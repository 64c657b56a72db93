// Reasons for own weak armies on small evaluated 9x9 diagrams whose classes, values,
// eye moves, life sources and run lists are set by hand: the class gates, the score
// gates and the source quality of reason 153, the ko point, saving moves (the lone
// stone valued 35, an escape, a refused trial), the eye-making moves of an unsettled
// army and the reserve-0 army, the running gates and the dame count at the ko point.
// After every generator the board, move_count, ko point, board_hash and list pool are
// as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

// Black D6 in atari (saved at D5) among white stones, a lone black stone G4.
constexpr const char* ATARI = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . O . . . . .
    . . O X O . . . .
    . . . . . . . . .
    . . . . . . X . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black A7 in atari: it is saved at B7 (joining C7 and B6) or by capturing A6 at A5.
constexpr const char* CORNER_ATARI = R"(
    . O X . . . . . .
    O O X . . . . . .
    X . X . . . . . .
    O X . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black A8 alone in atari; its liberty A9 is closed by the edges and black B9. It is
// saved by capturing white B8 at C8 or white A7 at A6.
constexpr const char* CLOSED_LIBERTY = R"(
    . X O . . . . . .
    X O . . . . . . .
    O X . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

class OwnGroupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ko_point = NOSQUARE;
        winning_state = 2;
    }
    // The diagram evaluated at level 5 and layer 0 set up.
    static void position(const char* diagram)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        play_level = 5;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
        init_move_reasons(0, 0);
        eval_run_count = 0;
    }
    static int army_on(const char* v)
    {
        return string_army[point_string[ab::vertex_point(v)]];
    }
    static int first_string(int a)
    {
        return army_first_string(a);
    }
    // Every string of army a given class cls and threat, and save value.
    static void set_army(int a, int cls, int threat, int save)
    {
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
            string_aliveness[list_value[c]] = static_cast<uint8_t>(cls);
            string_threat[list_value[c]] = static_cast<uint8_t>(threat);
            string_save_value[list_value[c]] = save;
        }
    }
    // Every string of colour given class cls (no threat).
    static void set_color(int color, int cls)
    {
        for (int s = 0; s < string_count; s++)
            if (string_active[s] && string_color[s] == color) {
                string_aliveness[s] = static_cast<uint8_t>(cls);
                string_threat[s] = 0;
            }
    }
    // The army's life sources replaced by eye-point sources at the given points (or
    // any kind), none of its eye moves, and no running reasons.
    struct source {
        int kind;
        const char* target; // a vertex
        int lo;
        int hi;
    };
    static void set_sources(int a, const std::vector<source>& sources)
    {
        list_free(army_life_sources[a]);
        for (auto it = sources.rbegin(); it != sources.rend(); ++it)
            ASSERT_NE(add_life_source(a, it->kind, ab::vertex_point(it->target), it->lo, it->hi), 0);
    }
    static void no_eye_moves(int a)
    {
        army_best_make_point[a] = army_second_make_point[a] = army_make_after_break_point[a] = NOSQUARE;
        army_best_make[a] = army_second_make[a] = army_make_after_break[a] = 0;
    }
    static std::set<int> codes()
    {
        std::set<int> out;
        for (int i = 0; i < reason_count; i++)
            out.insert(reason_records[i].code);
        return out;
    }
};

// The class picks the generator: nothing for class 1, class 0 (no cached reading) or a
// dead army; an unsettled or weak class gets reasons; a class-0 army with a cached
// save reading gets that reading's reasons only.
TEST_F(OwnGroupTest, ClassGates)
{
    struct row {
        int cls;
        bool some;
    };
    for (const row& r : {row{1, false}, row{0, false}, row{20, false}, row{32 + 9, false}, row{9, true}, row{17, true}}) {
        SCOPED_TRACE(r.cls);
        position(ATARI);
        set_color(BLACK, r.cls);
        set_color(WHITE, 3);
        found f;
        own_weak_group_reasons(0, BLACK, 0);
        f.expect_same();
        EXPECT_EQ(reason_count != 0, r.some) << testing::PrintToString(reasons());
    }

    position(ATARI);
    set_color(BLACK, 0);
    set_color(WHITE, 3);
    const int k = first_string(army_on("G4"));
    uint16_t root = ld_new_root();
    ASSERT_NE(root, NONODE);
    ld_set_result(root, 90, LD_SUCCESS);
    uint16_t child = ld_add_child(root, ab::vertex_point("G5"), 90);
    ASSERT_NE(child, NONODE);
    ld_set_result(child, 90, LD_SUCCESS);
    life_cache_store(ld_key_of(static_cast<uint16_t>(k)), LD_SAVE, BLACK, root);
    string_save_value[k] = 400;
    found f;
    own_weak_group_reasons(0, BLACK, 0);
    f.expect_same();
    EXPECT_NE(reason_count, 0);
    for (int code : codes())
        EXPECT_GE(code, REASON_KILL_UNKNOWN) << code;
    life_cache_reset();
}

// Reason 153 by the score, the sources' qualities (at least 4, an eye value read
// within its table for a running source whatever its amount) and the ko point.
TEST_F(OwnGroupTest, StrengthenScoreGatesAndQuality)
{
    struct row {
        const char* name;
        int score;
        int save;
        std::vector<source> sources;
        const char* ko; // or null
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"below -20", -21, 1000, {{SOURCE_EYE_POINT, "E5", 8, 8}}, nullptr, {}},
        {"at 1500 unscaled", 1500, 1000, {{SOURCE_EYE_POINT, "E5", 8, 8}}, nullptr, {"153@E5=1000"}},
        {"at 0 half", 0, 1000, {{SOURCE_EYE_POINT, "E5", 8, 8}}, nullptr, {"153@E5=500"}},
        // 3999 x 9001 / 5000 is 7198.9998; in single precision the product rounds up.
        {"single precision", 1499, 9001, {{SOURCE_EYE_POINT, "E5", 8, 8}}, nullptr, {"153@E5=7199"}},
        {"two sources", 1500, 1000, {{SOURCE_EYE_POINT, "E5", 8, 8}, {SOURCE_EYE_POINT, "F5", 4, 4}}, nullptr,
         {"153@E5=1000", "153@F5=500"}},
        {"weak source counts as 4", 1500, 1000, {{SOURCE_EYE_POINT, "E5", 2, 2}}, nullptr, {"153@E5=1000"}},
        {"mean quality", 1500, 1000, {{SOURCE_EYE_POINT, "E5", 8, 16}}, nullptr, {"153@E5=1000"}},
        {"the ko point", 1500, 1000, {{SOURCE_EYE_POINT, "E5", 8, 8}, {SOURCE_EYE_POINT, "F5", 4, 4}}, "E5",
         {"153@F5=500"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(ATARI);
        const int a = army_on("G4");
        set_color(WHITE, 3);
        set_army(a, 5, 0, r.save);
        set_sources(a, r.sources);
        army_run_value[a] = 16;
        if (r.ko != nullptr)
            ko_point = static_cast<int16_t>(ab::vertex_point(r.ko));
        found f;
        strengthen_army_reasons(a, BLACK, r.score, 0);
        f.expect_same();
        EXPECT_EQ(reasons({153}), r.expected);
    }

    // A running source's amount of 255 reads the last eye value (26): E5's share of the
    // largest quality.
    position(ATARI);
    const int a = army_on("G4");
    set_army(a, 5, 0, 1000);
    set_sources(a, {{SOURCE_EYE_POINT, "E5", 8, 8}, {SOURCE_RUN_POINT, "H4", 255, 255}});
    army_run_value[a] = 16;
    found f;
    strengthen_army_reasons(a, BLACK, 1500, 0);
    f.expect_same();
    std::vector<std::string> got = reasons({153});
    EXPECT_NE(std::find(got.begin(), got.end(), "153@E5=307"), got.end()) << testing::PrintToString(got);
}

// Saving moves: an escape at the save point, the lone stone on a closed liberty valued
// 35, and candidates whose trial moves are refused listing nothing.
TEST_F(OwnGroupTest, SaveMoves)
{
    position(ATARI);
    int a = army_on("D6");
    set_army(a, 17, 1, 300);
    no_eye_moves(a);
    found f;
    army_save_move_reasons(a, BLACK);
    f.expect_same();
    EXPECT_EQ(reasons({58}), std::vector<std::string>{"58@D5=300"});

    position(CLOSED_LIBERTY);
    a = army_on("A8");
    ASSERT_EQ(army_size[a], 1);
    ASSERT_EQ(point_shape[ab::vertex_point("A9")], 8);
    set_army(a, 17, 1, 300);
    no_eye_moves(a);
    army_save_move_reasons(a, BLACK);
    EXPECT_FALSE(reasons({58}).empty());
    for (const std::string& s : reasons({58}))
        EXPECT_EQ(s.substr(s.find('=')), "=35") << s;

    // A7's defences are B7 and A5; both escape when played.
    position(CORNER_ATARI);
    a = army_on("A7");
    const int t = first_string(a);
    set_army(a, 17, 1, 300);
    no_eye_moves(a);
    string_save_point[t] = NOSQUARE;
    army_save_move_reasons(a, BLACK);
    EXPECT_EQ(reasons({58}), (std::vector<std::string>{"58@A5=300", "58@B7=300"}));

    // With the string ids all but used up both moves are refused: neither is a save.
    position(CORNER_ATARI);
    a = army_on("A7");
    set_army(a, 17, 1, 300);
    no_eye_moves(a);
    string_save_point[first_string(a)] = NOSQUARE;
    const uint16_t strings = string_count;
    string_count = READ_STRING_LIMIT - 1;
    found g;
    army_save_move_reasons(a, BLACK);
    g.expect_same();
    string_count = strings;
    EXPECT_EQ(reasons({58, 59}), std::vector<std::string>{});
}

// An unsettled army: reason 174 at the three eye-making points in order (a point
// listed once), and a threatened one whose reserve is 0 gets only its saving reasons.
TEST_F(OwnGroupTest, UnsettledEyeMoves)
{
    position(ATARI);
    int a = army_on("G4");
    set_color(WHITE, 3);
    set_army(a, 9, 0, 400);
    set_sources(a, {});
    army_run_value[a] = 16;
    army_eye_total[a] = 4;
    army_best_make_point[a] = static_cast<int16_t>(ab::vertex_point("E5"));
    army_best_make[a] = 8;
    army_second_make_point[a] = static_cast<int16_t>(ab::vertex_point("F5"));
    army_second_make[a] = 4;
    army_make_after_break_point[a] = static_cast<int16_t>(ab::vertex_point("E5"));
    army_make_after_break[a] = 12;
    found f;
    unsettled_army_reasons(a, BLACK, 0);
    f.expect_same();
    // (400 / 4) x 12 / 4 and (400 / 4) x 8 / 4.
    EXPECT_EQ(reasons({174}), (std::vector<std::string>{"174@E5=300", "174@F5=200"}));

    for (int reserve : {0, 5}) {
        SCOPED_TRACE(reserve);
        position(ATARI);
        a = army_on("D6");
        set_army(a, 9, 1, 300);
        army_extra_eyes[a] = static_cast<int16_t>(reserve);
        found g;
        unsettled_army_reasons(a, BLACK, 0);
        g.expect_same();
        std::set<int> got = codes();
        EXPECT_EQ(got.count(58), 1u);
        got.erase(58);
        got.erase(59);
        got.erase(67);
        EXPECT_EQ(got.empty(), reserve == 0) << testing::PrintToString(reasons());
    }
}

// The blocking point A5 of the black stone A4 faces B5; the point beyond A5 from B5
// lies off the board, not at J6 on the row above, so White's J6 makes no block.
TEST_F(OwnGroupTest, BlockingPointAtTheEdge)
{
    position(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O . . . . . . . O
        . . . . . . . . .
        X . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    const int a = army_on("A4");
    set_color(WHITE, 3);
    set_army(a, 9, 0, 400);
    set_sources(a, {});
    no_eye_moves(a);
    army_run_value[a] = 16;
    found f;
    unsettled_army_reasons(a, BLACK, 0);
    f.expect_same();
    for (const std::string& r : reasons({125}))
        EXPECT_EQ(r.find("@A5"), std::string::npos) << r;
}

// The running gates: nothing for a running value of 16 or an army of exactly 2
// liberties; no value of its own for a threatened army or a lone stone of fewer than 4
// liberties; the category bonus on top.
TEST_F(OwnGroupTest, RunGates)
{
    struct row {
        const char* name;
        int run;
        int libs;
        int threat;
        int category;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"runs", 3, 4, 0, 12, {"99@E5=200"}},
        {"category 11", 3, 4, 0, 11, {"99@E5=200"}},
        {"category 7 gives nothing", 3, 4, 0, 7, {}},
        {"running value 16", 16, 4, 0, 12, {}},
        {"two liberties", 3, 2, 0, 12, {}},
        {"threatened", 3, 4, 1, 12, {"99@E5=0"}},
        {"lone stone, 3 liberties", 3, 3, 0, 12, {"99@E5=0"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(ATARI);
        const int a = army_on("G4");
        set_army(a, 17, r.threat, 0);
        for (cell_list& l : army_run_lists[a])
            list_free(l);
        list_insert_sorted(static_cast<uint16_t>(ab::vertex_point("E5")), army_run_lists[a][r.category]);
        army_run_value[a] = static_cast<int16_t>(r.run);
        army_libcount[a] = static_cast<int16_t>(r.libs);
        cell_list used = EOL;
        found f;
        army_run_reasons(a, used, 0, 200);
        f.expect_same();
        EXPECT_EQ(used, EOL);
        EXPECT_EQ(reasons(), r.expected);
    }

    // A weak army runs through its run lists with its save value, and its make-life
    // moves get reason 17.
    position(ATARI);
    const int a = army_on("G4");
    set_color(WHITE, 3);
    set_army(a, 17, 0, 200);
    for (cell_list& l : army_run_lists[a])
        list_free(l);
    list_insert_sorted(static_cast<uint16_t>(ab::vertex_point("E5")), army_run_lists[a][12]);
    army_run_value[a] = 3;
    found f;
    weak_army_reasons(a, 0, BLACK);
    f.expect_same();
    EXPECT_EQ(reasons({99}), std::vector<std::string>{"99@E5=200"});
    EXPECT_EQ(codes().count(17), 1u);
}

// The dame liberties of a dead white stone: each liberty counts, the ko point too,
// though it gets no reason.
TEST_F(OwnGroupTest, DameCountsAtTheKoPoint)
{
    position(ATARI);
    set_color(WHITE, 3);
    set_color(BLACK, 3);
    string_aliveness[point_string[ab::vertex_point("D7")]] = 20;
    ko_point = static_cast<int16_t>(ab::vertex_point("C7"));
    found f;
    EXPECT_EQ(dame_liberty_reasons(BLACK), 3);
    f.expect_same();
    EXPECT_EQ(reasons(), (std::vector<std::string>{"118@D8=0", "118@E7=0"}));
}

} // namespace
