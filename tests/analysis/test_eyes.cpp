// Eye records and the eye pass: which evaluator the dispatch hands each shape to and
// which points it gives it, linking a record (points taken from older records, vital
// points rebuilt), the re-examine order, the corner records, a pass without free ids,
// and seeded random games with take-backs checking the links between the records and
// the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/game_path.h"
#include "support/ascii_board.h"
#include "eye_fixture.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using namespace eye_fixture;

using Eyes = EyeTest;

// Every string of colour joins the army of the first one.
void one_army(int color)
{
    // NOARMY doubles as the mark for no string of the colour found yet, so with no active string
    // of that colour the loop changes nothing.
    int army = NOARMY;
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && string_color[s] == color) {
            // The first active string in index order keeps its own army and lends it to the later
            // ones. Only string_army is written here; figures kept per army are not recomputed.
            if (army == NOARMY)
                army = string_army[s];
            string_army[s] = static_cast<uint16_t>(army);
        }
}

// Takes the front id off eye_free without looking for an empty list, so the caller needs a free id
// to be there. The caller then owns the id and has to hand it back through free_eye_record or
// delete_eye_record.
int take_record()
{
    return list_pop_front(eye_free);
}

// Copies the recorded evaluator names out as strings, in call order, so that a test can compare
// them by content and not by pointer.
std::vector<std::string> call_names(const game_call_trace& t)
{
    std::vector<std::string> out;
    // The count may run past what the array can hold, so the loop stops at CAPACITY and the calls
    // beyond it are left out.
    for (int i = 0; i < std::min(t.count, game_call_trace::CAPACITY); i++)
        out.push_back(t.calls[i].name);
    return out;
}

// ---- Dispatch --------------------------------------------------------------------------

// Empty start points, owner Black, on 13x13 boards with every shape at least five
// lines from the edge. p starts the record; the evaluator must be called with the
// points marked a and b (b '=' for Black, the owner, as the second argument).
struct dispatch_case {
    // Shown through SCOPED_TRACE, so a failure inside the loop names its shape.
    const char* name;
    const char* board;
    // Compared with the name of the first recorded call only; later calls in the trace are not
    // looked at.
    const char* evaluator;
    // Diagram letter of the point expected as the first argument. It need not be p: in the last
    // case the dead end q comes first and the start point p second.
    char a;
    char b;
};

const dispatch_case dispatch_cases[] = {
    {"no empty neighbour: single point", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . X . . . . . .
        . . . . . X p X . . . . .
        . . . . . . X . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     "eval_single_point_eye", 'p', '='},
    {"each the other's only empty neighbour: two points", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . X X . . . . .
        . . . . . X p q X . . . .
        . . . . . . X X . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     "eval_two_point_eye", 'p', 'q'},
    {"one empty neighbour opening further: a dead end", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . X . . . . . .
        . . . . . X p X . . . . .
        . . . . . . q . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     "eval_dead_end_eye", 'p', 'q'},
    {"three empty neighbours, one a dead end: the dead end is valued from p", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . X . . . . . .
        . . . . . X q X . . . . .
        . . . . . . p X . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     "eval_dead_end_eye", 'q', 'p'},
};

// Each shape gets a fresh board and a fresh record, is sent through eval_eye with tracing on, and
// is judged by the first call in the trace and that call's first two arguments.
TEST_F(Eyes, DispatchHandsEachShapeToItsEvaluator)
{
    for (const dispatch_case& c : dispatch_cases) {
        SCOPED_TRACE(c.name);
        setup_shapes(c.board);
        int p = ab::marked(c.board, 'p');
        int a = ab::marked(c.board, c.a);
        // The single-point evaluator takes the owner's colour as its second argument where the
        // others take a point, so '=' becomes BLACK and any other letter is looked up in the
        // diagram.
        int b = c.b == '=' ? BLACK : ab::marked(c.board, c.b);
        int e = take_record();
        game_call_trace trace;
        eval_trace = &trace;
        // The third argument is the record's result number, RESULT_EYE_BASE plus its id. The same
        // sum indexes result_points and is the value found in point_deps.
        eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
        // eval_trace is a global pointer to a local object. It is cleared before the first ASSERT,
        // which returns from the test on failure and would otherwise leave the pointer dangling.
        eval_trace = nullptr;
        // Guards the index 0 used below: with no recorded call, call_names returns an empty
        // vector.
        ASSERT_GT(trace.count, 0);
        EXPECT_EQ(call_names(trace)[0], c.evaluator);
        EXPECT_EQ(trace.calls[0].args[0], a);
        EXPECT_EQ(trace.calls[0].args[1], b);
        EXPECT_EQ(eye_color[e], BLACK);
        // A stand-in values nothing, so the pass would give the record back; a built
        // evaluator gives the record its type and points.
        EXPECT_EQ(eye_type[e] == EYE_NEW, eye_points[e] == EOL);
        free_eye_record(e);
    }
}

