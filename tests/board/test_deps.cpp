// Dependency registration and the dirty pass: what a changed point marks, locally and
// in full mode, and what waits in dirty_list for the next pass.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "board/board.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using values = ab::snapshot::values;

constexpr uint16_t conn_id(int c)
{
    return static_cast<uint16_t>(RESULT_CONN_BASE + c);
}

constexpr uint16_t eye_id(int e)
{
    return static_cast<uint16_t>(RESULT_EYE_BASE + e);
}

class DepsTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(9, 325, 1, 1000); }

    static void set_changed(std::initializer_list<int> points)
    {
        changed_count = 0;
        for (int p : points)
            changed_points[changed_count++] = static_cast<int16_t>(p);
    }

    static int point(int x, int y) { return y * board_size + x; }
};

TEST_F(DepsTest, RegistrationAtThePointAndTheAdjacentStringsAnchors)
{
    const char* diagram = R"(
        . . . . . . . . .
        . X X a O . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(diagram), 0);
    int a = ab::marked(diagram, 'a');
    int cells = list_cells_in_use();

    add_dependency(a, NOSTRING);
    EXPECT_EQ(point_deps[a], EOL);
    EXPECT_EQ(list_cells_in_use(), cells);

    // The anchor of a string is its first stone's point: the last one played here.
    int black_anchor = move_point[string_first_stone[point_string[point(1, 1)]]];
    int white_anchor = move_point[string_first_stone[point_string[point(4, 1)]]];
    EXPECT_EQ(black_anchor, point(2, 1));
    EXPECT_EQ(white_anchor, point(4, 2));
    for (int twice = 0; twice < 2; twice++)
        add_dependency(a, conn_id(7));
    EXPECT_EQ(ab::snapshot::list(point_deps[a]), values{conn_id(7)});
    EXPECT_EQ(ab::snapshot::list(point_deps[black_anchor]), values{conn_id(7)});
    EXPECT_EQ(ab::snapshot::list(point_deps[white_anchor]), values{conn_id(7)});
    EXPECT_EQ(ab::snapshot::list(result_points[conn_id(7)]),
              (values{static_cast<uint16_t>(white_anchor), static_cast<uint16_t>(black_anchor),
                      static_cast<uint16_t>(a)}));

    add_dependency(a, 3);
    EXPECT_EQ(ab::snapshot::list(point_deps[a]), (values{3, conn_id(7)}));

    drop_dependencies(conn_id(7));
    drop_dependencies(3);
    EXPECT_EQ(point_deps[a], EOL);
    EXPECT_EQ(point_deps[black_anchor], EOL);
    EXPECT_EQ(result_points[conn_id(7)], EOL);
    EXPECT_EQ(list_cells_in_use(), cells);

    // A pass registers nothing.
    move_point[move_count] = PASS;
    add_move_dependency(move_count, conn_id(1));
    EXPECT_EQ(list_cells_in_use(), cells);
}

// Ids registered in turn at one point, some of them sharing what add_dependency
// remembers of a point, each dropped and registered again: every registration asked
// after a drop is made again, and none is made twice.
TEST_F(DepsTest, RegistrationsInTurnAndAfterADrop)
{
    const int p = point(4, 4);
    const uint16_t ids[] = {3, 7, 11, conn_id(3), eye_id(3), 8};
    for (int round = 0; round < 3; round++)
        for (uint16_t id : ids)
            add_point_dependency(p, id);
    values all = {3, 7, 8, 11, conn_id(3), eye_id(3)};
    EXPECT_EQ(ab::snapshot::list(point_deps[p]), all);
    for (uint16_t id : ids) {
        SCOPED_TRACE(testing::Message() << "id " << id);
        EXPECT_EQ(ab::snapshot::list(result_points[id]), values{static_cast<uint16_t>(p)});
        drop_dependencies(id);
        EXPECT_EQ(result_points[id], EOL);
        EXPECT_FALSE(list_contains_sorted(id, point_deps[p]));
        add_point_dependency(p, id);
        add_point_dependency(p, ids[0]);
        EXPECT_TRUE(list_contains_sorted(id, point_deps[p]));
        EXPECT_EQ(ab::snapshot::list(result_points[id]), values{static_cast<uint16_t>(p)});
    }
    EXPECT_EQ(ab::snapshot::list(point_deps[p]), all);
}

// 1 when cell c is on list head and holds a value below limit.
bool holds_below(cell_list head, uint16_t c, uint16_t limit)
{
    for (uint16_t k = head; k != EOL; k = list_next[k])
        if (k == c)
            return list_value[k] < limit;
    return false;
}

