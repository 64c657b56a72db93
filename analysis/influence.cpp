// Point owners, influence and territory: the last two evaluation passes.
//
// Every living stone spreads influence over the empty points around it, by a weight
// table indexed by distance and aliveness class. A stone walks four lines along its
// neighbours (the walk stops at a stone, at the first line reached from further in, or
// where the opponent bars the way, taking back half of the last weight) and fills four
// wedges through its diagonals row by row, each row one step further along the two
// directions that lead to the diagonal; a wedge row is grown only from points that are
// open, or lightly walled and free of opponent stones. Wedge steps are taken on board
// coordinates, so a step past a side is never taken.
//
// Open points get their territory from the two colours' influence, scaled up near the
// edges where fewer stones can reach; walled-in and contested points get it from the
// life of the string that owns them.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>
#ifdef VELM_INFLUENCE_MEMO_VERIFY
#include <cstdio>
#include <cstdlib>
#endif

#include "analysis/analysis.h"
#include "analysis/influence_memo.h"
#include "board/board.h"

namespace {

// Territory of an open point, before it is cut to fiftieths: at most this either way.
constexpr int OPEN_TERRITORY_LIMIT = 200;
// Influence from which one colour owns an open point outright.
constexpr int STRONG_INFLUENCE = 201;
// Full value of a point, in fiftieths.
constexpr int POINT_VALUE = 50;
// A neighbour's territory from which it counts for a contested point.
constexpr int NEIGHBOUR_TERRITORY = 25;
// Own influence below which a point with three empty neighbours loses value.
constexpr int OWN_INFLUENCE_FULL = 200;
// Other colour's influence from which a point near its stones keeps its row.
constexpr int OTHER_INFLUENCE_STRONG = 50;
// Connection strength above which a shared liberty joins two strings for good.
constexpr int8_t CONN_SOLID = 6;
// Aliveness class weight below which a string spreads by its life.
constexpr double WEIGHT_FULL = 0.99;
// Class bytes read by the rules below.
constexpr uint8_t WEAK_MIN = UNSETTLED_MAX + 1; // 16
constexpr uint8_t DEAD_OWNER_MIN = 18;
constexpr uint8_t ALIVE_FORCED = ALIVE_MAX;     // a forced weak string
constexpr uint8_t SCORING_SETTLED_END = 32;     // bytes from here on carry REEVAL_BIT
constexpr int8_t SHAPE_CONTESTED = 1;
// Bit of edge_flags: the point touches the other colour.
constexpr uint8_t EDGE_TOUCHES_OTHER = 2;
// Steps of a weight table's row.
constexpr int WEIGHT_ROWS = INFLUENCE_DISTANCES + 2;
// Wedge fronts lie on one anti-diagonal of the board.
constexpr int FRONT_MAX = MAX_BOARD_SIZE + 1;

// Unit steps of dir4_offset and dir4_turn, by the same index, as column and row steps.
constexpr std::array<int, 4> offset_dx = {1, 0, -1, 0};
constexpr std::array<int, 4> offset_dy = {0, 1, 0, -1};
constexpr std::array<int, 4> turn_dx = {0, -1, 0, 1};
constexpr std::array<int, 4> turn_dy = {1, 0, -1, 0};

struct board_step {
    int dx;
    int dy;
};

// p moved by step on the board; NOSQUARE past a side.
int step_from(int p, board_step step)
{
    int x = point_x[p] + step.dx;
    int y = point_y[p] + step.dy;
    if (x < 0 || y < 0 || x >= board_size || y >= board_size)
        return NOSQUARE;
    return y * board_size + x;
}

// step_from of every point by each unit step of offset_dx and offset_dy, in that
// order, built for the board size the radiation runs on: turn_dx and turn_dy step as
// the next index does, the way back as the index two on.
struct unit_steps {
    int size = -1;
    std::array<std::array<int16_t, MAX_POINTS>, 4> to{};
};

unit_steps unit_step_table;

const unit_steps& unit_steps_now()
{
    unit_steps& t = unit_step_table;
    if (t.size != board_size) {
        t.size = board_size;
        for (int k = 0; k < 4; k++)
            for (int p = 0; p < num_points; p++)
                t.to[static_cast<size_t>(k)][static_cast<size_t>(p)] =
                    static_cast<int16_t>(step_from(p, {offset_dx[k], offset_dy[k]}));
    }
    return t;
}

static_assert([] {
    for (int k = 0; k < 4; k++)
        if (turn_dx[k] != offset_dx[(k + 1) % 4] || turn_dy[k] != offset_dy[(k + 1) % 4] ||
            offset_dx[(k + 2) % 4] != -offset_dx[k] || offset_dy[(k + 2) % 4] != -offset_dy[k])
            return false;
    return true;
}());

bool is_empty(int p)
{
    return point_string[p] == NOSTRING;
}

int opponent_stones(int q, int color)
{
    return point_color_nbrs[2 * q + 1 - color];
}

int own_stones(int q, int color)
{
    return point_color_nbrs[2 * q + color];
}

bool is_captured(uint16_t s)
{
    return s != NOSTRING && string_aliveness[s] == CAPTURED;
}

// q is edge territory of the other colour.
bool opponent_edge(int q, int color)
{
    return edge_count[q] != 0 && edge_owner[q] == 1 - color;
}

// The other colour bars a line at q.
bool line_opposed(int q, int color)
{
    if (opponent_stones(q, color) != 0) {
        uint16_t o = point_owner[q];
        if (!(is_captured(o) && string_color[o] == 1 - color))
            return true;
    }
    return opponent_edge(q, color);
}

// A line reaching q at distance 1 ends there: q lies between two opponent stones
// joined for good through it.
bool line_cut_by_solid_link(int q, int color)
{
    if (opponent_stones(q, color) != 2 || own_stones(q, color) != 1)
        return false;
    for (uint16_t k = point_conns_e[q]; k != EOL; k = list_next[k]) {
        int c = list_value[k];
        if (string_color[conn_string1[c]] == 1 - color && conn_strength[c] >= CONN_SOLID)
            return true;
    }
    return false;
}

void field_add(std::array<int16_t, MAX_POINT_COLORS>& field, int q, int color, int w)
{
    int slot = 2 * q + color;
    field[slot] = static_cast<int16_t>(std::min(field[slot] + w, INT16_MAX));
}

// Weights by distance (index d, 0 past the table) for one class and factor. Every walk
// stops at the first weight below 1 and steps at most two distances past the last one
// it used, so the zeros behind the table are as far as any walk reads.
using weight_row = std::array<int, INFLUENCE_DISTANCES + 3>;
static_assert(WEIGHT_ROWS + 1 <= static_cast<int>(std::tuple_size_v<weight_row>));

weight_row weights_for(const influence_table& table, int cls, double factor)
{
    weight_row w{};
    for (int d = 1; d <= INFLUENCE_DISTANCES; d++)
        w[d] = static_cast<int>(table[d - 1][cls] * factor);
    return w;
}

int weight_at(const weight_row& w, int d)
{
    assert(d >= 0 && d < static_cast<int>(w.size()));
    return w[static_cast<size_t>(d)];
}

// The walk's next step from q stays on the board: the first-line stop above ends
// every line before it would cross a side.
[[maybe_unused]] bool line_step_on_board(int q, int step)
{
    board_step unit = step == 1 ? board_step{1, 0} : step == -1 ? board_step{-1, 0}
                    : step > 0 ? board_step{0, 1} : board_step{0, -1};
    return step_from(q, unit) != NOSQUARE;
}

void radiate_line(std::array<int16_t, MAX_POINT_COLORS>& field, int x, int step, int color, const weight_row& w)
{
    int d = 1;
    int prev = x;
    int q = x + step;
    for (;;) {
        if (!is_empty(q))
            return;
        int wd = weight_at(w, d);
        if (wd < 1)
            return;
        field_add(field, q, color, wd);
        // The first line, reached from further in, ends the walk.
        if (point_edge[q] < 2 && point_edge[q] < point_edge[prev])
            return;
        if (!line_opposed(q, color)) {
            d++;
        } else if (d == 1) {
            if (line_cut_by_solid_link(q, color))
                return;
            d += point_shape[q] == SHAPE_CONTESTED ? 2 : 1;
        } else if (d == 2 && point_shape[q] <= 3) {
            d += 2;
        } else {
            field_add(field, q, color, -(wd / 2));
            return;
        }
        assert(line_step_on_board(q, step));
        prev = q;
        q += step;
    }
}

// The wedge may grow a row from D no further.
bool wedge_blocked_at(int D, int color)
{
    if (point_edge[D] == 0)
        return true;
    int opp = opponent_stones(D, color);
    int own = own_stones(D, color);
    if (point_edge[D] == 1 && opp != 0 && !is_captured(point_owner[D]) && own == 0)
        return true;
    if (opp >= 2 && own == 0 && point_conns_e[D] != EOL) {
        int c = list_value[point_conns_e[D]];
        if (conn_strength[c] > 0 && conn_type[c] == 1)
            return true;
    }
    return false;
}

// A wedge point reached by a step grows the next row.
bool wedge_passes(int q, int color)
{
    if (point_edge[q] <= 0)
        return false;
    int8_t cls = point_shape[q];
    if (cls != SHAPE_OPEN && !(cls < 4 && opponent_stones(q, color) == 0))
        return false;
    return !opponent_edge(q, color) || (edge_flags[q] & EDGE_TOUCHES_OTHER) != 0;
}

struct wedge_front {
    std::array<int16_t, FRONT_MAX> points; // the first size are valid
    int size = 0;
};

void wedge_visit(std::array<int16_t, MAX_POINT_COLORS>& field, int q, int color, int w, wedge_front& next)
{
    if (q == NOSQUARE || !is_empty(q))
        return;
    field_add(field, q, color, w);
    if (wedge_passes(q, color)) {
        assert(next.size < FRONT_MAX);
        next.points[next.size++] = static_cast<int16_t>(q);
    }
}

void radiate_wedge(std::array<int16_t, MAX_POINT_COLORS>& field, int x, int i, int color, const weight_row& w,
                   const unit_steps& steps)
{
    int D = x + dir4_diag[i];
    if (!is_empty(D) || (!is_empty(x + dir4_offset[i]) && !is_empty(x + dir4_turn[i])))
        return;
    int w2 = weight_at(w, 2);
    if (w2 < 1)
        return;
    field_add(field, D, color, w2);
    if (wedge_blocked_at(D, color))
        return;
    const auto& along = steps.to[static_cast<size_t>(i)];
    const auto& turn = steps.to[static_cast<size_t>((i + 1) % 4)];
    const auto& along_back = steps.to[static_cast<size_t>((i + 2) % 4)];
    const auto& turn_back = steps.to[static_cast<size_t>((i + 3) % 4)];
    int r = opponent_stones(D, color) != 0 || opponent_edge(D, color) ? 5 : 2;
    // The row being grown and the next, in turn in the two buffers.
    std::array<wedge_front, 2> fronts;
    wedge_front* front = &fronts[0];
    wedge_front* next = &fronts[1];
    front->points[0] = static_cast<int16_t>(D);
    front->size = 1;
    for (;;) {
        int wr = weight_at(w, ++r);
        if (wr < 1)
            return;
        next->size = 0;
        int first = front->points[0];
        if (point_edge[first] > 1 || point_edge[along_back[first]] == 1)
            wedge_visit(field, along[first], color, wr, *next);
        for (int j = 1; j < front->size; j++) {
            int by_turn = turn[front->points[j - 1]];
            int by_along = along[front->points[j]];
            wedge_visit(field, by_turn, color, wr, *next);
            if (by_along != by_turn)
                wedge_visit(field, by_along, color, wr, *next);
        }
        int last = front->points[front->size - 1];
        if (point_edge[last] > 1 || point_edge[turn_back[last]] == 1)
            wedge_visit(field, turn[last], color, wr, *next);
        if (next->size == 0)
            return;
        std::swap(front, next);
    }
}

int forced_class(uint8_t byte)
{
    return byte <= UNSETTLED_MAX ? ALIVE_UNDECIDED : ALIVE_FORCED;
}

// Scales v by the edge class of p, each division cut toward zero.
int edge_scaled(int p, int v)
{
    int edge = point_edge[p];
    int emax = point_edge_max[p];
    switch (edge) {
    case 0:
        return v * 4;
    case 1:
        return emax == 2 ? 2 * v + 8 * v / 9 : emax == 3 ? 2 * v + 2 * v / 5 : 2 * v;
    case 2:
        return emax == 2 ? v + 8 * v / 9 : emax == 3 ? v + 52 * v / 81 : v + 4 * v / 9;
    case 3:
        return emax == 3 ? v + 2 * v / 5 : v + v / 5;
    default:
        return v;
    }
}

int16_t to_field(int v)
{
    return static_cast<int16_t>(std::clamp(v, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
}

// Territory of an open point from the scaled influence of Black (b) and White (w).
int open_point_territory(int p, int b, int w)
{
    int th = influence_threshold;
    int dist_b = dist_to_color[2 * p + BLACK];
    int dist_w = dist_to_color[2 * p + WHITE];
    int t;
    if (b >= th && w >= th && dist_b <= 6 && dist_w <= 6) {
        if (w > 2 * b && dist_b > 3)
            t = (w - 2 * b) / 3;
        else if (b > 2 * w && dist_w >= 4)
            t = (2 * w - b) / 3;
        else
            t = 0;
    } else if (b > 0 && b < th && w > 0 && w < th) {
        t = 0;
    } else if (w >= STRONG_INFLUENCE) {
        t = OPEN_TERRITORY_LIMIT - b;
    } else if (b >= STRONG_INFLUENCE) {
        t = w - OPEN_TERRITORY_LIMIT;
    } else if (w > 2 * b) {
        t = w - 2 * b;
    } else if (b <= 2 * w) {
        t = 0;
    } else {
        t = 2 * w - b;
    }
    t = std::clamp(t, -OPEN_TERRITORY_LIMIT, OPEN_TERRITORY_LIMIT);
    return t * POINT_VALUE / OPEN_TERRITORY_LIMIT;
}

void set_territory(int p, int v)
{
    territory_total += v - point_territory[p];
    point_territory[p] = static_cast<int16_t>(v);
}

// The class byte of the string whose wave reached p nearest for color; -1 for none.
int source_class(int p, int color)
{
    int s = dist_source[2 * p + color];
    if (s == NOSQUARE || point_string[s] == NOSTRING)
        return -1;
    return string_aliveness[point_string[s]];
}

bool source_not_weak(int p, int color)
{
    int k = source_class(p, color);
    return k >= 0 && k <= UNSETTLED_MAX;
}

bool source_weak(int p, int color)
{
    return source_class(p, color) > UNSETTLED_MAX;
}

// Secure edge territory: counted by the edge scans without a weakness.
bool secure_edge(int p)
{
    return edge_count[p] != 0 && edge_flags[p] == 0;
}

// The flags of the neighbour survey of a contested or well enclosed point: which
// colour's flag the neighbours set, and whether a string of the owner's class and the
// other colour stands next to it.
struct survey {
    std::array<bool, 2> flag{};
    bool mutual = false;
};

survey survey_neighbours(int p, int k, int c)
{
    survey sv;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        if (point_shape[n] == SHAPE_OPEN) {
            if (point_territory[n] >= NEIGHBOUR_TERRITORY)
                sv.flag[0] = true;
            if (point_territory[n] <= -NEIGHBOUR_TERRITORY)
                sv.flag[1] = true;
            continue;
        }
        uint16_t s = point_string[n];
        if (s == NOSTRING) {
            uint16_t owner = point_owner[n];
            if (owner != NOSTRING && string_aliveness[owner] >= DEAD_OWNER_MIN)
                sv.flag[string_color[owner]] = true;
            continue;
        }
        int sc = string_color[s];
        if (string_libcount[s] == 2) {
            int other_lib = list_value[string_libs[s]];
            if (other_lib == p)
                other_lib = list_value[list_next[string_libs[s]]];
            bool settled = point_shape[other_lib] != SHAPE_CONTESTED;
            if (!settled) {
                cell_list others = point_adj_strings[2 * other_lib + 1 - sc];
                settled = others != EOL && string_aliveness[list_value[others]] >= DEAD_MIN;
            }
            if (settled)
                sv.flag[1 - sc] = true;
        }
        if (string_aliveness[s] == k && sc != c)
            sv.mutual = true;
    }
    return sv;
}

} // namespace

void influence_clear()
{
    influence_memo_clear();
    influence.fill(0);
    scoring_influence.fill(0);
    point_territory.fill(0);
    territory_total = 0;
}

void update_point_owners()
{
    for (int p = 0; p < num_points; p++) {
        int8_t cls = point_shape[p];
        if (cls != SHAPE_CONTESTED && cls <= 3)
            continue;
        int start = point_nbr_start[p];
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t u = point_string[p + nbr_offset[i]];
            if (u == NOSTRING)
                continue;
            uint16_t o = point_owner[p];
            bool u_threat = string_threat[u] != 0;
            bool o_threat = string_threat[o] != 0;
            int o_class = aliveness_class(string_aliveness[o]);
            if ((u_threat && !o_threat && o_class != CAPTURED) ||
                (u_threat == o_threat && o_class < aliveness_class(string_aliveness[u])))
                point_owner[p] = u;
        }
    }
}