// The pass values a point it has just found a candidate without asking again: the
// record, its registrations and the node count come out as eval_eye's.
TEST_F(Eyes, CandidateValuedWithoutTheTestAgain)
{
    // Everything the two ways of valuing must agree on, copied into plain values so that it
    // outlives the record.
    struct valued {
        int type, min, val, max, pot, flag, steps;
        std::vector<uint16_t> points, vitals, registered;
        // The defaulted comparison covers every member, the three lists included, so a field added
        // to the struct is compared without further work.
        bool operator==(const valued&) const = default;
    };
    // Values p once in a record of its own and returns a copy of the outcome. The flag picks the
    // entry point: true goes straight to eval_eye_candidate, false goes through eval_eye and its
    // test.
    auto value = [](int p, bool known) {
        int e = take_record();
        uint16_t d = static_cast<uint16_t>(RESULT_EYE_BASE + e);
        // node_counter runs on between calls, so the cost of this one is taken as a difference.
        int before = node_counter;
        if (known)
            eval_eye_candidate(p, e, d, 1, 2);
        else
            eval_eye(p, e, d, 1, 2);
        // The lists are read out before the record is freed, because a freed record keeps no
        // points or vital points.
        valued v{eye_type[e], eye_min[e], eye_val[e], eye_max[e], eye_pot[e], eye_flag[e], node_counter - before,
                 ab::list_values(eye_points[e]), ab::list_values(eye_vital_points[e]),
                 ab::list_values(result_points[d])};
        free_eye_record(e);
        return v;
    };
    for (const dispatch_case& c : dispatch_cases) {
        SCOPED_TRACE(c.name);
        setup_shapes(c.board);
        int p = ab::marked(c.board, 'p');
        // eval_eye_candidate skips the candidate test, so its precondition is established here;
        // without it the two paths would not be comparable.
        ASSERT_NE(eye_candidate(p, point_string[p]), 0);
        valued asked = value(p, false);
        // Rules out an empty agreement: two records left at EYE_NEW would also compare equal.
        EXPECT_NE(asked.type, EYE_NEW);
        EXPECT_EQ(value(p, true), asked);
    }
}

// A 3x2 space inside one Black string: the region of every point of it, valued by size.
const char* space_board = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . X X X X X . . . .
    . . . . X r p r X . . . .
    . . . . X r r r X . . . .
    . . . . X X X X X . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

// p has three empty neighbours and each of those opens further, so neither the dead-end nor the
// two-point shape applies and the region is collected. It has 3 x 2 = 6 points, p among them.
TEST_F(Eyes, WideSpaceIsCollectedAndValuedBySize)
{
    setup_shapes(space_board);
    int p = ab::marked(space_board, 'p');
    int e = take_record();
    game_call_trace trace;
    eval_trace = &trace;
    eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    eval_trace = nullptr;
    EXPECT_EQ(call_names(trace)[0], "eval_eye_space");
    EXPECT_EQ(ab::list_values(eye_points[e]), marked_points(space_board, "pr"));
    EXPECT_EQ(eye_type[e], EYE_SPACE);
    free_eye_record(e);
}

