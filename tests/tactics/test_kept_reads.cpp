// Kept reads: a read kept on one game position answers the same question on a later
// one only when no game move since changed a point it read, and then with everything a
// fresh read leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tac_fixture.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
namespace tf = tac_fixture;
using tf::adj_orders;
using tf::ladder;

class KeptReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        play_level = 5;
        tac_memo_on = true;
        tac_keep_on = true;
        tac_memo_clear();
    }
    void TearDown() override
    {
        tac_memo_on = true;
        tac_keep_on = true;
    }
};

// What a read leaves: its answer, move, nodes, node_counter steps, the registrations of
// its id in their order, and every order of the strings listed at the empty points.
struct read_record {
    int answer;
    int out;
    int nodes;
    int steps;
    std::vector<uint16_t> registered;
    std::vector<std::vector<uint16_t>> orders;
    bool operator==(const read_record&) const = default;
};

read_record read_string(uint16_t s, int side, uint16_t id)
{
    drop_dependencies(id);
    int16_t out = NOSQUARE;
    int32_t counter = node_counter;
    board_hash = {0, 0};
    int r = tac_read(s, 40, 400, 3, 2, side, id, out, BLACK);
    return {r, out, tac_nodes, node_counter - counter, ab::list_values(result_points[id]), adj_orders()};
}

read_record read_after(int p, int color, uint16_t s, uint16_t id)
{
    drop_dependencies(id);
    int16_t out = NOSQUARE;
    int32_t counter = node_counter;
    int r = read_after_move(p, color, move_point[string_first_stone[s]], 1 - color, color, 20, 60, 3, 2, id, out);
    return {r, out, tac_nodes, node_counter - counter, ab::list_values(result_points[id]), adj_orders()};
}

// The ladder (tac_fixture.h), its stones set up on the game path.
void setup_ladder()
{
    std::string stones(ladder);
    for (char& ch : stones)
        if (ch == 'o')
            ch = 'O';
        else if (ch == 'b')
            ch = '.';
    ASSERT_EQ(ab::setup_game(stones), 0);
}

bool has_bit(const input_point_bits& bits, int p)
{
    return (bits[static_cast<size_t>(p) >> 6] >> (p & 63) & 1) != 0;
}

// The one kept read's inputs.
input_point_bits kept_inputs()
{
    int kept = 0;
    input_point_bits bits{};
    for (const tac_keep_slot& e : tac_keep)
        if (e.key != 0) {
            kept++;
            bits = e.inputs;
        }
    EXPECT_EQ(kept, 1);
    return bits;
}

// 1 when q is empty and its stone's footprint, the point and its neighbours, misses bits.
bool clear_of(const input_point_bits& bits, int q)
{
    if (point_string[q] != NOSTRING || has_bit(bits, q))
        return false;
    int start = point_nbr_start[q];
    for (int i = start; i < nbr_end[start]; i++)
        if (has_bit(bits, q + nbr_offset[i]))
            return false;
    return true;
}

// The empty point nearest the inputs whose stone's footprint misses them all.
int point_just_outside(const input_point_bits& bits)
{
    int best = NOSQUARE;
    int best_dist = 1000;
    for (int q = 0; q < num_points; q++) {
        if (!clear_of(bits, q))
            continue;
        for (int p = 0; p < num_points; p++)
            if (has_bit(bits, p)) {
                int dist = std::abs(point_x[p] - point_x[q]) + std::abs(point_y[p] - point_y[q]);
                if (dist < best_dist) {
                    best_dist = dist;
                    best = q;
                }
            }
    }
    EXPECT_EQ(best_dist, 2);
    return best;
}

