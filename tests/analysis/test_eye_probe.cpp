// The eye code against the edge analysis: the probe from an empty point toward the
// edge (first-line, corner, diagonal and near-corner points, its restarts at the
// diagonal and at the far point), the eye-space test's uses of the probe, eye
// candidates and the dispatch next to the edge, and the opponent stone that fails on
// secure edge territory. Every position is evaluated in full before it is probed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/class_reads.h"
#include "analysis/probe_memo.h"
#include "board/board.h"
#include "board/game_path.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

class EyeProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        play_level = 5;
        build_level_tables();
    }
    void TearDown() override
    {
        eval_trace = nullptr;
        play_level = 2;
        build_level_tables();
    }
};

// The diagram played on the game path and every pass run on it.
void evaluate(const char* board)
{
    ASSERT_EQ(ab::setup_game(board), 0);
    run_eval_passes(0);
}

// ---- The probe -------------------------------------------------------------------------

// p is probed; code, kind and colour are what it must answer.
struct probe_case {
    const char* name;
    const char* board;
    int code;
    int kind;
    int color;
};

const probe_case probe_cases[] = {
    // Closed by the wall and backed along the side: nothing to fear; no second walk,
    // since p is five points from the corner.
    {"first line under a wall", R"(
        . . . . p . . . .
        X X X X X X X X X
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 1, BLACK},
    // The stone beside p neither closes it nor backs it: open (1).
    {"first line beside a stone", R"(
        . . X X p . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, 1, BLACK},
    // The same on 13x13 after the cases before it: the walks follow the board's own
    // geometry.
    {"first line beside a stone, on 13x13", R"(
        . . X X p . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     1, 1, BLACK},
    // Touched by White (2) and, touching both colours, contested: no colour found.
    {"first line between the colours", R"(
        . . X X p O O . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     2, 1, EMPTY},
    // White pushes against p from inside, but the two stones beside p hold it for
    // the wall: no weakness, yet touching both colours it is contested.
    {"second line, White pushing in between the wall", R"(
        . . . X . X . . .
        . . . X p X . . .
        . . . . O . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     2, 2, EMPTY},
    // The walk goes in to the fourth line, beside the stone, and is judged from there.
    {"second line, stone on the fifth", R"(
        . . . . . . . . .
        . . . . p . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 9, BLACK},
    // Judged one line in, where White can come in past the stone beside it (3).
    {"second line, White invades past the stone", R"(
        . . . . . . . . .
        . . . . p . . . .
        . . . . . . . . .
        . . . . X O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     3, 9, BLACK},
    // Judged one line in, beside a stone that backs nothing so far from the corner.
    {"second line, a stone beside the point judged", R"(
        . . . . . . . . .
        . . . . p . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, 9, BLACK},
    // Open beside its string: the walk to the side is clear, White is far.
    {"second line beside a string", R"(
        . . . X . . . . .
        . . . X p . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . O .
        . . . . . . . . .
        . . . . . . . . .)",
     1, 2, BLACK},
    // A stone between the point and the side: the walk to the side meets it first, so
    // the probe judges nothing.
    {"second line with a stone between it and the side", R"(
        . . . X X X . . .
        . . . . p . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 0, BLACK},
    // Closed off by its string on both sides and backed, but White faces p from
    // inside: the mark makes p itself a point that can be invaded.
    {"second line facing White from inside", R"(
        . . . X . X . . .
        . . . X p X . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     3, 2, BLACK},
    // Beside its string, with White able to come in diagonally from inside (3).
    {"second line, White can come in beside it", R"(
        . . . X . . . . .
        . . . X p . . . .
        . . . X . . . . .
        . . . . . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     3, 2, BLACK},
    // No stone near the walk down the left side; the walk along the top ends beside
    // the stone, judged from three points away along the side.
    {"corner, only the walk along the top finds a stone", R"(
        p . . . . . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 9, BLACK},
    // Near the corner on the second line: the walk along the row finds nothing, the
    // walk down the side ends beside the string on the first line, open there (1).
    {"second line near the corner, only the walk down the side finds a stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . p . . . . . . .
        X . . . . . . . .
        X . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, 9, BLACK},
    // Both walks judge, each finding the point it stops at open beside a stone: 1.
    {"second line near the corner, both walks find it open", R"(
        . . . . . . . . .
        . . . X . . . . .
        . p . . . . . . .
        X . . . . . . . .
        X . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, 9, BLACK},
    // Both walks judge: along the row, closed by the stone but reached from White on
    // the side (4); down the side, touching both colours (2). Together 6.
    {"second line near the corner, both walks judge", R"(
        . . . . . . . . .
        . . . . . . . . .
        . p . . X . . . .
        O . . . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     6, 9, BLACK},
    // Neither walk from the corner finds a stone: the probe starts again at the
    // diagonal point, whose kind and colour it answers.
    {"corner restarts at its diagonal point", R"(
        p . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 9, BLACK},
    // Near the corner, neither walk finds a stone: the probe starts again at the point
    // two in and one along, which touches Black.
    {"first line near the corner restarts at the far point", R"(
        . p . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 3, BLACK},
    // That far point probed for itself: on the diagonal, judged where it stands.
    {"diagonal point beside a stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . p X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 3, BLACK},
};