// Calls eval_dead_stone_eye directly, past the dispatch, with the same start point and two
// different armies, so the difference in the region comes from the army argument alone.
TEST_F(Eyes, MixedArmiesStartIsItsOnePoint)
{
    setup_shapes(space_board);
    int p = ab::marked(space_board, 'p');
    int e = take_record();
    eval_dead_stone_eye(e, p, MIXED_ARMIES, BLACK, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    EXPECT_EQ(ab::list_values(eye_points[e]), values{static_cast<uint16_t>(p)});
    free_eye_record(e);
    // A real army of the wall floods the whole space.
    e = take_record();
    // Subtracting board_size moves one row up, from p at column 6, row 5 to the wall stone at
    // column 6, row 4, whose army is a real one.
    eval_dead_stone_eye(e, p, string_army[point_string[p - board_size]], BLACK, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    // Three columns by two rows: all six empty points inside the wall.
    EXPECT_EQ(list_length(eye_points[e]), 6);
    free_eye_record(e);
}

// A White stone at the centre of a Black cavity; c marks the cavity's other points.
struct captured_case {
    const char* name;
    const char* board;
    bool two_armies;        // the Black stones split in two armies
    const char* evaluator;  // what the record goes to
    // In the first case the whole 3 x 3 cavity is kept, the stone with the 8 points around it,
    // which makes 9. In the other two only the stone's own point stays, so 1.
    int region;             // points the record keeps
};

const captured_case captured_cases[] = {
    {"captured stone with empty points beyond its liberties: valued by size", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . X X X X X . . . .
        . . . . X . . . X . . . .
        . . . . X . O . X . . . .
        . . . . X . . . X . . . .
        . . . . X X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     false, "eval_eye_space", 9},
    {"captured stone and exactly its liberties: between armies, the stone alone", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . X . . . . . .
        . . . . . X . X . . . . .
        . . . . X . O . X . . . .
        . . . . . X . X . . . . .
        . . . . . . X . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     false, "eval_between_armies_eye", 1},
    {"captured stone bordered by two armies: between armies, the stone alone", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . X . . . . . .
        . . . . . X . X . . . . .
        . . . . X . O . X . . . .
        . . . . . X . X . . . . .
        . . . . . . X . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     true, "eval_between_armies_eye", 1},
};

// The diagrams supply only the stones. Army membership and the captured state are written by hand
// before eval_eye runs, so the dispatch is tested apart from the passes that would normally set
// them.
TEST_F(Eyes, CapturedStoneDispatch)
{
    for (const captured_case& c : captured_cases) {
        SCOPED_TRACE(c.name);
        setup_shapes(c.board);
        // In the diamond the black stones touch only diagonally and form separate strings, so they
        // are put in one army first; the two-army case then differs by exactly one string.
        one_army(BLACK);
        if (c.two_armies) {
            // Any number other than the top stone's army will do. If the top stone is in army 0
            // the bottom one gets 1, otherwise it gets 0.
            uint16_t other = string_army[point_string[at(6, 4)]] == 0 ? 1 : 0;
            string_army[point_string[at(6, 8)]] = other;
        }
        int p = at(6, 6);
        uint16_t s = point_string[p];
        // Set after the armies and before eval_eye, which has to see the stone as captured to
        // treat its point as part of Black's eye.
        string_aliveness[s] = CAPTURED;
        int e = take_record();
        game_call_trace trace;
        eval_trace = &trace;
        eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
        eval_trace = nullptr;
        ASSERT_GT(trace.count, 0);
        EXPECT_EQ(std::string(trace.calls[0].name), c.evaluator);
        EXPECT_EQ(list_length(eye_points[e]), c.region);
        // The stone and its string are checked as arguments only for this evaluator; the case
        // valued by size is checked by its region and colour.
        if (std::string(c.evaluator) == "eval_between_armies_eye") {
            EXPECT_EQ(trace.calls[0].args[0], p);
            EXPECT_EQ(trace.calls[0].args[1], s);
            EXPECT_EQ(eye_type[e], EYE_BETWEEN_ARMIES);
        }
        EXPECT_EQ(eye_color[e], BLACK);
        free_eye_record(e);
    }
}

// Uses the first captured diagram but leaves the stone's aliveness as the setup made it, so the
// threat is the only thing that changes between the two candidate answers.
TEST_F(Eyes, ThreatenedStoneGoesToTheCaptureEyeAndSafeOneIsNoCandidate)
{
    setup_shapes(captured_cases[0].board);
    int p = at(6, 6);
    uint16_t s = point_string[p];
    EXPECT_EQ(eye_candidate(p, s), 0);
    // Raising the threat from outside is enough to turn the answer of eye_candidate from 0 to 1 at
    // the same point.
    string_threat[s] = 1;
    EXPECT_EQ(eye_candidate(p, s), 1);
    int e = take_record();
    game_call_trace trace;
    eval_trace = &trace;
    eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    eval_trace = nullptr;
    ASSERT_GT(trace.count, 0);
    EXPECT_EQ(call_names(trace)[0], "eval_capture_eye");
    // The second argument here is the threatened string, not a point or a colour as in the
    // empty-point cases.
    EXPECT_EQ(trace.calls[0].args[1], s);
    EXPECT_EQ(eye_color[e], BLACK);
    free_eye_record(e);
}

TEST_F(Eyes, EyeSpacePointThroughCapturedStrings)
{
    // t touches one captured White string and one live one; u only the captured one.
    const char* board = R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . X X X . . . . .
        . . . . X O t O X . . . .
        . . . . X u X X . . . . .
        . . . . . X . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    setup_shapes(board);
    int t = ab::marked(board, 't');
    int u = ab::marked(board, 'u');
    // Only the left white stone is marked captured. The right one, at column 7, row 5, stays live
    // and is what bars t.
    string_aliveness[point_string[at(5, 5)]] = CAPTURED;
    EXPECT_EQ(eye_space_point(t, BLACK, NOARMY), 0);
    // The neighbours of u are the captured stone above and black stones on the other three sides,
    // so nothing live of White's touches it.
    EXPECT_EQ(eye_space_point(u, BLACK, NOARMY), 1);
    // A stone's own point can belong to the space too: the captured one does, the live one in the
    // next check does not.
    EXPECT_EQ(eye_space_point(at(5, 5), BLACK, NOARMY), 1);
    EXPECT_EQ(eye_space_point(at(7, 5), BLACK, NOARMY), 0);
    // MIXED_ARMIES matches no army, so the own strings around u exclude it.
    EXPECT_EQ(eye_space_point(u, BLACK, MIXED_ARMIES), 0);
    // A captured string of the owner's colour next to a point bars it.
    string_aliveness[point_string[at(5, 5)]] = 0;
    string_aliveness[point_string[at(4, 6)]] = CAPTURED;
    EXPECT_EQ(eye_space_point(u, BLACK, NOARMY), 0);
}

// ---- Linking records -------------------------------------------------------------------

// Gives record e the points and vital entries as if an evaluator had valued it.
int valued_record(std::initializer_list<int> points, std::initializer_list<int> vital)
{
    // Fills the record only; point_eye and point_eye_vital stay untouched until eye_link_record is
    // called. The minimum, value and maximum are not set either, as the linking tests do not read
    // them.
    int e = take_record();
    eye_type[e] = EYE_SPACE;
    eye_color[e] = BLACK;
    for (int q : points)
        list_insert_sorted(static_cast<uint16_t>(q), eye_points[e]);
    // A vital entry is a point number with optional EYE_ATTACK or EYE_DEFEND bits above it, so one
    // point can appear several times in the list under different flags.
    for (int v : vital)
        list_insert_sorted(static_cast<uint16_t>(v), eye_vital_points[e]);
    return e;
}

// Two older records are linked first, then a third that overlaps both. The checks cover both
// directions of each link, then deletion has to undo them.
TEST_F(Eyes, LinkingTakesPointsAndRebuildsVitalPoints)
{
    setup_shapes(space_board);
    int stone = at(4, 4);
    // Five of the six points of the space: p1 to p3 are its upper row from left to right, p4 and
    // p5 the first two of its lower row.
    int p1 = at(5, 5), p2 = at(6, 5), p3 = at(7, 5), p4 = at(5, 6), p5 = at(6, 6);
    int old_one = valued_record({p1, p2}, {p3});
    eye_link_record(old_one);
    // p3 is a point of this record and at the same time a vital point of the first one. The two
    // kinds of link are kept apart, so linking one does not disturb the other.
    int old_two = valued_record({p3}, {p5});
    eye_link_record(old_two);
    // The new record can only be seen to take p2 if p2 belongs to the older record beforehand.
    ASSERT_EQ(point_eye[p2], old_one);
    // The new record takes p2 from the first (which keeps p1) and the last point of the
    // second, which goes.
    int e = valued_record({p2, p3, p4},
                          {stone, p1 | EYE_ATTACK, p1 | EYE_DEFEND, p2, p2 | EYE_ATTACK, p4 | EYE_DEFEND});
    eye_link_record(e);
    EXPECT_EQ(point_eye[p1], old_one);
    EXPECT_EQ(ab::list_values(eye_points[old_one]), values{static_cast<uint16_t>(p1)});
    EXPECT_EQ(eye_type[old_two], EYE_FREE);
    EXPECT_EQ(point_eye_vital[p5], EOL) << "the deleted record's vital entry went with it";
    // Losing p2 does not cost the first record its vital point: the entry at p3 stays although p3
    // itself now belongs to the new record.
    EXPECT_EQ(ab::list_values(point_eye_vital[p3]), values{static_cast<uint16_t>(old_one)});
    for (int q : {p2, p3, p4})
        EXPECT_EQ(point_eye[q], e);
    // The stone dropped, both flags plain, plain with a flag plain, a lone flag kept.
    values expected = {static_cast<uint16_t>(p1), static_cast<uint16_t>(p2), static_cast<uint16_t>(p4 | EYE_DEFEND)};
    // Traced from the six entries given: p1 with attack and p1 with defend merge into p1, p2
    // absorbs its attack form, p4 keeps its defend flag, and the occupied point is gone.
    EXPECT_EQ(ab::list_values(eye_vital_points[e]), expected);
    // The link back from the point carries the record's id in the low bits and the same flag as
    // the vital entry.
    EXPECT_EQ(ab::list_values(point_eye_vital[p4]), values{static_cast<uint16_t>(e | EYE_DEFEND)});
    // p1 is only a vital point of the new record, not one of its points, yet a change there has to
    // reach the record, so its result number is registered at p1.
    EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(RESULT_EYE_BASE + e), point_deps[p1]));
    // Deleting unlinks everything and frees the id at the front.
    delete_eye_record(e);
    for (int q : {p2, p3, p4})
        EXPECT_EQ(point_eye[q], 0);
    EXPECT_EQ(point_eye_vital[p4], EOL);
    EXPECT_EQ(list_value[eye_free], e);
    EXPECT_FALSE(list_contains_sorted(static_cast<uint16_t>(RESULT_EYE_BASE + e), point_deps[p1]));
    // In point_eye the number 0 means no record, so record 0 has to stay empty whatever is linked
    // or deleted.
    EXPECT_EQ(eye_points[0], EOL);
    EXPECT_EQ(eye_type[0], EYE_FREE);
}