// Random registrations and drops of strings', connections' and eye records' ids at a
// few points: every list holds the ids registered there, in order, and the cells the
// walks for connections and eye records start from are cells of the list below the
// id's range. They are known at most steps, so the walks start there.
TEST_F(DepsTest, WalksFromKnownCellsFindThePlacesOfAWalkFromTheHead)
{
    const int points[] = {point(2, 2), point(2, 3), point(6, 6)};
    std::vector<uint16_t> ids;
    for (int i = 0; i < 12; i++) {
        ids.push_back(static_cast<uint16_t>(3 * i + 1));
        ids.push_back(conn_id(2 * i));
        ids.push_back(eye_id(i + 1));
    }
    std::map<uint16_t, std::set<int>> model;
    std::mt19937 rng(7);
    int known = 0;
    for (int step = 0; step < 4000; step++) {
        uint16_t id = ids[rng() % ids.size()];
        if (rng() % 4 == 0) {
            drop_dependencies(id);
            model.erase(id);
        } else {
            int p = points[rng() % 3];
            add_point_dependency(p, id);
            model[id].insert(p);
        }
        for (int p : points) {
            values want;
            for (const auto& [v, at] : model)
                if (at.count(p))
                    want.push_back(v);
            ASSERT_EQ(ab::snapshot::list(point_deps[p]), want) << "step " << step;
            uint16_t eye_from = dep_eye_from[static_cast<size_t>(p)];
            uint16_t conn_from = dep_conn_from[static_cast<size_t>(p)];
            ASSERT_TRUE(eye_from == EOL || holds_below(point_deps[p], eye_from, RESULT_EYE_BASE));
            ASSERT_TRUE(conn_from == EOL || holds_below(point_deps[p], conn_from, RESULT_CONN_BASE));
            known += eye_from != EOL;
        }
    }
    EXPECT_GT(known, 3 * 4000 / 2);
}

TEST_F(DepsTest, FullModeFromTwentyOneChangedPoints)
{
    // A connection registered in the far corner; the changes are all at point 0.
    int far = point(8, 8);
    add_dependency(far, conn_id(5));
    point_shape[point(8, 0)] = 5;

    changed_count = 0;
    for (int i = 0; i < DIRTY_LOCAL_LIMIT; i++)
        changed_points[changed_count++] = 0;
    pass_dirty(0);
    EXPECT_EQ(conn_dirty_list, EOL);
    EXPECT_EQ(eye_dirty_points, EOL);

    list_free(dirty_list);
    changed_points[changed_count++] = 0;
    pass_dirty(0);
    EXPECT_EQ(ab::snapshot::list(conn_dirty_list), values{5});
    EXPECT_EQ(ab::snapshot::list(eye_dirty_points), values{static_cast<uint16_t>(point(8, 0))});

    list_free(conn_dirty_list);
    list_free(eye_dirty_points);
    list_free(dirty_list);
    set_changed({});
    pass_dirty(DIRTY_FULL);
    EXPECT_EQ(ab::snapshot::list(conn_dirty_list), values{5});
}

TEST_F(DepsTest, FullModeQueuesSecureEdgePoints)
{
    int secure = point(0, 4);
    int untouched = point(0, 5);
    int weak = point(0, 6);
    for (int p : {secure, untouched, weak})
        point_shape[p] = 2;
    edge_count[secure] = 1;
    edge_count[weak] = 1;
    edge_flags[weak] = 1;
    edge_count[point(0, 7)] = 1; // open points are not queued
    pass_dirty(DIRTY_FULL);
    EXPECT_EQ(ab::snapshot::list(eye_dirty_points), values{static_cast<uint16_t>(secure)});
}

TEST_F(DepsTest, QueuedResultsComeBackAtTheNextPass)
{
    int x = point(4, 4);
    add_dependency(x, conn_id(9));
    set_changed({x});
    pass_dirty(0);
    EXPECT_EQ(ab::snapshot::list(conn_dirty_list), values{9});
    EXPECT_EQ(ab::snapshot::list(dirty_list), values{conn_id(9)});

    // Nothing changed since, but the result is marked again; without links it is not
    // queued for the connections pass.
    list_free(conn_dirty_list);
    set_changed({});
    pass_dirty(0);
    EXPECT_EQ(conn_dirty_list, EOL);
    EXPECT_EQ(dirty_list, EOL);

    set_changed({x});
    pass_dirty(0);
    list_free(conn_dirty_list);
    conn_count_a[9] = 1;
    set_changed({});
    pass_dirty(0);
    EXPECT_EQ(ab::snapshot::list(conn_dirty_list), values{9});
}