namespace {

// The dir4 index of every diag_offset entry, -1 where none matches.
using diag_dirs = std::array<int8_t, NBR_TABLE_SIZE>;

diag_dirs diag_dirs_now()
{
    diag_dirs dirs{};
    for (int i = 0; i < NBR_TABLE_SIZE; i++) {
        dirs[i] = -1;
        for (int k = 0; k < 4; k++)
            if (dir4_diag[k] == diag_offset[i]) {
                dirs[i] = static_cast<int8_t>(k);
                break;
            }
    }
    return dirs;
}

// radiate_from_stone with the weights and the diagonals' directions worked out.
[[gnu::flatten]] void radiate_weights(std::array<int16_t, MAX_POINT_COLORS>& field, int x, int color, const weight_row& w,
                                      const diag_dirs& dirs, const unit_steps& steps)
{
    if (w[1] < 1)
        return;
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++)
        radiate_line(field, x, nbr_offset[i], color, w);
    for (int i = start; i < diag_end[start]; i++)
        if (dirs[i] >= 0)
            radiate_wedge(field, x, dirs[i], color, w, steps);
}

} // namespace

void radiate_from_stone(std::array<int16_t, MAX_POINT_COLORS>& field, int x, int cls, int color,
                        const influence_table& table, double factor)
{
    radiate_weights(field, x, color, weights_for(table, cls, factor), diag_dirs_now(), unit_steps_now());
}