// Two linked records share the space and a single-point shape stands elsewhere. Queuing one point
// of each kind shows how mark_changed_eye_points expands the queue and in what order.
TEST_F(Eyes, ReexamineOrderRecordsThenCandidates)
{
    setup_shapes(space_board);
    int low = valued_record({at(5, 5), at(5, 6)}, {});
    eye_link_record(low);
    int high = valued_record({at(6, 5), at(7, 5), at(6, 6)}, {});
    eye_link_record(high);
    // The expected list names the higher record's points first, so the test depends on the ids
    // having been handed out in ascending order.
    ASSERT_LT(low, high);
    // A single-point eye candidate elsewhere, and a point of the low record.
    ASSERT_EQ(place_stone(at(2, 9), BLACK, 1), PLACE_LEGAL);
    ASSERT_EQ(place_stone(at(1, 10), BLACK, 1), PLACE_LEGAL);
    ASSERT_EQ(place_stone(at(3, 10), BLACK, 1), PLACE_LEGAL);
    ASSERT_EQ(place_stone(at(2, 11), BLACK, 1), PLACE_LEGAL);
    // The stones were placed one by one, outside a full evaluation, so the distance map is brought
    // up to date by hand.
    update_distance_map();
    list_free(eye_dirty_points);
    // Together with the emptied queue this discards what the setup and the four stones marked as
    // changed, leaving the two points pushed below as the only input.
    changed_count = 0;
    list_push_front(static_cast<uint16_t>(at(2, 10)), eye_dirty_points);
    list_push_front(static_cast<uint16_t>(at(5, 6)), eye_dirty_points);
    mark_changed_eye_points();
    // at(5, 6) touches the high record through its empty neighbour at(6, 6).
    values expected = {static_cast<uint16_t>(at(6, 6)), static_cast<uint16_t>(at(7, 5)),
                       static_cast<uint16_t>(at(6, 5)), static_cast<uint16_t>(at(5, 6)),
                       static_cast<uint16_t>(at(5, 5)), static_cast<uint16_t>(at(2, 10))};
    values got = ab::list_values(eye_dirty_points);
    // Candidates ascending after the records' points; the space's other empty points
    // that the dirty points reach are candidates too.
    ASSERT_GE(got.size(), expected.size());
    // On this board a point's number is row x 13 + column. The higher record gives 84, 72, 71 and
    // the lower one 83, 70: records by falling id, and points falling within each.
    EXPECT_EQ(values(got.begin(), got.begin() + 5), values(expected.begin(), expected.begin() + 5));
    values rest(got.begin() + 5, got.end());
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
    // The exact place of this candidate is left open, because the one space point in neither
    // record, at column 7, row 6, may be listed ahead of it.
    EXPECT_TRUE(std::find(rest.begin(), rest.end(), at(2, 10)) != rest.end());
    list_free(eye_dirty_points);
}