// The marks become bits up to the board's last point and the last id asked for: marks
// on either side of a word of eight, the last point, and none of the marks left past
// the board's end or past first_new.
TEST_F(KeptReadTest, NotedPointsAndStringsBecomeBits)
{
    ASSERT_EQ(ab::setup(R"(
        X . O . X . O . X
        . . . . . . . . .
        O . X . O . X . O
        . . . . . . . . .
        X . O . X . O . X
        . . . . . . . . .
        O X X X X X X X O
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    ASSERT_EQ(num_points, 81);
    input_clear();
    input_point_marks[static_cast<size_t>(num_points)] = input_mark::read;
    input_point_marks[static_cast<size_t>(num_points + 7)] = input_mark::read;
    std::vector<int> points = {0, 7, 8, 15, 63, 64, 72, 79, 80};
    for (int p : points)
        note_read_point(p);
    input_point_bits bits{};
    input_point_set(bits);
    std::vector<int> got;
    for (int p = 0; p < 64 * INPUT_POINT_WORDS; p++)
        if (has_bit(bits, p))
            got.push_back(p);
    EXPECT_EQ(got, points);

    auto stones = [](std::vector<uint16_t> ids) {
        std::vector<int> v;
        for (int p = 0; p < num_points; p++)
            for (uint16_t s : ids)
                if (point_string[p] == s)
                    v.push_back(p);
        return v;
    };
    ASSERT_GE(string_count, 17);
    uint16_t row = point_string[6 * 9 + 1];
    std::vector<uint16_t> noted = {0, 7, 8, row, static_cast<uint16_t>(string_count - 1)};
    input_clear();
    for (uint16_t s : noted)
        note_read_string(s);
    input_string_marks[static_cast<size_t>(string_count)] = input_mark::read;
    for (uint16_t first_new : {static_cast<uint16_t>(string_count), uint16_t{8}}) {
        SCOPED_TRACE(first_new);
        std::vector<uint16_t> below;
        for (uint16_t s : noted)
            if (s < first_new)
                below.push_back(s);
        input_point_bits sb{};
        input_string_stones(first_new, sb);
        std::vector<int> in_bits;
        for (int p = 0; p < 64 * INPUT_POINT_WORDS; p++)
            if (has_bit(sb, p))
                in_bits.push_back(p);
        EXPECT_EQ(in_bits, stones(below));
    }
    input_clear();
}

// The ladder's target read once on a fresh ladder: the target, the one kept read's
// inputs and the point just outside them.
struct ladder_read {
    uint16_t o;
    input_point_bits inputs;
    int outside;
};
ladder_read read_the_ladder(uint16_t depid)
{
    setup_ladder();
    uint16_t o = point_string[ab::marked(ladder, 'o')];
    read_string(o, WHITE, depid);
    input_point_bits inputs = kept_inputs();
    return {o, inputs, point_just_outside(inputs)};
}

// With keeping on or off, from a fresh ladder: o read first when read_first, then a
// white stone at each point in turn, o read again and the stone taken back; the reads,
// and the kept-read hits counted after each stone.
std::pair<std::vector<read_record>, std::vector<int64_t>> reads_beside_stones(bool keep, uint16_t o, uint16_t depid,
                                                                              std::vector<int> points, bool read_first)
{
    tac_keep_on = keep;
    tac_memo_clear();
    setup_ladder();
    std::vector<read_record> reads;
    if (read_first)
        reads.push_back(read_string(o, WHITE, depid));
    std::vector<int64_t> hits;
    for (int q : points) {
        EXPECT_EQ(place_stone(q, WHITE, 1), PLACE_LEGAL);
        reads.push_back(read_string(o, WHITE, depid));
        hits.push_back(tac_keep_hits);
        take_back_move();
    }
    return {reads, hits};
}

TEST_F(KeptReadTest, AStoneOnAnInputReadsAfreshAndOneOutsideIsAnswered)
{
    constexpr uint16_t depid = 7;
    int b = ab::marked(ladder, 'b');
    auto [o, inputs, outside] = read_the_ladder(depid);
    ASSERT_TRUE(has_bit(inputs, b));
    ASSERT_NE(outside, NOSQUARE);

    // The read, then a white stone at each point with the read asked again, and the
    // stone taken back.
    auto [fresh, no_hits] = reads_beside_stones(false, o, depid, {b, outside}, true);
    auto [kept, hits] = reads_beside_stones(true, o, depid, {b, outside}, true);
    EXPECT_EQ(fresh[0].answer, TAC_CAPTURED);
    EXPECT_EQ(fresh[1].answer, TAC_ESCAPES);
    EXPECT_EQ(fresh[2].answer, TAC_CAPTURED);
    EXPECT_EQ(no_hits, (std::vector<int64_t>{0, 0}));
    // At b the kept read is not given; beside the inputs it is.
    EXPECT_EQ(hits, (std::vector<int64_t>{0, 1}));
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); i++)
        EXPECT_TRUE(kept[i] == fresh[i]) << "read " << i;
}