namespace {

// A radiation pass: the stones that spread, the weight rows they use and what the
// radiation reads of the board (see analysis/influence_memo.h).
struct radiation {
    int16_t x = 0;
    uint8_t color = 0;
    uint8_t unused = 0;
    int16_t row = 0;
};
static_assert(sizeof(radiation) == 6);

// The link tests of one point, kept where one holds: bit c, a solid link of colour c
// at a point next to two stones of c and one of the other colour; LINK_WEDGE_BIT, the
// wedge's test of the point's first link.
constexpr uint8_t LINK_WEDGE_BIT = 4;

struct radiation_pass {
    std::array<int32_t, 13> geometry{};
    std::vector<weight_row> rows;
    std::vector<radiation> stones;
    std::vector<uint8_t> captured_owner; // by point: colour of a CAPTURED owner, EMPTY else
    std::vector<uint32_t> links;         // point << 8 | bits, ascending

    void start()
    {
        rows.clear();
        stones.clear();
    }
    void add(int x, int color, int row)
    {
        stones.push_back({static_cast<int16_t>(x), static_cast<uint8_t>(color), 0, static_cast<int16_t>(row)});
    }
    int add_row(const weight_row& w)
    {
        rows.push_back(w);
        return static_cast<int>(rows.size()) - 1;
    }