// The connections registered at a point join those queued already at their places,
// past string and eye ids registered between them; one already queued is not repeated.
TEST_F(DepsTest, MarkedConnectionsMergeIntoTheQueuedOnes)
{
    int x = point(4, 4);
    for (uint16_t id : {conn_id(12), uint16_t{5}, conn_id(3), eye_id(2), conn_id(7), conn_id(40)})
        add_dependency(x, id);
    for (uint16_t c : {1, 5, 7, 20})
        list_insert_sorted(c, conn_dirty_list);
    mark_string_changed(x);
    EXPECT_EQ(ab::snapshot::list(conn_dirty_list), (values{1, 3, 5, 7, 12, 20, 40}));
    EXPECT_NE(string_aliveness[5] & REEVAL_BIT, 0);
    list_free(conn_dirty_list);
}

TEST_F(DepsTest, EyeRecordsQueueTheirFirstPoint)
{
    int x = point(4, 4);
    point_eye[x] = 3;
    list_insert_sorted(static_cast<uint16_t>(x), eye_points[3]);

    // A point listed three times is processed once.
    set_changed({x, x, x});
    pass_dirty(0);
    EXPECT_EQ(ab::snapshot::list(eye_dirty_points), values{static_cast<uint16_t>(x)});

    // A record without points queues nothing.
    list_free(eye_dirty_points);
    list_free(eye_points[3]);
    add_dependency(x, eye_id(3));
    set_changed({x});
    pass_dirty(0);
    EXPECT_EQ(eye_dirty_points, EOL);
}

TEST_F(DepsTest, LocalWalkReachesThreeStepsAlongEmptyPoints)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . O .
        . a . x . . b . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .)";
    ASSERT_EQ(ab::setup(diagram), 0);
    int x = ab::marked(diagram, 'x');
    add_dependency(ab::marked(diagram, 'a'), conn_id(1)); // two steps
    add_dependency(ab::marked(diagram, 'b'), conn_id(2)); // three steps
    add_dependency(point(3, 8), conn_id(3));               // four steps
    add_dependency(point(7, 4), conn_id(4));               // four steps
    uint16_t white = point_string[point(7, 3)];           // five steps
    uint16_t black = point_string[point(1, 8)];           // six steps
    string_aliveness[white] = 0;
    string_aliveness[black] = 0;
    set_changed({x});
    pass_dirty(0);
    EXPECT_EQ(ab::snapshot::list(conn_dirty_list), (values{1, 2}));
    EXPECT_EQ(string_aliveness[white], 0);
    EXPECT_EQ(string_aliveness[black], 0);

    // Move the change next to the white stone: it is met and marked.
    list_free(conn_dirty_list);
    list_free(dirty_list);
    set_changed({point(6, 4)});
    pass_dirty(0);
    EXPECT_EQ(string_aliveness[white], REEVAL_BIT);
    EXPECT_EQ(string_aliveness[black], 0);
}

TEST_F(DepsTest, ChangedStoneMarksItsStringAndItsShortEnemies)
{
    const char* diagram = R"(
        . . . . . . . . .
        . X X O . . . . .
        . O O X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(diagram), 0);
    for (uint16_t s = 0; s < string_count; s++)
        string_aliveness[s] = 0;
    uint16_t black = point_string[point(1, 1)];
    uint16_t lone_black = point_string[point(3, 2)];
    uint16_t white = point_string[point(1, 2)];
    // An eye record registered on one stone of the string is queued with it.
    int e = 4;
    list_insert_sorted(static_cast<uint16_t>(point(0, 0)), eye_points[e]);
    add_dependency(point(1, 1), eye_id(e));
    // The string's own result, registered at its anchor.
    add_dependency(point(1, 1), black);

    set_changed({point(2, 1)});
    pass_dirty(0);
    EXPECT_TRUE(string_aliveness[black] & REEVAL_BIT);
    EXPECT_TRUE(string_aliveness[white] & REEVAL_BIT);
    EXPECT_TRUE(string_aliveness[lone_black] & REEVAL_BIT);
    values eyes = ab::snapshot::list(eye_dirty_points);
    EXPECT_FALSE(eyes.empty());
    for (uint16_t p : eyes)
        EXPECT_EQ(p, point(0, 0));
}

} // namespace