// The board of the probe case named name.
const char* probe_board(const std::string& name)
{
    for (const probe_case& c : probe_cases)
        if (name == c.name)
            return c.board;
    ADD_FAILURE() << "no probe case " << name;
    return probe_cases[0].board;
}

// The diagram turned by one of the eight symmetries of the square: bit 0 mirrors the
// columns, bit 1 the rows, bit 2 swaps rows and columns.
std::string turned(const char* board, int symmetry)
{
    std::vector<std::string> rows = ab::rows(board);
    int n = static_cast<int>(rows.size());
    std::string out;
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            int sx = symmetry & 1 ? n - 1 - x : x;
            int sy = symmetry & 2 ? n - 1 - y : y;
            if (symmetry & 4)
                std::swap(sx, sy);
            out.push_back(rows[sy][sx]);
        }
        out.push_back('\n');
    }
    return out;
}

// Each case in all eight positions at the four corners: the neighbour runs of the
// point classes are mirror images of each other, and the probe combines its two walks
// alike, so every position answers the same.
TEST_F(EyeProbe, CodesKindsAndColours)
{
    for (const probe_case& c : probe_cases)
        for (int symmetry = 0; symmetry < 8; symmetry++) {
            SCOPED_TRACE(testing::Message() << c.name << ", symmetry " << symmetry);
            std::string board = turned(c.board, symmetry);
            evaluate(board.c_str());
            int kind = 0;
            int color = EMPTY;
            EXPECT_EQ(edge_eye_probe(ab::marked(board, 'p'), kind, color), c.code);
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(color, c.color);
        }
}

// The board of the kept-probe tests: p on the first line beside two Black stones.
const char* kept_probe_board = R"(
        . . X X p . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";

// The probe at p with kind and colour reset: code, kind, colour.
std::vector<int> probe_at(int p)
{
    int kind = 0;
    int color = EMPTY;
    int code = edge_eye_probe(p, kind, color);
    return std::vector<int>{code, kind, color};
}

// The same with the memo off.
std::vector<int> probe_unkept(int p)
{
    eye_probe_memo_on = false;
    std::vector<int> v = probe_at(p);
    eye_probe_memo_on = true;
    return v;
}

// White plays F9 as a reading move, touching p on the kept-probe board; returns the
// move's index for take_back_move.
int touch_p_from_f9()
{
    int m = move_count;
    move_point[m] = static_cast<int16_t>(ab::vertex_point("F9"));
    move_color[m] = WHITE;
    EXPECT_TRUE(make_move_update(m));
    move_count = m + 1;
    return m;
}

void take_back_move(int m)
{
    move_count = m;
    undo_move_update(m);
}