    // What the radiation reads through the owners and the links, read after the stones
    // are listed; the rest of the board it reads is compared where it lies.
    void read_board()
    {
        geometry[0] = board_size;
        for (int k = 0; k < 4; k++) {
            geometry[static_cast<size_t>(1 + k)] = dir4_offset[k];
            geometry[static_cast<size_t>(5 + k)] = dir4_turn[k];
            geometry[static_cast<size_t>(9 + k)] = dir4_diag[k];
        }
        captured_owner.resize(static_cast<size_t>(num_points));
        uint8_t* cap = captured_owner.data();
        links.clear();
        for (int p = 0; p < num_points; p++) {
            uint16_t o = point_owner[p];
            cap[p] = is_captured(o) ? string_color[o] : static_cast<uint8_t>(EMPTY);
            cell_list conns = point_conns_e[p];
            if (conns == EOL)
                continue;
            uint32_t bits = 0;
            int c = list_value[conns];
            if (conn_strength[c] > 0 && conn_type[c] == 1)
                bits = LINK_WEDGE_BIT;
            int n0 = point_color_nbrs[2 * p];
            int n1 = point_color_nbrs[2 * p + 1];
            int solid = n0 == 2 && n1 == 1 ? BLACK : n1 == 2 && n0 == 1 ? WHITE : EMPTY;
            if (solid != EMPTY)
                for (uint16_t k = conns; k != EOL; k = list_next[k]) {
                    int d = list_value[k];
                    if (string_color[conn_string1[d]] == solid && conn_strength[d] >= CONN_SOLID) {
                        bits |= 1u << solid;
                        break;
                    }
                }
            if (bits != 0)
                links.push_back(static_cast<uint32_t>(p) << 8 | bits);
        }
    }
};

// The weight rows of one table for the strings of a pass: a string of the same class
// and factor as one of the last ROWS_KEPT rows made shares its row.
struct row_maker {
    static constexpr int ROWS_KEPT = 8;
    const influence_table& table;
    std::array<int, ROWS_KEPT> cls{};
    std::array<double, ROWS_KEPT> factor{};
    std::array<int, ROWS_KEPT> row{};
    int kept = 0; // rows made, the last ROWS_KEPT of them kept at kept % ROWS_KEPT

