// Building the geometry tables for a board size. The offset runs and shape rows are
// kept as 19x19 templates and converted: a template value near 19 stands for a step of
// a whole row, and keeps its distance from 19 on the new size.
#include "board/geometry.h"

#include <algorithm>

#include "board/levels.h"

namespace {

// Fills the lookup tables that turn board points and steps into plain array reads for one side
// length. set_board_size drives it: the size globals come first, then the templates are rescaled
// to the new row length, build_points classifies each point, and build_level_tables finishes. The
// class stored for a point is the start index of its runs in the offset tables, so class numbers
// and run layout must change together.
constexpr std::array<std::array<int32_t, 3>, 7> shape4_template = {{
    {1, 18, 1}, {1, 1, 18}, {18, 1, 19}, {18, 1, 1}, {19, 1, 18}, {1, 1, 1}, {19, 19, 19},
}};

// Each row adds up from the lowest point: {1, 1, 17, 1} gives points 0, 1, 2, 19, 20, three in a
// row above a pair.
constexpr std::array<std::array<int32_t, 4>, 17> shape5_template = {{
    {1, 1, 17, 1}, {1, 18, 1, 19}, {1, 17, 1, 1}, {19, 1, 18, 1}, {1, 18, 1, 1},
    {1, 18, 1, 18}, {1, 1, 18, 1}, {18, 1, 18, 1}, {18, 1, 1, 18}, {18, 1, 1, 19},
    {18, 1, 1, 17}, {19, 1, 17, 1}, {18, 1, 19, 1}, {19, 1, 1, 18}, {17, 1, 1, 18},
    {1, 17, 1, 19}, {1, 19, 1, 18},
}};

constexpr std::array<std::array<int32_t, 5>, 4> shape6_template = {{
    {18, 1, 1, 17, 1}, {1, 18, 1, 1, 18}, {1, 17, 1, 1, 18}, {18, 1, 1, 18, 1},
}};

// Steps up to 10 are along a row; larger ones are a row step plus a small offset.
template <size_t N, size_t W>
void convert_shape_rows(const std::array<std::array<int32_t, W>, N>& from,
                        std::array<std::array<int32_t, W>, N>& to, int size)
{
    for (size_t r = 0; r < N; r++)
        for (size_t k = 0; k < W; k++) {
            // On 9x9 a template 18 becomes 9 - 19 + 18 = 8, one row down and one column left,
            // while 1 stays 1.
            int32_t v = from[r][k];
            to[r][k] = v <= 10 ? v : size - 19 + v;
        }
}

// The class of a point off the first line, by its nearest edges.
int8_t inside_class(int x, int y, int size)
{
    int dx = std::min(x, size - 1 - x);
    int dy = std::min(y, size - 1 - y);
    int h = size / 2;
    // Equal distances put the point on a half-diagonal. On 9x9 h is 4, so (6, 2) is upper right,
    // and the centre (4, 4) passes both <= tests and counts as upper left.
    if (dx == dy) {
        if (y <= h)
            return x <= h ? CLASS_DIAG_UPPER_LEFT : CLASS_DIAG_UPPER_RIGHT;
        return x <= h ? CLASS_DIAG_LOWER_LEFT : CLASS_DIAG_LOWER_RIGHT;
    }
    if (dy < dx)
        return y < h ? CLASS_NEAR_TOP : CLASS_NEAR_BOTTOM;
    return x < h ? CLASS_NEAR_LEFT : CLASS_NEAR_RIGHT;
}

void build_points(int size)
{
    point_edge[NOSQUARE] = point_edge[PASS] = EDGE_OFF_BOARD;
    point_edge_max[NOSQUARE] = point_edge_max[PASS] = EDGE_OFF_BOARD;

    for (int p = 0; p < size * size; p++) {
        int x = p % size;
        int y = p / size;
        // Lines count from 1 here, unlike the zero-based distances in inside_class: x = 2 on 9x9
        // gives min(3, 7) = 3.
        int ex = std::min(x + 1, size - x);
        int ey = std::min(y + 1, size - y);
        point_x[p] = static_cast<int8_t>(x);
        point_y[p] = static_cast<int8_t>(y);
        point_edge[p] = static_cast<int8_t>(std::min(ex, ey));
        point_edge_max[p] = static_cast<int8_t>(std::max(ex, ey));

        // On the first line the last matching edge wins; corners are set below.
        int8_t cls = 0;
        if (x == 0)
            cls = CLASS_EDGE_LEFT;
        if (x == size - 1)
            cls = CLASS_EDGE_RIGHT;
        if (y == 0)
            cls = CLASS_EDGE_TOP;
        if (y == size - 1)
            cls = CLASS_EDGE_BOTTOM;
        if (point_edge[p] != 1)
            cls = inside_class(x, y, size);
        point_nbr_start[p] = cls;
    }

    // On 9x9 these are 0, 8, 72 and 80. The loop above gave them edge 1 and an edge class, so this
    // step has to come after it.
    const int corners[4] = {0, size - 1, size * size - size, size * size - 1};
    const int8_t corner_class[4] = {CLASS_CORNER_TOP_LEFT, CLASS_CORNER_TOP_RIGHT,
                                    CLASS_CORNER_BOTTOM_LEFT, CLASS_CORNER_BOTTOM_RIGHT};
    for (int k = 0; k < 4; k++) {
        point_edge[corners[k]] = 0;
        point_edge_max[corners[k]] = 0;
        point_nbr_start[corners[k]] = corner_class[k];
    }
}

} // namespace

void set_board_size(int size)
{
    // Clamping before the comparison makes a request for 25 return at once when the 19 tables are
    // already built.
    size = std::clamp(size, MIN_BOARD_SIZE, MAX_BOARD_SIZE);
    if (size == built_board_size)
        return;
    built_board_size = size;

    board_size = static_cast<int16_t>(size);
    num_points = static_cast<int16_t>(size * size);
    board_first_point = 0;
    board_end_point = num_points;
    dir_slot_offset[0] = static_cast<int16_t>(-size);
    dir_slot_offset[3] = static_cast<int16_t>(size);

    // Entries of the previous size must be cleared, or its steps would still match. On 9x9 the
    // marks are 1 and 9 for kind 1, and 7, 11, 17 and 19 for kind 2.
    pair_offset_kind.fill(0);
    pair_offset_kind[1] = 1;
    pair_offset_kind[size] = 1;
    pair_offset_kind[size - 2] = 2;
    pair_offset_kind[size + 2] = 2;
    pair_offset_kind[2 * size - 1] = 2;
    pair_offset_kind[2 * size + 1] = 2;

    convert_shape_rows(shape4_template, shape4_steps, size);
    convert_shape_rows(shape5_template, shape5_steps, size);
    convert_shape_rows(shape6_template, shape6_steps, size);

    for (int i = 0; i < NBR_TABLE_SIZE; i++) {
        int32_t v = geometry_detail::nbr_offset_template[i];
        nbr_offset[i] = v == 19 ? size : v == -19 ? -size : v;
    }
    // Gap entries match no case and keep their initial zero.
    for (int i = 0; i < NBR_TABLE_SIZE; i++) {
        switch (geometry_detail::diag_offset_template[i]) {
        case 18: diag_offset[i] = size - 1; break;
        case -18: diag_offset[i] = 1 - size; break;
        case 20: diag_offset[i] = size + 1; break;
        case -20: diag_offset[i] = -size - 1; break;
        default: break;
        }
    }

    // The level tables take their row step from board_size, so that global must already hold the
    // new size.
    build_points(size);
    build_level_tables();
}