// Inside an eye evaluation a probe asked again on the same position is answered from
// the memo; a reading move changes the position and the probe is made afresh, and
// every answer equals a probe made with the memo off. Out of a scope nothing is kept.
TEST_F(EyeProbe, KeptProbesAnswerOnlyThePositionTheyWereMadeOn)
{
    evaluate(kept_probe_board);
    int p = ab::marked(kept_probe_board, 'p');
    auto probe = [p] { return probe_at(p); };
    auto unkept = [p] { return probe_unkept(p); };
    std::vector<int> fresh = unkept();
    int64_t hits = eye_probe_hits;
    {
        eye_probe_scope scope;
        EXPECT_EQ(probe(), fresh);
        EXPECT_EQ(eye_probe_hits, hits);
        EXPECT_EQ(probe(), fresh);
        EXPECT_EQ(eye_probe_hits, hits + 1);

        // White touches p from F9.
        int m = touch_p_from_f9();
        std::vector<int> touched = probe();
        EXPECT_EQ(eye_probe_hits, hits + 1);
        EXPECT_NE(touched, fresh);
        EXPECT_EQ(unkept(), touched);
        take_back_move(m);
        // Back on the first position p's entry holds the other one: probed again.
        EXPECT_EQ(probe(), fresh);
        EXPECT_EQ(eye_probe_hits, hits + 1);
        EXPECT_EQ(probe(), fresh);
        EXPECT_EQ(eye_probe_hits, hits + 2);
    }
    probe();
    probe();
    EXPECT_EQ(eye_probe_hits, hits + 2);
}

// A hold keeps the probes of one scope for the next; a reading move inside it still
// gets a fresh probe, equal to one made with the memo off, and when the hold ends
// nothing is kept.
TEST_F(EyeProbe, HoldKeepsProbesFromScopeToScope)
{
    evaluate(kept_probe_board);
    int p = ab::marked(kept_probe_board, 'p');
    auto probe = [p] { return probe_at(p); };
    auto unkept = [p] { return probe_unkept(p); };
    std::vector<int> fresh = unkept();
    int64_t hits = eye_probe_hits;
    {
        eye_probe_hold hold;
        {
            eye_probe_scope first;
            EXPECT_EQ(probe(), fresh);
        }
        {
            eye_probe_scope second;
            EXPECT_EQ(probe(), fresh);
            EXPECT_EQ(eye_probe_hits, hits + 1);

            // White touches p from F9.
            int m = touch_p_from_f9();
            std::vector<int> touched = probe();
            EXPECT_EQ(eye_probe_hits, hits + 1);
            EXPECT_EQ(unkept(), touched);
            take_back_move(m);
        }
    }
    {
        eye_probe_scope after;
        EXPECT_EQ(probe(), fresh);
        EXPECT_EQ(eye_probe_hits, hits + 1);
    }
}

// Inside recordings a probe is kept with them: asked again while they are open it is
// answered from the memo and notes nothing new. A probe kept outside them, or in
// recordings closed since, is made afresh, so that the recordings open now get its
// notes; so is one after a reading move, equal to one made with the memo off.
TEST_F(EyeProbe, ProbesKeptInsideRecordingsAnswerOnlyThoseRecordings)
{
    evaluate(kept_probe_board);
    int p = ab::marked(kept_probe_board, 'p');
    auto probe = [p] { return probe_at(p); };
    auto unkept = [p] { return probe_unkept(p); };
    std::vector<int> fresh = unkept();
    int64_t hits = eye_probe_hits;
    eye_probe_scope scope;
    EXPECT_EQ(probe(), fresh);
    // The notes one fresh probe makes in new recordings.
    auto recorded = [&] {
        adj_record_start();
        class_read_start();
        EXPECT_EQ(probe(), fresh);
        std::vector<int> notes{adj_recordings[0].count, class_reads.count};
        EXPECT_EQ(probe(), fresh);
        EXPECT_EQ(notes, (std::vector<int>{adj_recordings[0].count, class_reads.count}));
        return notes;
    };
    std::vector<int> first = recorded();
    EXPECT_EQ(eye_probe_hits, hits + 1);
    ASSERT_GT(first[1], 0);
    class_read_stop();
    adj_record_stop();
    EXPECT_EQ(recorded(), first);
    EXPECT_EQ(eye_probe_hits, hits + 2);

    // White touches p from F9, inside the recordings.
    int m = touch_p_from_f9();
    std::vector<int> touched = probe();
    EXPECT_EQ(eye_probe_hits, hits + 2);
    EXPECT_NE(touched, fresh);
    EXPECT_EQ(unkept(), touched);
    take_back_move(m);
    class_read_stop();
    adj_record_stop();
    EXPECT_EQ(probe(), fresh);
    EXPECT_EQ(eye_probe_hits, hits + 3);
}