    int row_for(radiation_pass& pass, int c, double f)
    {
        for (int i = 0; i < std::min(kept, ROWS_KEPT); i++)
            if (cls[static_cast<size_t>(i)] == c && factor[static_cast<size_t>(i)] == f)
                return row[static_cast<size_t>(i)];
        auto slot = static_cast<size_t>(kept % ROWS_KEPT);
        kept++;
        cls[slot] = c;
        factor[slot] = f;
        row[slot] = pass.add_row(weights_for(table, c, f));
        return row[slot];
    }
};

template <typename T>
bool same_items(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The board arrays the radiation reads as they stand; a kept pass holds copies.
struct board_reads {
    std::array<uint16_t, MAX_POINTS> strings{};
    std::array<uint8_t, MAX_POINT_COLORS> color_nbrs{};
    std::array<int8_t, MAX_POINTS> shape{};
    std::array<uint8_t, MAX_POINTS> flags{};
    std::array<uint8_t, MAX_POINTS> count{};
    std::array<uint8_t, MAX_POINTS> owner{};

    template <typename A, typename B>
    static bool same(const A& kept, const B& now, size_t n)
    {
        return std::memcmp(kept.data(), now.data(), n * sizeof(kept[0])) == 0;
    }
    bool same_as_board() const
    {
        auto n = static_cast<size_t>(num_points);
        return same(strings, point_string, n) && same(color_nbrs, point_color_nbrs, 2 * n) &&
               same(shape, point_shape, n) && same(flags, edge_flags, n) && same(count, edge_count, n) &&
               same(owner, edge_owner, n);
    }
    void copy_board()
    {
        auto n = static_cast<size_t>(num_points);
        std::memcpy(strings.data(), point_string.data(), n * sizeof strings[0]);
        std::memcpy(color_nbrs.data(), point_color_nbrs.data(), 2 * n);
        std::memcpy(shape.data(), point_shape.data(), n);
        std::memcpy(flags.data(), edge_flags.data(), n);
        std::memcpy(count.data(), edge_count.data(), n);
        std::memcpy(owner.data(), edge_owner.data(), n);
    }
};

// Kept fields, the one used longest ago given up first: a pass on a position evaluated
// again after a move tried and taken back finds the field of its first evaluation.
constexpr int INFLUENCE_MEMO_SLOTS = 4;

struct kept_field {
    uint64_t used = 0; // 0 for a free slot
    radiation_pass pass;
    board_reads board;
    std::array<int16_t, MAX_POINT_COLORS> field{};

    bool answers(const radiation_pass& p) const
    {
        return used != 0 && pass.geometry == p.geometry && same_items(pass.stones, p.stones) &&
               same_items(pass.rows, p.rows) && same_items(pass.links, p.links) &&
               same_items(pass.captured_owner, p.captured_owner) && board.same_as_board();
    }
};

std::array<kept_field, INFLUENCE_MEMO_SLOTS> kept_fields;
uint64_t kept_field_clock = 0;

void radiate_afresh(std::array<int16_t, MAX_POINT_COLORS>& field, const radiation_pass& pass)
{
    const diag_dirs dirs = diag_dirs_now();
    const unit_steps& steps = unit_steps_now();
    field.fill(0);
    for (const radiation& r : pass.stones)
        radiate_weights(field, r.x, r.color, pass.rows[static_cast<size_t>(r.row)], dirs, steps);
}

#ifdef VELM_INFLUENCE_MEMO_VERIFY
// Built with VELM_INFLUENCE_MEMO_VERIFY, every field found is checked against the same
// pass radiated afresh (counts on stderr at exit; a mismatch aborts).
struct influence_verify_report {
    long hits = 0;
    ~influence_verify_report() { fprintf(stderr, "INFLUENCE VERIFY hits %ld bad 0\n", hits); }
} influence_verify;
#endif

// field after radiating pass, from the memo when a kept pass read the same.
void radiate_pass(std::array<int16_t, MAX_POINT_COLORS>& field, radiation_pass& pass)
{
    pass.read_board();
    kept_field* oldest = &kept_fields[0];
    for (kept_field& k : kept_fields) {
        if (k.answers(pass)) {
            k.used = ++kept_field_clock;
            field = k.field;
            influence_memo_hits++;
#ifdef VELM_INFLUENCE_MEMO_VERIFY
            std::array<int16_t, MAX_POINT_COLORS> fresh{};
            radiate_afresh(fresh, pass);
            if (fresh != field) {
                fprintf(stderr, "INFLUENCE VERIFY mismatch\n");
                std::abort();
            }
            influence_verify.hits++;
#endif
            return;
        }
        if (k.used < oldest->used)
            oldest = &k;
    }
    radiate_afresh(field, pass);
    influence_memo_runs++;
    oldest->used = ++kept_field_clock;
    oldest->pass.geometry = pass.geometry;
    oldest->pass.rows = pass.rows;
    oldest->pass.stones = pass.stones;
    oldest->pass.captured_owner = pass.captured_owner;
    oldest->pass.links = pass.links;
    oldest->board.copy_board();
    oldest->field = field;
}

radiation_pass influence_pass;
radiation_pass scoring_pass;

} // namespace

void influence_memo_clear()
{
    for (kept_field& k : kept_fields)
        k.used = 0;
}

namespace {

// Pass 10's influence and territory; with dead_full every string that is not forced and
// is of class 16 or above spreads with life -50.
void rebuild_influence(cell_list forced, bool dead_full)
{
    radiation_pass& pass = influence_pass;
    pass.start();
    row_maker own_rows{influence_weights};
    row_maker dead_rows{dead_influence_weights};
    uint16_t next_forced = forced;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        while (list_value[next_forced] < s)
            next_forced = list_next[next_forced];
        bool is_forced = list_value[next_forced] == s;
        uint8_t byte = string_aliveness[s];
        int life = string_mean_life[s];
        int cls = aliveness_class(byte);
        if (is_forced) {
            cls = forced_class(byte);
            life = cls == ALIVE_UNDECIDED ? -POINT_VALUE : POINT_VALUE;
        } else if (byte == CAPTURED && string_enemies[s] != EOL &&
                   string_aliveness[list_value[string_enemies[s]]] >= WEAK_MIN) {
            continue;
        } else if (dead_full && cls >= WEAK_MIN) {
            life = -POINT_VALUE;
        }
        double own_factor = aliveness_weight[cls] < WEIGHT_FULL ? (life + 50) / 100.0 : 1.0;
        double dead_factor = life <= 0 ? -life / 50.0 : 0.0;
        bool spreads_own = influence_weights[0][cls] != 0;
        bool spreads_dead = life < 0 && dead_influence_weights[0][cls] != 0;
        if (!spreads_own && !spreads_dead)
            continue;
        int color = string_color[s];
        int own_row = spreads_own ? own_rows.row_for(pass, cls, own_factor) : -1;
        int dead_row = spreads_dead ? dead_rows.row_for(pass, cls, dead_factor) : -1;
        for (int m = string_first_stone[s]; m >= 0; m = stone_next[m]) {
            int x = move_point[m];
            if (point_empty_nbrs[x] == 0)
                continue;
            if (spreads_own)
                pass.add(x, color, own_row);
            if (spreads_dead)
                pass.add(x, 1 - color, dead_row);
        }
    }
    radiate_pass(influence, pass);
    influence_to_territory();
    for (int p = 0; p < num_points; p++)
        if (point_shape[p] != SHAPE_OPEN)
            set_territory(p, point_territory_value(p, forced));
}

} // namespace

