// Board geometry: neighbour and diagonal runs against a direct computation from the
// coordinates, point classes and edge distances of named points, the step tables.
#include "board/board.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks the tables that set_board_size fills, by reading them back and comparing them with values
// computed from x, y and the size, or with literals worked out by hand. Two small readers turn the
// shared class tables into lists of points, and the expected_ functions build the same lists
// without touching a table. The tables are globals that hold one size at a time, so a test must
// set its size before it reads them. The final test turns this round: entries spoiled by hand must
// survive as long as the size stays the same.
std::vector<int> neighbour_run(int p)
{
    // The class number doubles as the index of the class's first slot, so one value is both the
    // start of the run and the key into nbr_end. Slots hold offsets, not points.
    int cls = point_nbr_start[p];
    std::vector<int> run;
    for (int i = cls; i < nbr_end[cls]; i++)
        run.push_back(p + nbr_offset[i]);
    return run;
}

std::vector<int> diagonal_run(int p)
{
    // Diagonals start at the same slot as the neighbours but need their own end: a corner has two
    // neighbours and one diagonal, a first-line point three and two.
    int cls = point_nbr_start[p];
    std::vector<int> run;
    for (int i = cls; i < diag_end[cls]; i++)
        run.push_back(p + diag_offset[i]);
    return run;
}

// The orthogonal neighbours in the required order, worked out from the coordinates
// alone. Corners: along the row, then along the column. First line: the two along the
// edge (lower first), then the one away from it. Inside, on a half-diagonal: the two
// toward the centre (row direction first), then the two away in the same order.
// Elsewhere inside: the two along the nearest edge, away from it, toward it.
std::vector<int> expected_neighbours(int x, int y, int size)
{
    const int L = -1, R = 1, U = -size, D = size;
    int h = size / 2;
    bool left = x == 0, right = x == size - 1, top = y == 0, bottom = y == size - 1;
    std::vector<int> dirs;
    // Corners have to be tested first, since a corner also satisfies top || bottom and would then
    // get a direction that leaves the board.
    if ((left || right) && (top || bottom)) {
        dirs = {left ? R : L, top ? D : U};
    } else if (top || bottom) {
        dirs = {L, R, top ? D : U};
    } else if (left || right) {
        dirs = {U, D, left ? R : L};
    } else {
        int dx = std::min(x, size - 1 - x);
        int dy = std::min(y, size - 1 - y);
        // The middle line counts as the left or upper half: on 9x9 point 40 has x = y = h = 4, so
        // it gets R and D first and the run 41, 49, 39, 31.
        int toward_x = x <= h ? R : L;
        int toward_y = y <= h ? D : U;
        // The strict x < h and y < h below cannot disagree with the <= above: the middle line has
        // the largest distance there is, so it is never the smaller of an unequal pair.
        if (dx == dy)
            dirs = {toward_x, toward_y, -toward_x, -toward_y};
        else if (dy < dx)
            dirs = {L, R, y < h ? D : U, y < h ? U : D};
        else
            dirs = {U, D, x < h ? R : L, x < h ? L : R};
    }
    std::vector<int> pts;
    for (int d : dirs)
        pts.push_back(y * size + x + d);
    return pts;
}

// Every on-board diagonal, ascending: the order every class uses.
std::vector<int> expected_diagonals(int x, int y, int size)
{
    std::vector<int> pts;
    for (int dy : {-1, 1})
        for (int dx : {-1, 1}) {
            int nx = x + dx, ny = y + dy;
            // The coordinates are tested, not the index, because an index can wrap: on 9x9 point 8
            // plus 10 is 18, a valid point but on the opposite edge.
            if (nx >= 0 && nx < size && ny >= 0 && ny < size)
                pts.push_back(ny * size + nx);
        }
    std::sort(pts.begin(), pts.end());
    return pts;
}

// Works on a copy, so the caller's run keeps the order that other checks depend on.
std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Geometry, RunsOfEveryPointMatchTheCoordinates)
{
    // 8 is the even size, with no single middle line, and it also makes the tables shrink after
    // 19.
    for (int size : {7, 9, 13, 19, 8}) {
        set_board_size(size);
        ASSERT_EQ(board_size, size);
        ASSERT_EQ(num_points, size * size);
        ASSERT_EQ(board_end_point, num_points);
        for (int p = 0; p < num_points; p++) {
            int x = p % size, y = p / size;
            SCOPED_TRACE(testing::Message() << size << "x" << size << " point " << p << " (x "
                                            << x << ", y " << y << ")");
            ASSERT_EQ(point_x[p], x);
            ASSERT_EQ(point_y[p], y);

            // The set of neighbours, straight from the coordinates.
            std::vector<int> nbrs;
            if (x > 0) nbrs.push_back(p - 1);
            if (x < size - 1) nbrs.push_back(p + 1);
            if (y > 0) nbrs.push_back(p - size);
            if (y < size - 1) nbrs.push_back(p + size);
            // The set is checked apart from the order, so a wrong neighbour can be told from a
            // right one in the wrong place.
            EXPECT_EQ(sorted(neighbour_run(p)), sorted(nbrs));
            EXPECT_EQ(neighbour_run(p), expected_neighbours(x, y, size));
            EXPECT_EQ(diagonal_run(p), expected_diagonals(x, y, size));

            int cls = point_nbr_start[p];
            // Each slot also names its direction, and that direction's offset has to agree with
            // the offset stored in the slot.
            for (int i = cls; i < nbr_end[cls]; i++)
                EXPECT_EQ(nbr_offset[i], dir_slot_offset[dir_slot[i]]);
        }
    }
}