// ---- The eye-space test near the edge ----------------------------------------------------

// An open point beside its string on the second line, with a White stone within ten
// points of it, and without.
const char* open_near_board = R"(
        . . . X . . . . .
        . . . X p . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . O .
        . . . . . . . . .
        . . . . . . . . .)";
const char* open_far_board = R"(
        . . . X . . . . .
        . . . X p . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";

// p tested for Black and for White (army NOARMY).
struct space_case {
    const char* name;
    const char* board;
    int black;
    int white;
};

const space_case space_cases[] = {
    // The probe finds Black and nothing to fear; nothing else accepts p.
    {"probe for Black, far from the stone", probe_board("second line, stone on the fifth"), 1, 0},
    {"probe for Black after the restart at the diagonal", probe_board("corner restarts at its diagonal point"), 1, 0},
    {"probe for Black after the restart at the far point", probe_board("first line near the corner restarts at the far point"), 1, 0},
    // Invadable with White three points away and three empty neighbours: refused,
    // though the shape score (4 on the second line) would accept it.
    {"invadable and White near", probe_board("second line, White can come in beside it"), 0, 0},
    // Open (1), three empty neighbours, White within ten: refused, though the shape
    // score (4 on the second line) would accept it. Without the White stone, with an
    // own stone next to it and no enemy within six, it is accepted.
    {"open with White near", open_near_board, 0, 0},
    {"open with White far", open_far_board, 1, 0},
    // Two empty neighbours only: the probe's 3 does not refuse it; the shape score
    // accepts it.
    {"facing White with two empty neighbours", probe_board("second line facing White from inside"), 1, 0},
};

TEST_F(EyeProbe, EyeSpacePointNearTheEdge)
{
    for (const space_case& c : space_cases) {
        SCOPED_TRACE(c.name);
        evaluate(c.board);
        int p = ab::marked(c.board, 'p');
        EXPECT_EQ(eye_space_point(p, BLACK, NOARMY), c.black);
        EXPECT_EQ(eye_space_point(p, WHITE, NOARMY), c.white);
    }
}

// With two empty neighbours or fewer the probe can only add a yes to the shape's answer:
// where the shape says yes, no probe is made (none is kept at p), and the answer is the
// one the probe would have left. Where the probe can refuse, it is made.
TEST_F(EyeProbe, EyeSpacePointProbesOnlyWhereTheProbeCanDecide)
{
    struct skip_case {
        const char* name;
        const char* board;
        int answer;
        bool probed;
    };
    const skip_case cases[] = {
        {"two empty neighbours, the shape accepts", probe_board("second line facing White from inside"), 1, false},
        {"three empty neighbours, White near", open_near_board, 0, true},
    };
    for (const skip_case& c : cases) {
        SCOPED_TRACE(c.name);
        evaluate(c.board);
        int p = ab::marked(c.board, 'p');
        eye_probe_scope probes;
        EXPECT_EQ(eye_space_point(p, BLACK, NOARMY), c.answer);
        EXPECT_EQ(eye_probe_memo[static_cast<size_t>(p)].serial == eye_probe_serial, c.probed);
    }
}

// ---- Candidates and the dispatch near the edge -------------------------------------------

std::vector<std::string> call_names(const game_call_trace& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < std::min(t.count, game_call_trace::CAPACITY); i++)
        out.push_back(t.calls[i].name);
    return out;
}