// ---- Corner records ---------------------------------------------------------------------

TEST_F(Eyes, CornerRecords)
{
    // d empty and walled by Black on its two inner sides.
    const char* open_d = R"(
        . . X . . . . . .
        . . X . . . . . .
        X X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    // d a Black stone, both sides closed.
    const char* stone_d = R"(
        . . . X . . . . .
        . X . X . . . . .
        . . X . . . . . .
        X X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    // d and a both Black stones: a is no eye point.
    const char* stone_a = R"(
        . . . . . . . . .
        X X . . . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    // The corner's surroundings match the first diagram, but point 0 itself holds a stone, and
    // that alone is enough for no record.
    const char* taken_corner = R"(
        X . X . . . . . .
        . . X . . . . . .
        X X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    struct row {
        const char* name;
        const char* board;
        // The points the record should own; an empty list means that no record is expected at all.
        values points;
        int val;
    };
    // On 9x9 the point numbers are 0 for the corner, 1 and 9 for its neighbours and 10 for the
    // diagonal. A stone on the diagonal takes 10 out of the list and raises the value from 0 to
    // EYE.
    const row rows[] = {
        {"empty diagonal", open_d, {0, 1, 9, 10}, 0},
        {"own stone on the diagonal, both sides closed", stone_d, {0, 1, 9}, EYE},
        {"a stone beside the corner never joins", stone_a, {}, 0},
        {"occupied corner point", taken_corner, {}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        setup_shapes(r.board);
        make_corner_eyes();
        int e = point_eye[0];
        if (r.points.empty()) {
            EXPECT_EQ(e, 0);
            // The bitwise or is zero only when both neighbours are without a record, so one check
            // covers the two.
            EXPECT_EQ(point_eye[1] | point_eye[9], 0);
            continue;
        }
        ASSERT_NE(e, 0);
        EXPECT_EQ(eye_type[e], EYE_CORNER);
        EXPECT_EQ(eye_color[e], BLACK);
        EXPECT_EQ(ab::list_values(eye_points[e]), r.points);
        // Only the value tells the two shapes apart; the minimum, maximum, potential and vital
        // points below are the same for both.
        EXPECT_EQ(eye_val[e], r.val);
        EXPECT_EQ(eye_max[e], EYE);
        EXPECT_EQ(eye_min[e], 0);
        EXPECT_EQ(eye_pot[e], 0);
        EXPECT_EQ(ab::list_values(eye_vital_points[e]), (values{1, 9}));
        EXPECT_EQ(ab::list_values(point_eye_vital[1]), values{static_cast<uint16_t>(e)});
        EXPECT_EQ(ab::list_values(point_eye_vital[9]), values{static_cast<uint16_t>(e)});
        EXPECT_EQ(result_points[RESULT_EYE_BASE + e], EOL) << "corner records register nothing";
    }
}

// The board holds a corner shape and a closed single point. The pass runs once with no id to give
// and once with the ids restored, with nothing queued again in between.
TEST_F(Eyes, PassWithoutFreeIdsStopsAndKeepsItsQueue)
{
    const char* board = R"(
        . . X . . . . . .
        . . X . . . . . .
        X X . . . . . . .
        . . . . . . . . .
        . . . . . X . . .
        . . . . X . X . .
        . . . . . X . . .
        . . . . . . . . .
        . . . . . . . . .)";
    setup_shapes(board);
    // Only the queued point is re-examined: the corner's neighbours stay free for the
    // corner record.
    changed_count = 0;
    cell_list held = EOL;
    // Moves every free id to a private list, so that the first record the pass asks for cannot be
    // had.
    while (eye_free != EOL)
        list_push_front(list_pop_front(eye_free), held);
    list_push_front(static_cast<uint16_t>(at(5, 5)), eye_dirty_points);
    update_eyes();
    EXPECT_NE(eye_dirty_points, EOL) << "the queue is kept for the next pass";
    EXPECT_EQ(point_eye[0], 0) << "no corner records while ids are missing";
    // The ids were pushed in reverse while draining, so they go back by sorted insertion and the
    // free list is ascending again.
    while (held != EOL)
        list_insert_sorted(list_pop_front(held), eye_free);
    // This run has only the queue kept by the first one to work from; the point was not pushed a
    // second time.
    update_eyes();
    EXPECT_EQ(eye_dirty_points, EOL);
    ASSERT_NE(point_eye[0], 0);
    EXPECT_EQ(eye_type[point_eye[0]], EYE_CORNER);
}