// The marks are cleared only when a read searches, so that an answered read spends
// nothing on them: marks left before a read stay out of its inputs, which are those a
// read on fresh marks keeps.
TEST_F(KeptReadTest, MarksLeftBeforeAReadStayOutOfItsInputs)
{
    constexpr uint16_t depid = 7;
    auto [o, inputs, outside] = read_the_ladder(depid);
    int far = 0;
    ASSERT_FALSE(has_bit(inputs, far));
    ASSERT_FALSE(has_bit(inputs, outside));

    tac_memo_clear();
    setup_ladder();
    note_read_point(far);
    note_read_point(outside);
    read_record fresh = read_string(o, WHITE, depid);
    EXPECT_EQ(fresh.answer, TAC_CAPTURED);
    EXPECT_EQ(kept_inputs(), inputs);
    // Asked again, the read is answered and leaves the marks it found.
    note_read_point(far);
    EXPECT_TRUE(read_string(o, WHITE, depid) == fresh);
    EXPECT_EQ(tac_memo_hits, 1);
    EXPECT_EQ(input_point_marks[static_cast<size_t>(far)], input_mark::read);
}

// A read made after a game move whose footprint misses what it read answers after that
// move's take-back and another move that misses it too; one made after a move that
// changed what it read does not answer beside it.
TEST_F(KeptReadTest, AReadAfterAMoveThatMissesItAnswersAfterASiblingMove)
{
    constexpr uint16_t depid = 7;
    int b = ab::marked(ladder, 'b');
    auto [o, inputs, outside] = read_the_ladder(depid);
    ASSERT_NE(outside, NOSQUARE);
    // The corner farthest from the ladder, clear of the inputs too.
    int far = 0;
    ASSERT_EQ(point_string[far], NOSTRING);
    ASSERT_FALSE(has_bit(inputs, far));

    // A white stone at each point in turn, the read asked, the stone taken back; nothing
    // is read on the ladder position itself.
    auto [fresh, no_hits] = reads_beside_stones(false, o, depid, {b, outside, far}, false);
    auto [kept, hits] = reads_beside_stones(true, o, depid, {b, outside, far}, false);
    EXPECT_EQ(fresh[0].answer, TAC_ESCAPES);
    EXPECT_EQ(fresh[1].answer, TAC_CAPTURED);
    EXPECT_EQ(fresh[2].answer, TAC_CAPTURED);
    EXPECT_EQ(no_hits, (std::vector<int64_t>{0, 0, 0}));
    // The read beside b's stone is not answered by the one made with it; the read beside
    // the far stone is answered by the one made beside the near one.
    EXPECT_EQ(hits, (std::vector<int64_t>{0, 0, 1}));
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); i++)
        EXPECT_TRUE(kept[i] == fresh[i]) << "read " << i;
}

// Up to n empty points clear of bits, none beside another, from the first point on, so
// that each stone's footprint is its point and neighbours.
std::vector<int> points_apart_clear_of(const input_point_bits& bits, size_t n)
{
    std::vector<int> points;
    for (int q = 0; q < num_points && points.size() < n; q++) {
        bool apart = true;
        for (int f : points)
            apart = apart && std::abs(point_x[f] - point_x[q]) + std::abs(point_y[f] - point_y[q]) > 1;
        if (apart && clear_of(bits, q))
            points.push_back(q);
    }
    return points;
}

// With keeping on or off, from a fresh ladder: o read, a white stone at each point in
// turn, each a game move on top of the last, and o read again; the two reads and the
// kept-read hits.
std::pair<std::vector<read_record>, int64_t> reads_across_stones(bool keep, uint16_t o, uint16_t depid,
                                                                 const std::vector<int>& points)
{
    tac_keep_on = keep;
    tac_memo_clear();
    setup_ladder();
    std::vector<read_record> reads{read_string(o, WHITE, depid)};
    for (int q : points)
        EXPECT_EQ(place_stone(q, WHITE, 1), PLACE_LEGAL);
    reads.push_back(read_string(o, WHITE, depid));
    return {reads, tac_keep_hits};
}

// A read kept on the ladder answers twelve game moves up the line when every move's
// footprint misses what it read; when the footprint of one move in the middle of the
// line meets it, the read is made afresh, though its answer is the same.
TEST_F(KeptReadTest, AReadKeptTwelveMovesDownAnswersUnlessAFootprintBetweenMeetsIt)
{
    constexpr uint16_t depid = 7;
    auto [o, inputs, outside] = read_the_ladder(depid);
    std::vector<int> far = points_apart_clear_of(inputs, 12);
    ASSERT_EQ(far.size(), 12u);
    // An empty point beside the inputs, not one of them, whose stone leaves the ladder
    // working: the first such from the corner farthest from the ladder.
    int touching = NOSQUARE;
    for (int q = 0; q < num_points && touching == NOSQUARE; q++)
        if (point_string[q] == NOSTRING && !has_bit(inputs, q) && !clear_of(inputs, q))
            touching = q;
    ASSERT_NE(touching, NOSQUARE);
    std::vector<int> between = far;
    between[4] = touching;

    struct line_case {
        const char* name;
        std::vector<int> points;
        int64_t hits;
    };
    for (const line_case& c : {line_case{"far", far, 1}, line_case{"touching the fifth", between, 0}}) {
        SCOPED_TRACE(c.name);
        auto [fresh, no_hits] = reads_across_stones(false, o, depid, c.points);
        auto [kept, hits] = reads_across_stones(true, o, depid, c.points);
        EXPECT_EQ(fresh[0].answer, TAC_CAPTURED);
        EXPECT_EQ(fresh[1].answer, TAC_CAPTURED);
        EXPECT_EQ(no_hits, 0);
        EXPECT_EQ(hits, c.hits);
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); i++)
            EXPECT_TRUE(kept[i] == fresh[i]) << "read " << i;
    }
}