TEST_F(EyeProbe, CandidateAndDispatchNextToTheEdge)
{
    // Refused as eye space and without a dead-end neighbour: no candidate, and the
    // record stays new and empty without an evaluator called.
    evaluate(open_near_board);
    int p = ab::marked(open_near_board, 'p');
    EXPECT_EQ(eye_candidate(p, NOSTRING), 0);
    int e = list_pop_front(eye_free);
    game_call_trace trace;
    eval_trace = &trace;
    eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    eval_trace = nullptr;
    EXPECT_EQ(trace.count, 0);
    EXPECT_EQ(eye_type[e], EYE_NEW);
    EXPECT_EQ(eye_points[e], EOL);
    EXPECT_EQ(eye_val[e], 0);
    free_eye_record(e);

    // Without the White stone the point is eye space; with three empty neighbours and
    // none of them a dead end, its region is valued by size.
    evaluate(open_far_board);
    EXPECT_EQ(eye_candidate(p, NOSTRING), 1);
    e = list_pop_front(eye_free);
    trace = game_call_trace{};
    eval_trace = &trace;
    eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    eval_trace = nullptr;
    ASSERT_GT(trace.count, 0);
    EXPECT_EQ(call_names(trace)[0], "eval_eye_space");
    EXPECT_EQ(eye_type[e], EYE_SPACE);
    free_eye_record(e);
}

// A space on the side walled in by one Black string: every point is eye space, those
// next to the wall are candidates, and the region from one of them is the whole space,
// valued by size.
TEST_F(EyeProbe, SpaceOnTheSideIsOneRegion)
{
    const char* board = R"(
        r r r r r X . . .
        r r p r r X . . .
        X X X X X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    evaluate(board);
    std::vector<uint16_t> space;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            space.push_back(static_cast<uint16_t>(y * board_size + x));
    for (uint16_t q : space) {
        SCOPED_TRACE(q);
        EXPECT_EQ(eye_space_point(q, BLACK, NOARMY), 1);
        if (point_color_nbrs[2 * q + BLACK] > 0) {
            EXPECT_EQ(eye_candidate(q, NOSTRING), 1);
        }
    }
    int p = ab::marked(board, 'p');
    int e = list_pop_front(eye_free);
    list_insert_sorted(static_cast<uint16_t>(p), eye_points[e]);
    collect_eye_region(e, p, BLACK, string_army[point_string[p + board_size]]);
    EXPECT_EQ(ab::list_values(eye_points[e]), space);
    free_eye_record(e);

    e = list_pop_front(eye_free);
    game_call_trace trace;
    eval_trace = &trace;
    eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 2);
    eval_trace = nullptr;
    ASSERT_GT(trace.count, 0);
    EXPECT_EQ(call_names(trace)[0], "eval_eye_space");
    EXPECT_EQ(eye_type[e], EYE_SPACE);
    free_eye_record(e);
}

// ---- The opponent stone on secure edge territory -----------------------------------------

TEST_F(EyeProbe, OpponentStoneFailsOnSecureEdgeTerritory)
{
    // p is secure Black edge territory with shape score 6: a White stone there fails
    // without a read, although it would have two liberties, above the limit of 1.
    const char* board = probe_board("first line under a wall");
    evaluate(board);
    int p = ab::marked(board, 'p');
    ASSERT_GT(edge_count[p], 0);
    ASSERT_EQ(edge_flags[p], 0);
    ASSERT_EQ(empty_point_shape(p), 6);
    ab::snapshot before;
    EXPECT_EQ(opponent_stone_fails(p, BLACK, NOSTRING, 1), 1);

    // Not secure (open, or never scanned): the stone is played and, above the limit,
    // survives.
    edge_flags[p] = 1;
    EXPECT_EQ(opponent_stone_fails(p, BLACK, NOSTRING, 1), 0);
    edge_flags[p] = 0;
    uint8_t count = edge_count[p];
    edge_count[p] = 0;
    EXPECT_EQ(opponent_stone_fails(p, BLACK, NOSTRING, 1), 0);
    edge_count[p] = count;
    EXPECT_EQ(ab::snapshot().diff(before), "");
}

} // namespace