TEST_F(Eyes, EmptyBoardHasNoRecords)
{
    new_game(9, 325, 1, 1000);
    run_eval_passes(DIRTY_FULL);
    // Id 0 is never handed out, so a full free list is one shorter than MAX_EYES.
    EXPECT_EQ(list_length(eye_free), MAX_EYES - 1);
    for (int p = 0; p < num_points; p++)
        EXPECT_EQ(point_eye[p], 0);
}

// ---- Random games ----------------------------------------------------------------------

// The first fault in the links between the records and the board; "" when none.
std::string record_fault()
{
    // Kept as a set for two uses: spotting an id listed twice, and telling used records from free
    // ones in the loops below.
    std::set<int> free_ids;
    for (uint16_t v : ab::list_values(eye_free)) {
        // The second member of insert's result is false when the id was already in the set, which
        // is how a duplicate shows up.
        if (v == 0 || v >= MAX_EYES || !free_ids.insert(v).second)
            return "eye_free holds " + std::to_string(v);
        if (eye_type[v] != EYE_FREE || eye_points[v] != EOL || eye_vital_points[v] != EOL)
            return "free record " + std::to_string(v) + " not cleared";
    }
    // Checked on its own because the loop over the records starts at 1.
    if (eye_type[0] != EYE_FREE || eye_points[0] != EOL || eye_vital_points[0] != EOL)
        return "record 0 written";
    int used = 0;
    for (int e = 1; e < MAX_EYES; e++) {
        if (free_ids.count(e))
            continue;
        // Not being on the free list means being in use, and a record in use has to have been
        // valued by the time a pass ends.
        if (eye_type[e] == EYE_FREE || eye_type[e] == EYE_NEW)
            return "record " + std::to_string(e) + " neither free nor valued";
        used++;
        values pts = ab::list_values(eye_points[e]);
        if (pts.empty() || !std::is_sorted(pts.begin(), pts.end()))
            return "points of record " + std::to_string(e);
        for (uint16_t q : pts)
            if (point_eye[q] != e)
                return "point_eye of " + std::to_string(q) + " for record " + std::to_string(e);
        for (uint16_t v : ab::list_values(eye_vital_points[e])) {
            // The word the point should hold: the record's id with the flag bits of the vital
            // entry. An entry for a point with EYE_DEFEND thus needs the id with EYE_DEFEND at
            // that point, exactly once.
            uint16_t want = static_cast<uint16_t>(e | (v & ~EYE_POINT_BITS));
            values links = ab::list_values(point_eye_vital[v & EYE_POINT_BITS]);
            if (std::count(links.begin(), links.end(), want) != 1)
                return "vital link of record " + std::to_string(e) + " at " + std::to_string(v & EYE_POINT_BITS);
        }
    }
    if (used + static_cast<int>(free_ids.size()) != MAX_EYES - 1)
        return "records in use and free do not make 499";
    // The opposite direction, from the board to the records. It finds links left behind at a point
    // after their record has dropped the point or been freed.
    for (int p = 0; p < num_points; p++) {
        int e = point_eye[p];
        if (e != 0 && (free_ids.count(e) || !list_contains_sorted(static_cast<uint16_t>(p), eye_points[e])))
            return "point_eye at " + std::to_string(p);
        for (uint16_t v : ab::list_values(point_eye_vital[p])) {
            // Record ids sit under the same mask as point numbers, so EYE_POINT_BITS separates the
            // id from the flags here as well.
            int r = v & EYE_POINT_BITS;
            uint16_t entry = static_cast<uint16_t>(p | (v & ~EYE_POINT_BITS));
            if (r == 0 || r >= MAX_EYES || free_ids.count(r) || !list_contains_sorted(entry, eye_vital_points[r]))
                return "point_eye_vital at " + std::to_string(p);
        }
    }
    // A pass that had enough ids works its queue off completely, so anything left over is a fault.
    if (eye_dirty_points != EOL)
        return "eye_dirty_points left";
    return "";
}