// A read made after two game moves whose footprints miss what it read is kept on the
// position before both, and answers once both are taken back and another such move is
// made.
TEST_F(KeptReadTest, AReadAfterTwoMovesThatMissItAnswersAfterBothAreTakenBack)
{
    constexpr uint16_t depid = 7;
    auto [o, inputs, outside] = read_the_ladder(depid);
    std::vector<int> far = points_apart_clear_of(inputs, 3);
    ASSERT_EQ(far.size(), 3u);

    auto reads = [&](bool keep) {
        tac_keep_on = keep;
        tac_memo_clear();
        setup_ladder();
        EXPECT_EQ(place_stone(far[0], WHITE, 1), PLACE_LEGAL);
        EXPECT_EQ(place_stone(far[1], BLACK, 1), PLACE_LEGAL);
        std::vector<read_record> v{read_string(o, WHITE, depid)};
        take_back_move();
        take_back_move();
        EXPECT_EQ(place_stone(far[2], BLACK, 1), PLACE_LEGAL);
        v.push_back(read_string(o, WHITE, depid));
        return std::pair{v, tac_keep_hits};
    };
    auto [fresh, no_hits] = reads(false);
    auto [kept, hits] = reads(true);
    EXPECT_EQ(fresh[0].answer, TAC_CAPTURED);
    EXPECT_EQ(no_hits, 0);
    EXPECT_EQ(hits, 1);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); i++)
        EXPECT_TRUE(kept[i] == fresh[i]) << "read " << i;
}

// Every string of a seeded game read, and read after a move of each colour at its first
// two liberties (reading moves made on the game position, with the strings they make),
// on the game position, after a stone at a random point and after its take-back; the
// reads, kept or not, give and leave what they give and leave with nothing kept.
std::vector<read_record> read_line(unsigned seed, int size, int moves, int stones)
{
    new_game(size, 325, 1, 1000);
    play_level = 5;
    std::mt19937 rng(seed);
    int color = BLACK;
    auto place_random = [&] {
        for (;;) {
            int p = static_cast<int>(rng() % num_points);
            if (point_string[p] != NOSTRING || p == ko_point)
                continue;
            if (place_stone(p, color, 1) == PLACE_LEGAL) {
                color = 1 - color;
                return;
            }
            take_back_move();
        }
    };
    for (int i = 0; i < moves; i++)
        place_random();
    std::vector<read_record> out;
    auto read_all = [&] {
        for (uint16_t s : tf::live_strings()) {
            std::vector<uint16_t> libs = ab::list_values(string_libs[s]);
            for (int side = BLACK; side <= WHITE; side++)
                out.push_back(read_string(s, side, s));
            for (size_t i = 0; i < libs.size() && i < 2; i++)
                for (int c = BLACK; c <= WHITE; c++)
                    out.push_back(read_after(libs[i], c, s, s));
            drop_dependencies(s);
        }
    };
    read_all();
    for (int k = 0; k < stones; k++) {
        place_random();
        read_all();
        take_back_move();
        color = 1 - color;
        read_all();
    }
    return out;
}

TEST_F(KeptReadTest, KeptAnswersEqualFreshReadsAlongALine)
{
    for (unsigned seed : {51u, 52u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        tac_keep_on = false;
        tac_memo_clear();
        std::vector<read_record> fresh = read_line(seed, 13, 70, 6);
        tac_keep_on = true;
        tac_memo_clear();
        std::vector<read_record> kept = read_line(seed, 13, 70, 6);
        EXPECT_GT(tac_keep_hits, 0);
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); i++)
            ASSERT_TRUE(kept[i] == fresh[i]) << "read " << i;
    }
}

} // namespace