void update_influence(cell_list forced)
{
    rebuild_influence(forced, false);
}

void update_influence_for_score(cell_list forced)
{
    rebuild_influence(forced, true);
}

void influence_to_territory()
{
    for (int p = 0; p < num_points; p++) {
        int b = edge_scaled(p, influence[2 * p + BLACK]);
        int w = edge_scaled(p, influence[2 * p + WHITE]);
        influence[2 * p + BLACK] = to_field(b);
        influence[2 * p + WHITE] = to_field(w);
        if (point_shape[p] != SHAPE_OPEN)
            set_territory(p, 0);
        else if (edge_count[p] != 0 && edge_flags[p] >= 2 && b > influence_threshold && w > influence_threshold)
            set_territory(p, 0);
        else
            set_territory(p, open_point_territory(p, b, w));
    }
}

int point_territory_value(int p, cell_list forced)
{
    uint16_t o = point_owner[p];
    if (o == NOSTRING || !is_empty(p)) {
        edge_count[p] = 0;
        edge_flags[p] = 0;
        return 0;
    }
    bool is_forced = forced != EOL && list_contains_sorted(o, forced);
    int life = is_forced ? -string_mean_life[o] : string_mean_life[o];
    int k = is_forced ? forced_class(string_aliveness[o]) : string_aliveness[o];
    int c = string_color[o];
    int other = 1 - c;
    int sign = color_sign[c];
    int8_t cls = point_shape[p];

    survey sv;
    if (cls == SHAPE_CONTESTED || cls >= 4)
        sv = survey_neighbours(p, k, c);
    if (cls == SHAPE_CONTESTED) {
        int flag_sign = sv.flag[0] == sv.flag[1] ? 0 : sv.flag[0] ? -1 : 1;
        if (string_mean_life[o] > 0)
            return flag_sign * life;
        return sv.mutual ? 0 : life * sign;
    }

    int empties = point_empty_nbrs[p];
    int other_dist = dist_to_color[2 * p + other];
    int other_influence = influence[2 * p + other];
    if (life > 0 && empties == 3 && other_dist <= 3 && !secure_edge(p) && source_not_weak(p, other) && cls <= 3 &&
        other_influence >= influence_threshold)
        return 0;

    int row = cls;
    if (life < 0 || (other_dist > 2 && other_influence < OTHER_INFLUENCE_STRONG) || source_weak(p, other) ||
        secure_edge(p))
        row = 8;
    assert(row >= 0 && row < static_cast<int>(shape_territory_eighths.size()));
    int v = shape_territory_eighths[row] * sign * life / 8;
    if (life < 0)
        return std::clamp(v, -POINT_VALUE, POINT_VALUE);

    int own_influence = influence[2 * p + c];
    if (empties == 3 && own_influence < OWN_INFLUENCE_FULL)
        v = v * own_influence / OWN_INFLUENCE_FULL;

    int weak_sides = 0;
    if (k <= UNSETTLED_MAX) {
        for (uint16_t e = point_empty_list[p]; e != EOL; e = list_next[e]) {
            int q = list_value[e];
            uint16_t owner = point_owner[q];
            if (opponent_stones(q, c) != 0 && owner != NOSTRING && string_aliveness[owner] <= UNSETTLED_MAX)
                weak_sides++;
        }
        if (weak_sides == 1) {
            v /= 2;
        } else if (weak_sides >= 2) {
            if (life > 0 && empties == 3 && other_dist == 3 && source_not_weak(p, other) && cls <= 3)
                v /= 2;
            else
                return 0;
        }
    }
    if ((k > UNSETTLED_MAX || weak_sides == 0) && other_dist == 3 && source_not_weak(p, other))
        v = v * 3 / 4;
    return std::clamp(v, -POINT_VALUE, POINT_VALUE);
}

void update_scoring_influence(cell_list forced)
{
    radiation_pass& pass = scoring_pass;
    pass.start();
    row_maker rows{scoring_weights};
    uint16_t next_forced = forced;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        while (list_value[next_forced] < s)
            next_forced = list_next[next_forced];
        uint8_t byte = string_aliveness[s];
        if (byte >= SCORING_SETTLED_END)
            continue;
        int cls = byte;
        if (list_value[next_forced] == s)
            cls = byte < WEAK_MIN ? CAPTURED : ALIVE_UNCONDITIONAL;
        if (scoring_weights[0][cls] == 0)
            continue;
        double factor = string_threat[s] == 2 ? 0.25 : string_threat[s] == 1 ? 0.5 : 1.0;
        int color = string_color[s];
        int row = rows.row_for(pass, cls, factor);
        for (int m = string_first_stone[s]; m >= 0; m = stone_next[m]) {
            int x = move_point[m];
            if (point_empty_nbrs[x] != 0)
                pass.add(x, color, row);
        }
    }
    radiate_pass(scoring_influence, pass);
}