// The records as sets of (type, colour, values, points), for comparing with a full run.
std::multiset<values> record_set()
{
    // Ids are left out and the order does not matter, so the same records under other numbers
    // compare equal; a multiset still counts records that are alike.
    std::multiset<values> out;
    for (int e = 1; e < MAX_EYES; e++) {
        if (eye_type[e] == EYE_FREE)
            continue;
        // The figures can be negative while the elements are unsigned. Adding 64 keeps values from
        // -64 up from wrapping, for instance -8 becomes 56, and since both sides are shifted alike
        // the comparison is unaffected.
        values v = {eye_type[e], static_cast<uint16_t>(eye_color[e]), static_cast<uint16_t>(eye_min[e] + 64),
                    static_cast<uint16_t>(eye_val[e] + 64), static_cast<uint16_t>(eye_max[e] + 64)};
        for (uint16_t q : ab::list_values(eye_points[e]))
            v.push_back(q);
        out.insert(v);
    }
    return out;
}

// Runs the readers at every empty point; returns the first change they leave.
std::string readers_fault()
{
    // The readers are meant to answer questions only, so the state is captured before the first
    // call and compared once after the last, over both colours.
    ab::snapshot before;
    int free_before = list_length(eye_free);
    for (int p = 0; p < num_points; p++) {
        if (point_string[p] != NOSTRING)
            continue;
        for (int c : {BLACK, WHITE}) {
            classify_eye_point(p, c, 0, 0, NOSTRING, eye_read_libs_by_level[play_level]);
            opponent_stone_fails(p, c, NOSTRING, eye_read_libs_by_level[play_level]);
            eye_space_point(p, c, NOARMY);
        }
    }
    std::string d = ab::snapshot().diff(before);
    if (!d.empty())
        return d;
    // Also catches a record that a reader took from the free list for its own work and did not
    // return.
    return list_length(eye_free) == free_before ? "" : "eye_free changed";
}