TEST(Geometry, NamedPoints)
{
    // edge and edge_max are the smaller and larger line number, counted from 1, with corners as 0
    // and 0. Point 22 on 19x19 has x 3 and y 1, which gives 2 and 4.
    struct Case {
        int size, p, cls, edge, edge_max;
        std::vector<int> nbrs;
    };
    const Case cases[] = {
        {19, 0, CLASS_CORNER_TOP_LEFT, 0, 0, {1, 19}},
        {19, 1, CLASS_EDGE_TOP, 1, 2, {0, 2, 20}},
        {19, 2, CLASS_EDGE_TOP, 1, 3, {1, 3, 21}},
        {19, 60, CLASS_DIAG_UPPER_LEFT, 4, 4, {61, 79, 59, 41}},
        {19, 180, CLASS_DIAG_UPPER_LEFT, 10, 10, {181, 199, 179, 161}},
        {19, 22, CLASS_NEAR_TOP, 2, 4, {21, 23, 41, 3}},
        {19, 360, CLASS_CORNER_BOTTOM_RIGHT, 0, 0, {359, 341}},
        {9, 40, CLASS_DIAG_UPPER_LEFT, 5, 5, {41, 49, 39, 31}},
        {9, 80, CLASS_CORNER_BOTTOM_RIGHT, 0, 0, {79, 71}},
        {9, 8, CLASS_CORNER_TOP_RIGHT, 0, 0, {7, 17}},
        {9, 72, CLASS_CORNER_BOTTOM_LEFT, 0, 0, {73, 63}},
        {9, 32, CLASS_DIAG_UPPER_RIGHT, 4, 4, {31, 41, 33, 23}},
        {9, 48, CLASS_DIAG_LOWER_LEFT, 4, 4, {49, 39, 47, 57}},
        {9, 50, CLASS_DIAG_LOWER_RIGHT, 4, 4, {49, 41, 51, 59}},
        {9, 67, CLASS_NEAR_BOTTOM, 2, 5, {66, 68, 58, 76}},
        {9, 43, CLASS_NEAR_RIGHT, 2, 5, {34, 52, 42, 44}},
        {9, 37, CLASS_NEAR_LEFT, 2, 5, {28, 46, 38, 36}},
        {9, 9, CLASS_EDGE_LEFT, 1, 2, {0, 18, 10}},
        {9, 17, CLASS_EDGE_RIGHT, 1, 2, {8, 26, 16}},
        {9, 75, CLASS_EDGE_BOTTOM, 1, 4, {74, 76, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "x" << c.size << " point " << c.p);
        set_board_size(c.size);
        EXPECT_EQ(point_nbr_start[c.p], c.cls);
        EXPECT_EQ(point_edge[c.p], c.edge);
        EXPECT_EQ(point_edge_max[c.p], c.edge_max);
        EXPECT_EQ(neighbour_run(c.p), c.nbrs);
    }
}

TEST(Geometry, OffBoardSlotsAndRunEnds)
{
    set_board_size(13);
    for (int p : {NOSQUARE, PASS}) {
        EXPECT_EQ(point_edge[p], 20);
        EXPECT_EQ(point_edge_max[p], 20);
    }
    // One end per class, in class order: four corners with two slots, four edges with three, eight
    // inner classes with four. The loop expects the end at every slot of a class, not just at its
    // first.
    const int nbr_ends[] = {2, 4, 6, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 44, 48, 52};
    const int diag_ends[] = {1, 3, 5, 7, 10, 13, 16, 19, 24, 28, 32, 36, 40, 44, 48, 52};
    for (int k = 0; k < NUM_POINT_CLASSES; k++)
        for (int i = point_class_start[k]; i < point_class_start[k + 1]; i++) {
            EXPECT_EQ(nbr_end[i], nbr_ends[k]) << i;
            EXPECT_EQ(diag_end[i], diag_ends[k]) << i;
        }
    EXPECT_EQ(dir_slot_offset, (std::array<int16_t, 4>{-13, -1, 1, 13}));
    for (int s = 0; s < 4; s++)
        EXPECT_EQ(dir_slot_offset[dir_slot_opposite[s]], -dir_slot_offset[s]);
    // The directions run right, down, left, up. The turn entry is the next direction in that
    // cycle, and the diagonal entry is the sum of the two: 1 + 13 = 14, 13 - 1 = 12.
    EXPECT_EQ(dir4_offset, (std::array<int32_t, 4>{1, 13, -1, -13}));
    EXPECT_EQ(dir4_turn, (std::array<int32_t, 4>{13, -1, -13, 1}));
    EXPECT_EQ(dir4_diag, (std::array<int32_t, 4>{14, 12, -14, -12}));
}

TEST(Geometry, PairOffsetKindOn13)
{
    set_board_size(13);
    for (int d = 0; d <= PAIR_OFFSET_MAX; d++) {
        // Kind 1 is a neighbour's offset; kind 2 is a knight's move, 13 - 2, 13 + 2, 26 - 1 and 26
        // + 1.
        int want = (d == 1 || d == 13) ? 1 : (d == 11 || d == 15 || d == 25 || d == 27) ? 2 : 0;
        EXPECT_EQ(pair_offset_kind[d], want) << d;
    }
    // Going from 13 to 19 must also clear old entries: 13 is no longer a neighbour's offset, while
    // 39 = 2 * 19 + 1 is now a knight's move.
    set_board_size(19);
    EXPECT_EQ(pair_offset_kind[13], 0);
    EXPECT_EQ(pair_offset_kind[39], 2);
}

// Every shape row, applied from a point near the middle, must cover a connected set of
// distinct points: the conversion keeps the row steps pointing at the same neighbours.
template <size_t N, size_t W>
void expect_connected_shapes(const std::array<std::array<int32_t, W>, N>& rows, int size)
{
    // neighbour_run reads the tables of the current board, so the caller must have set this same
    // size first.
    for (size_t r = 0; r < N; r++) {
        SCOPED_TRACE(testing::Message() << size << "x" << size << " " << W + 1
                                        << "-point shape row " << r);
        std::vector<int> pts = {2 * size + 3};
        for (int32_t step : rows[r]) {
            // Steps above zero make the points strictly ascending, and therefore distinct.
            ASSERT_GT(step, 0);
            pts.push_back(pts.back() + step);
        }
        std::vector<int> reached = {pts[0]};
        // Flood fill from the first point; reached grows while it is walked, hence the index
        // instead of an iterator. A point that is never reached leaves the counts unequal.
        for (size_t k = 0; k < reached.size(); k++)
            for (int q : pts)
                if (std::find(reached.begin(), reached.end(), q) == reached.end()) {
                    std::vector<int> n = neighbour_run(reached[k]);
                    if (std::find(n.begin(), n.end(), q) != n.end())
                        reached.push_back(q);
                }
        EXPECT_EQ(reached.size(), pts.size());
    }
}

TEST(Geometry, ShapeStepsFollowTheSize)
{
    set_board_size(9);
    // Steps go from point to point, not from the first one: 1, 8, 1 visits p, p + 1, p + 9 and p +
    // 10, a two by two square.
    EXPECT_EQ(shape4_steps[0], (std::array<int32_t, 3>{1, 8, 1}));
    EXPECT_EQ(shape4_steps[6], (std::array<int32_t, 3>{9, 9, 9}));
    EXPECT_EQ(shape5_steps[0], (std::array<int32_t, 4>{1, 1, 7, 1}));
    EXPECT_EQ(shape6_steps[3], (std::array<int32_t, 5>{8, 1, 1, 8, 1}));
    for (int size : {7, 9, 13, 19}) {
        set_board_size(size);
        expect_connected_shapes(shape4_steps, size);
        expect_connected_shapes(shape5_steps, size);
        expect_connected_shapes(shape6_steps, size);
    }
}

TEST(Geometry, SizeIsClamped)
{
    set_board_size(3);
    EXPECT_EQ(board_size, MIN_BOARD_SIZE);
    EXPECT_EQ(num_points, 49);
    EXPECT_EQ(point_nbr_start[48], CLASS_CORNER_BOTTOM_RIGHT);
    set_board_size(25);
    EXPECT_EQ(board_size, MAX_BOARD_SIZE);
    EXPECT_EQ(num_points, 361);
    EXPECT_EQ(point_nbr_start[360], CLASS_CORNER_BOTTOM_RIGHT);
}

TEST(Geometry, UnchangedSizeRebuildsNothing)
{
    set_board_size(9);
    // Spoil one entry of each kind of table; a rebuild would restore them.
    point_x[5] = 99;
    nbr_offset[0] = 0;
    pair_offset_kind[9] = 7;
    influence_weights[0][1] = -1;
    dir4_offset[0] = 0;
    set_board_size(9);
    set_board_size(4 + 5);
    EXPECT_EQ(point_x[5], 99);
    EXPECT_EQ(nbr_offset[0], 0);
    EXPECT_EQ(pair_offset_kind[9], 7);
    EXPECT_EQ(influence_weights[0][1], -1);
    EXPECT_EQ(dir4_offset[0], 0);

    // A size that clamps to the built one is unchanged too.
    set_board_size(19);
    point_x[5] = 99;
    set_board_size(40);
    EXPECT_EQ(point_x[5], 99);

    // A real change of size must rebuild and so repair the spoiled entries, which also keeps them
    // from reaching later tests.
    set_board_size(9);
    EXPECT_EQ(point_x[5], 5);
    EXPECT_EQ(nbr_offset[0], 1);
    EXPECT_EQ(pair_offset_kind[9], 1);
    EXPECT_NE(influence_weights[0][1], -1);
    EXPECT_EQ(dir4_offset[0], 1);
}

} // namespace