TEST_F(Eyes, RandomGamesKeepTheRecordsLinked)
{
    // Only counted and printed, never asserted: an incremental pass may value a record differently
    // from a full one, while the links have to hold after either.
    int differences = 0;
    for (int size : {9, 19}) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " seed " << seed);
            // The seed depends on both the game and the size, for example 104729 + 9 = 104738 for
            // the first 9x9 game, so each game can be repeated on its own.
            std::mt19937 rng(seed * 104729 + static_cast<unsigned>(size));
            new_game(size, 325, 1, 1000);
            use_level(size == 19 ? 4 : 5);
            int color = BLACK;
            int played = 0;
            int moves = size * size;
            for (int i = 0; i < moves; i++) {
                // An attempt that places no stone leaves the colour and the count as they are, and
                // still uses up one of the size x size attempts.
                if (!ab::random_stone(rng, color))
                    continue;
                played++;
                color = 1 - color;
                // An argument of 0 asks for no full run, so the pass works from what the last move
                // or take-back marked.
                run_eval_passes(0);
                ASSERT_EQ(record_fault(), "") << "after move " << played;
                if (played % 7 == 0) {
                    ASSERT_EQ(readers_fault(), "") << "after move " << played;
                    // Has to be read before the full run below, which values the records anew.
                    std::multiset<values> incremental = record_set();
                    run_eval_passes(DIRTY_FULL);
                    ASSERT_EQ(record_fault(), "") << "after a full run at move " << played;
                    differences += incremental != record_set();
                }
                // About one move in four is taken back at once, sometimes right after a full run,
                // so undoing is tried from both kinds of state.
                if (rng() % 4 == 0) {
                    take_back_move();
                    played--;
                    // The side whose stone was removed is to move again.
                    color = 1 - color;
                    run_eval_passes(0);
                    ASSERT_EQ(record_fault(), "") << "after a take-back to " << played;
                }
            }
            // Unwinds the rest of the game one stone at a time and checks the links at every
            // position on the way, not only at the empty board.
            for (; played > 0; played--) {
                take_back_move();
                run_eval_passes(0);
                ASSERT_EQ(record_fault(), "") << "after a take-back, " << played << " left";
            }
            EXPECT_EQ(list_length(eye_free), MAX_EYES - 1) << "a full take-back leaves no record";
        }
    }
    std::cout << "[ eyes ] incremental records differing from a full run: " << differences << "\n";
}

} // namespace
