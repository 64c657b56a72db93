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
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>
#if defined(VELM_INFLUENCE_MEMO_VERIFY) || defined(VELM_INFLUENCE_SPREAD_VERIFY)
#include <cstdio>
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

// Rows of other classes and factors mostly differ in their first weight already, which
// is looked at before the whole rows are compared.
bool same_weights(const weight_row& a, const weight_row& b)
{
    return a[1] == b[1] && a == b;
}

// The link tests of one point: bit c, a solid link of colour c at a point next to two
// stones of c and one of the other colour; LINK_WEDGE_BIT, the wedge's test of the
// point's first link.
constexpr uint8_t LINK_WEDGE_BIT = 4;

// The radiation's reads of the board as it stands.
struct board_now {
    bool empty(int q) const { return is_empty(q); }
    int opponents(int q, int color) const { return opponent_stones(q, color); }
    int own(int q, int color) const { return own_stones(q, color); }
    bool captured(int q) const { return is_captured(point_owner[q]); }
    bool captured_of(int q, int c) const
    {
        uint16_t o = point_owner[q];
        return is_captured(o) && string_color[o] == c;
    }
    // q is edge territory of the other colour.
    bool opponent_edge(int q, int color) const { return edge_count[q] != 0 && edge_owner[q] == 1 - color; }
    int shape(int q) const { return point_shape[q]; }
    bool touches_other(int q) const { return (edge_flags[q] & EDGE_TOUCHES_OTHER) != 0; }
    // q lies between two opponent stones joined for good through it.
    bool solid_link(int q, int color) const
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
    bool wedge_link(int q) const
    {
        if (point_conns_e[q] == EOL)
            return false;
        int c = list_value[point_conns_e[q]];
        return conn_strength[c] > 0 && conn_type[c] == 1;
    }
};

// What the radiation reads of one point, in one word: two positions whose words agree
// at every point a walk read give that walk the same path and the same adds.
struct point_view {
    uint8_t empty;
    std::array<uint8_t, 2> nbrs; // neighbours of each colour
    int8_t shape;
    uint8_t touches_other;       // edge_flags' bit of touching the other colour
    uint8_t edge;                // 1 + edge_owner where the edge scans counted the point, 0 else
    uint8_t captured;            // 1 + the colour of a CAPTURED owner, 0 else
    uint8_t links;               // the link tests
};
static_assert(sizeof(point_view) == 8 && std::is_trivially_copyable_v<point_view>);
using board_view = std::array<point_view, MAX_POINTS>;

uint64_t view_word(const point_view& v)
{
    return std::bit_cast<uint64_t>(v);
}

// The view of p as a word, with what no walk reads left at zero: a walk reads no more
// of a stone than that it is one, the owner only beside stones, the links only beside
// two stones of a colour, the edge flag only on edge territory.
uint64_t view_word_of(int p)
{
    static_assert(std::endian::native == std::endian::little);
    if (!is_empty(p))
        return 0;
    // Both colours' neighbour counts in one load, Black's in the low byte.
    uint16_t nbrs;
    std::memcpy(&nbrs, &point_color_nbrs[2 * static_cast<size_t>(p)], sizeof nbrs);
    uint64_t w = 1 | uint64_t{nbrs} << 8 | uint64_t{static_cast<uint8_t>(point_shape[p])} << 24;
    uint8_t owner = edge_owner[p];
    if (edge_count[p] != 0 && owner <= WHITE)
        w |= uint64_t{(edge_flags[p] & EDGE_TOUCHES_OTHER) != 0} << 32 | uint64_t{static_cast<uint8_t>(1 + owner)} << 40;
    if (nbrs == 0)
        return w;
    uint16_t o = point_owner[p];
    if (is_captured(o))
        w |= uint64_t{static_cast<uint8_t>(1 + string_color[o])} << 48;
    // A count of two or more has a bit set above its lowest.
    if ((nbrs & 0xFEFE) != 0 && point_conns_e[p] != EOL) {
        board_now b;
        uint64_t bits = b.wedge_link(p) ? LINK_WEDGE_BIT : 0;
        for (int c = BLACK; c <= WHITE; c++)
            if (b.solid_link(p, 1 - c))
                bits |= uint64_t{1} << c;
        w |= bits << 56;
    }
    return w;
}

// Points as bits, ascending words.
constexpr int POINT_WORDS = (MAX_POINTS + 63) / 64;
using point_words = std::array<uint64_t, POINT_WORDS>;

// The words of a set that hold a point, ascending: a set of few points meets another
// through those words alone.
struct held_words {
    std::array<uint8_t, POINT_WORDS> at{};
    int count = 0;

    explicit held_words(const point_words& b)
    {
        for (int i = 0; i < POINT_WORDS; i++)
            if (b[static_cast<size_t>(i)] != 0)
                at[static_cast<size_t>(count++)] = static_cast<uint8_t>(i);
    }
};

// a and b share a point; held lists b's words that hold one.
bool meet(const point_words& a, const point_words& b, const held_words& held)
{
    uint64_t any = 0;
    for (int i = 0; i < held.count; i++) {
        auto w = static_cast<size_t>(held.at[static_cast<size_t>(i)]);
        any |= a[w] & b[w];
    }
    return any != 0;
}

// The same reads from a view; with Record, every point read is marked in reads (each
// walk reads a point's emptiness before anything else of it).
template <bool Record>
struct view_reads {
    const point_view* v;
    uint64_t* reads = nullptr;

    bool empty(int q) const
    {
        if constexpr (Record)
            reads[q >> 6] |= uint64_t{1} << (q & 63);
        return v[q].empty != 0;
    }
    int opponents(int q, int color) const { return v[q].nbrs[static_cast<size_t>(1 - color)]; }
    int own(int q, int color) const { return v[q].nbrs[static_cast<size_t>(color)]; }
    bool captured(int q) const { return v[q].captured != 0; }
    bool captured_of(int q, int c) const { return v[q].captured == 1 + c; }
    bool opponent_edge(int q, int color) const { return v[q].edge == 2 - color; }
    int shape(int q) const { return v[q].shape; }
    bool touches_other(int q) const { return v[q].touches_other != 0; }
    bool solid_link(int q, int color) const { return (v[q].links >> (1 - color) & 1) != 0; }
    bool wedge_link(int q) const { return (v[q].links & LINK_WEDGE_BIT) != 0; }
};

// The other colour bars a line at q.
template <class R>
bool line_opposed(const R& r, int q, int color)
{
    if (r.opponents(q, color) != 0 && !r.captured_of(q, 1 - color))
        return true;
    return r.opponent_edge(q, color);
}

// How a walk's add follows from its weight row w: the weight at a distance (the low
// bits) or, for the last add of a line cut short, minus half of it (STEP_HALF_BACK).
constexpr uint8_t STEP_HALF_BACK = 0x80;

uint8_t step_at(int d)
{
    return static_cast<uint8_t>(d);
}

int step_weight(const weight_row& w, uint8_t step)
{
    int wd = weight_at(w, step & ~STEP_HALF_BACK);
    return (step & STEP_HALF_BACK) != 0 ? -(wd / 2) : wd;
}

// Adds into a field as a pass with nothing kept does, never past INT16_MAX.
struct field_sink {
    std::array<int16_t, MAX_POINT_COLORS>& field;
    void add(int q, int color, int w, uint8_t)
    {
        int slot = 2 * q + color;
        field[slot] = static_cast<int16_t>(std::min(field[slot] + w, INT16_MAX));
    }
};

// Adds into a field whose sums stay far from the int16 limits (see sums_bounded), and
// notes every add as slot << 16 | weight, with its step.
struct delta_sink {
    std::array<int16_t, MAX_POINT_COLORS>& field;
    uint32_t* next;
    uint8_t* next_step;
    void add(int q, int color, int w, uint8_t step)
    {
        int slot = 2 * q + color;
        field[slot] = static_cast<int16_t>(field[slot] + w);
        *next++ = static_cast<uint32_t>(slot) << 16 | static_cast<uint16_t>(static_cast<int16_t>(w));
        *next_step++ = step;
    }
};

// The walk's next step from q stays on the board: the first-line stop above ends
// every line before it would cross a side.
[[maybe_unused]] bool line_step_on_board(int q, int step)
{
    board_step unit = step == 1 ? board_step{1, 0} : step == -1 ? board_step{-1, 0}
                    : step > 0 ? board_step{0, 1} : board_step{0, -1};
    return step_from(q, unit) != NOSQUARE;
}

template <class R, class S>
void radiate_line(const R& r, S& sink, int x, int step, int color, const weight_row& w)
{
    int d = 1;
    int prev = x;
    int q = x + step;
    for (;;) {
        if (!r.empty(q))
            return;
        int wd = weight_at(w, d);
        if (wd < 1)
            return;
        sink.add(q, color, wd, step_at(d));
        // The first line, reached from further in, ends the walk.
        if (point_edge[q] < 2 && point_edge[q] < point_edge[prev])
            return;
        if (!line_opposed(r, q, color)) {
            d++;
        } else if (d == 1) {
            if (r.solid_link(q, color))
                return;
            d += r.shape(q) == SHAPE_CONTESTED ? 2 : 1;
        } else if (d == 2 && r.shape(q) <= 3) {
            d += 2;
        } else {
            sink.add(q, color, -(wd / 2), static_cast<uint8_t>(step_at(d) | STEP_HALF_BACK));
            return;
        }
        assert(line_step_on_board(q, step));
        prev = q;
        q += step;
    }
}

// The wedge may grow a row from D no further.
template <class R>
bool wedge_blocked_at(const R& r, int D, int color)
{
    if (point_edge[D] == 0)
        return true;
    int opp = r.opponents(D, color);
    int own = r.own(D, color);
    if (point_edge[D] == 1 && opp != 0 && !r.captured(D) && own == 0)
        return true;
    return opp >= 2 && own == 0 && r.wedge_link(D);
}

// A wedge point reached by a step grows the next row.
template <class R>
bool wedge_passes(const R& r, int q, int color)
{
    if (point_edge[q] <= 0)
        return false;
    int cls = r.shape(q);
    if (cls != SHAPE_OPEN && !(cls < 4 && r.opponents(q, color) == 0))
        return false;
    return !r.opponent_edge(q, color) || r.touches_other(q);
}

struct wedge_front {
    std::array<int16_t, FRONT_MAX> points; // the first size are valid
    int size = 0;
};

template <class R, class S>
void wedge_visit(const R& r, S& sink, int q, int color, int w, uint8_t step, wedge_front& next)
{
    if (q == NOSQUARE || !r.empty(q))
        return;
    sink.add(q, color, w, step);
    if (wedge_passes(r, q, color)) {
        assert(next.size < FRONT_MAX);
        next.points[next.size++] = static_cast<int16_t>(q);
    }
}

template <class R, class S>
void radiate_wedge(const R& rd, S& sink, int x, int i, int color, const weight_row& w, const unit_steps& steps)
{
    int D = x + dir4_diag[i];
    if (!rd.empty(D) || (!rd.empty(x + dir4_offset[i]) && !rd.empty(x + dir4_turn[i])))
        return;
    int w2 = weight_at(w, 2);
    if (w2 < 1)
        return;
    sink.add(D, color, w2, step_at(2));
    if (wedge_blocked_at(rd, D, color))
        return;
    const auto& along = steps.to[static_cast<size_t>(i)];
    const auto& turn = steps.to[static_cast<size_t>((i + 1) % 4)];
    const auto& along_back = steps.to[static_cast<size_t>((i + 2) % 4)];
    const auto& turn_back = steps.to[static_cast<size_t>((i + 3) % 4)];
    int r = rd.opponents(D, color) != 0 || rd.opponent_edge(D, color) ? 5 : 2;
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
            wedge_visit(rd, sink, along[first], color, wr, step_at(r), *next);
        for (int j = 1; j < front->size; j++) {
            int by_turn = turn[front->points[j - 1]];
            int by_along = along[front->points[j]];
            wedge_visit(rd, sink, by_turn, color, wr, step_at(r), *next);
            if (by_along != by_turn)
                wedge_visit(rd, sink, by_along, color, wr, step_at(r), *next);
        }
        int last = front->points[front->size - 1];
        if (point_edge[last] > 1 || point_edge[turn_back[last]] == 1)
            wedge_visit(rd, sink, turn[last], color, wr, step_at(r), *next);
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

// The flags of the neighbour survey of a contested point: which colour's flag the
// neighbours set.
using survey = std::array<bool, 2>;

survey survey_neighbours(int p)
{
    survey flag{};
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        if (point_shape[n] == SHAPE_OPEN) {
            if (point_territory[n] >= NEIGHBOUR_TERRITORY)
                flag[0] = true;
            if (point_territory[n] <= -NEIGHBOUR_TERRITORY)
                flag[1] = true;
            continue;
        }
        uint16_t s = point_string[n];
        if (s == NOSTRING) {
            uint16_t owner = point_owner[n];
            if (owner != NOSTRING && string_aliveness[owner] >= DEAD_OWNER_MIN)
                flag[string_color[owner]] = true;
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
                flag[1 - sc] = true;
        }
    }
    return flag;
}

// Whether a string of class k and of the colour other than c stands next to p, on a
// point the shape map does not hold open.
bool mutual_neighbour(int p, int k, int c)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        uint16_t s = point_string[n];
        if (s != NOSTRING && string_aliveness[s] == k && string_color[s] != c && point_shape[n] != SHAPE_OPEN)
            return true;
    }
    return false;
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
        // With no stone next to it (an open point, mostly) no neighbour can take it.
        uint16_t nbrs;
        std::memcpy(&nbrs, &point_color_nbrs[2 * static_cast<size_t>(p)], sizeof nbrs);
        if (nbrs == 0)
            continue;
        int start = point_nbr_start[p];
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t u = point_string[p + nbr_offset[i]];
            uint16_t o = point_owner[p];
            // The owner's own stones never take its place.
            if (u == NOSTRING || u == o)
                continue;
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
template <class R, class S>
[[gnu::flatten]] void radiate_weights(const R& r, S& sink, int x, int color, const weight_row& w,
                                      const diag_dirs& dirs, const unit_steps& steps)
{
    if (w[1] < 1)
        return;
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++)
        radiate_line(r, sink, x, nbr_offset[i], color, w);
    for (int i = start; i < diag_end[start]; i++)
        if (dirs[i] >= 0)
            radiate_wedge(r, sink, x, dirs[i], color, w, steps);
}

} // namespace

void radiate_from_stone(std::array<int16_t, MAX_POINT_COLORS>& field, int x, int cls, int color,
                        const influence_table& table, double factor)
{
    field_sink sink{field};
    radiate_weights(board_now{}, sink, x, color, weights_for(table, cls, factor), diag_dirs_now(), unit_steps_now());
}

namespace {

// A radiation pass: the stones that spread, the weight rows they use (each row once)
// and the view of the board the radiation reads (see analysis/influence_memo.h).
struct radiation {
    int16_t x = 0;
    uint8_t color = 0;
    uint8_t unused = 0;
    int16_t row = 0;
};
static_assert(sizeof(radiation) == 6);

using geometry_words = std::array<int32_t, 13>;

struct radiation_pass {
    geometry_words geometry{};
    std::vector<weight_row> rows;
    std::vector<radiation> stones;
    board_view view{};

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
        for (size_t i = 0; i < rows.size(); i++)
            if (same_weights(rows[i], w))
                return static_cast<int>(i);
        rows.push_back(w);
        return static_cast<int>(rows.size()) - 1;
    }

    // The board the stones radiate over, read after they are listed, with the points
    // whose view differs from was.
    void read_board(const board_view& was, point_words& changed)
    {
        geometry[0] = board_size;
        for (int k = 0; k < 4; k++) {
            geometry[static_cast<size_t>(1 + k)] = dir4_offset[k];
            geometry[static_cast<size_t>(5 + k)] = dir4_turn[k];
            geometry[static_cast<size_t>(9 + k)] = dir4_diag[k];
        }
        changed = {};
        // A word of changed bits at a time, kept in a register while its points are read.
        for (int start = 0; start < num_points; start += 64) {
            int end = std::min<int>(start + 64, num_points);
            uint64_t bits = 0;
            for (int p = start; p < end; p++) {
                uint64_t w = view_word_of(p);
                view[static_cast<size_t>(p)] = std::bit_cast<point_view>(w);
                bits |= uint64_t{w != view_word(was[static_cast<size_t>(p)])} << (p - start);
            }
            changed[static_cast<size_t>(start >> 6)] = bits;
        }
    }
};

// The weight rows of one table for the strings of a pass: a string of the same class
// and factor as a row made before, kept in its slot of a small table by class and
// factor, shares that row. A row add_row gave stays the first of its weights, since
// rows are only added, so a kept row is the one add_row would give again.
struct row_maker {
    static constexpr int SLOT_BITS = 6;
    static constexpr int SLOTS = 1 << SLOT_BITS;
    struct kept_row {
        int cls = -1; // -1: the slot holds no row
        int row = 0;
        double factor = 0;
    };
    const influence_table& table;
    std::array<kept_row, SLOTS> kept{};

    static size_t slot_of(int c, double f)
    {
        uint64_t h = (std::bit_cast<uint64_t>(f) ^ static_cast<uint64_t>(c)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<size_t>(h >> (64 - SLOT_BITS));
    }

    int row_for(radiation_pass& pass, int c, double f)
    {
        assert(c >= 0);
        kept_row& k = kept[slot_of(c, f)];
        if (k.cls == c && k.factor == f)
            return k.row;
        k = {c, pass.add_row(weights_for(table, c, f)), f};
        return k.row;
    }
};

template <typename T>
bool same_items(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same_view(const board_view& a, const board_view& b)
{
    return std::memcmp(a.data(), b.data(), static_cast<size_t>(num_points) * sizeof(point_view)) == 0;
}

// Kept fields, the one used longest ago given up first: a pass on a position evaluated
// again after a move tried and taken back finds the field of its first evaluation.
constexpr int INFLUENCE_MEMO_SLOTS = 4;

struct kept_field {
    uint64_t used = 0; // 0 for a free slot
    radiation_pass pass;
    std::array<int16_t, MAX_POINT_COLORS> field{};

    bool answers(const radiation_pass& p) const
    {
        return used != 0 && pass.geometry == p.geometry && same_items(pass.stones, p.stones) &&
               same_items(pass.rows, p.rows) && same_view(pass.view, p.view);
    }
};

std::array<kept_field, INFLUENCE_MEMO_SLOTS> kept_fields;
uint64_t kept_field_clock = 0;

void radiate_afresh(std::array<int16_t, MAX_POINT_COLORS>& field, const radiation_pass& pass)
{
    const diag_dirs dirs = diag_dirs_now();
    const unit_steps& steps = unit_steps_now();
    field.fill(0);
    field_sink sink{field};
    view_reads<false> reads{pass.view.data()};
    for (const radiation& r : pass.stones)
        radiate_weights(reads, sink, r.x, r.color, pass.rows[static_cast<size_t>(r.row)], dirs, steps);
}

// The largest weight by distance of any of rows, either sign.
using row_bound = std::array<int, std::tuple_size_v<weight_row>>;

row_bound largest_weights(const std::vector<weight_row>& rows)
{
    row_bound most{};
    for (const weight_row& w : rows)
        for (size_t d = 0; d < w.size(); d++)
            most[d] = std::max(most[d], std::abs(w[d]));
    return most;
}

// Whether every sum a spread keeps stays far from the int16 limits for stones spreading
// by rows whose largest weights are a and b, so that adds and their undoing can come in
// any order: a point has at most 4k points at distance k, each giving it at most one
// radiation of each colour, whose adds there come to at most 1.5 times its largest
// weight at distance k or beyond (a walk at distance k has taken weight k or a later one).
bool sums_bounded(const row_bound& a, const row_bound& b)
{
    int64_t total = 0;
    int beyond = 0;
    for (size_t k = a.size() - 1; k >= 1; k--) {
        beyond = std::max({beyond, a[k], b[k]});
        total += 4 * static_cast<int64_t>(k) * beyond;
    }
    return 2 * (total + total / 2) < INT16_MAX;
}

// A spread kept from pass to pass: the field as the sum of every stone's radiation, and
// for each radiation (by slot 2x + colour) its row, the points its walk read and its adds.
// A pass radiates again only the stones whose row changed, that came or went, or whose
// walk read a point whose view changed; the others' adds stand. A changed row with the
// old one's stops (row_stops) gives the adds of a walk whose reads stand its weights.
struct spread_state {
    bool valid = false;
    geometry_words geometry{};
    board_view view{};
    std::array<int16_t, MAX_POINT_COLORS> field{};
    std::vector<weight_row> rows;
    row_bound rows_largest{}; // largest_weights of rows
    std::array<int16_t, MAX_POINT_COLORS> row_of; // -1: no radiation at the slot
    std::array<uint32_t, MAX_POINT_COLORS> delta_start{};
    std::array<uint16_t, MAX_POINT_COLORS> delta_count{};
    std::array<point_words, MAX_POINT_COLORS> reads{};
    std::vector<uint16_t> live; // the slots with a radiation
    std::vector<uint16_t> next_live; // where a pass lists its slots, swapped with live
    std::vector<uint32_t> deltas;
    std::vector<uint8_t> steps; // the step of each add of deltas
    size_t used = 0;

    spread_state() { row_of.fill(-1); }
};

// The most adds one walk makes: two at each slot.
constexpr size_t WALK_ADDS_MAX = 2 * MAX_POINT_COLORS;
constexpr size_t SPREAD_DELTAS_MIN = 1 << 15;

spread_state influence_spread;
spread_state scoring_spread;

void spread_reset(spread_state& st)
{
    for (uint16_t slot : st.live)
        st.row_of[slot] = -1;
    st.live.clear();
    st.rows.clear();
    st.field.fill(0);
    st.used = 0;
    st.valid = false;
}

void spread_undo(spread_state& st, int slot)
{
    const uint32_t* d = st.deltas.data() + st.delta_start[static_cast<size_t>(slot)];
    for (int i = 0; i < st.delta_count[static_cast<size_t>(slot)]; i++) {
        int at = static_cast<int>(d[i] >> 16);
        st.field[static_cast<size_t>(at)] = static_cast<int16_t>(st.field[static_cast<size_t>(at)] - static_cast<int16_t>(d[i] & 0xFFFF));
    }
}

// Moves the adds of every radiation in the field to the front of the store, and makes
// room for another walk.
void spread_compact(spread_state& st, int points)
{
    std::vector<uint32_t> kept;
    std::vector<uint8_t> kept_steps;
    kept.reserve(std::max(SPREAD_DELTAS_MIN, 2 * st.used));
    kept_steps.reserve(std::max(SPREAD_DELTAS_MIN, 2 * st.used));
    for (int slot = 0; slot < 2 * points; slot++) {
        if (st.row_of[static_cast<size_t>(slot)] < 0)
            continue;
        uint32_t start = st.delta_start[static_cast<size_t>(slot)];
        uint32_t end = start + st.delta_count[static_cast<size_t>(slot)];
        st.delta_start[static_cast<size_t>(slot)] = static_cast<uint32_t>(kept.size());
        kept.insert(kept.end(), st.deltas.begin() + start, st.deltas.begin() + end);
        kept_steps.insert(kept_steps.end(), st.steps.begin() + start, st.steps.begin() + end);
    }
    st.used = kept.size();
    size_t size = std::max(SPREAD_DELTAS_MIN, 2 * st.used + WALK_ADDS_MAX);
    kept.resize(size);
    kept_steps.resize(size);
    st.deltas.swap(kept);
    st.steps.swap(kept_steps);
}

// Bit d set where a row's weight at distance d is below 1. Every walk stops at the first
// such weight it comes to, so two rows with the same stops lead a stone's walks along
// the same path.
uint32_t row_stops(const weight_row& w)
{
    static_assert(std::tuple_size_v<weight_row> < 32);
    uint32_t stops = 0;
    for (size_t d = 0; d < w.size(); d++)
        stops |= uint32_t{w[d] < 1} << d;
    return stops;
}
// Never the stops of a row, whose bits lie below the row's length.
constexpr uint32_t STOPS_UNKNOWN = UINT32_MAX;

// The radiation at slot takes the weights of row w in place of its row's, whose stops
// (row_stops) w shares: its walk would take the same path and read the same points, each
// add now the weight of its step in w.
void spread_reweigh(spread_state& st, int slot, const weight_row& w)
{
    auto s = static_cast<size_t>(slot);
    uint32_t* d = st.deltas.data() + st.delta_start[s];
    const uint8_t* step = st.steps.data() + st.delta_start[s];
    for (int i = 0; i < st.delta_count[s]; i++) {
        uint32_t at = d[i] >> 16;
        int was = static_cast<int16_t>(d[i] & 0xFFFF);
        int now = step_weight(w, step[i]);
        st.field[at] = static_cast<int16_t>(st.field[at] - was + now);
        d[i] = at << 16 | static_cast<uint16_t>(static_cast<int16_t>(now));
    }
}

void spread_walk(spread_state& st, int slot, const radiation& r, const weight_row& w, const board_view& view,
                 const diag_dirs& dirs, const unit_steps& steps)
{
    if (st.used + WALK_ADDS_MAX > st.deltas.size())
        spread_compact(st, num_points);
    auto s = static_cast<size_t>(slot);
    st.reads[s] = {};
    view_reads<true> reads{view.data(), st.reads[s].data()};
    delta_sink sink{st.field, st.deltas.data() + st.used, st.steps.data() + st.used};
    radiate_weights(reads, sink, r.x, r.color, w, dirs, steps);
    auto made = static_cast<size_t>(sink.next - (st.deltas.data() + st.used));
    st.delta_start[s] = static_cast<uint32_t>(st.used);
    st.delta_count[s] = static_cast<uint16_t>(made);
    st.used += made;
    st.row_of[s] = r.row;
}

// Brings st to pass and gives its field.
void spread_update(spread_state& st, const radiation_pass& pass, const point_words& changed,
                   std::array<int16_t, MAX_POINT_COLORS>& field)
{
    const row_bound largest = largest_weights(pass.rows);
    if (st.valid && (st.geometry != pass.geometry || !sums_bounded(st.rows_largest, largest)))
        spread_reset(st);
    if (!st.valid && !sums_bounded(largest, largest)) {
        spread_reset(st);
        radiate_afresh(field, pass);
        return;
    }
    const diag_dirs dirs = diag_dirs_now();
    const unit_steps& steps = unit_steps_now();
    // The kept row with the contents of each row of the pass, -1 for none. A pass's rows
    // differ from each other (add_row), so the row at the same place, the usual one, is
    // the only one that can match when it does.
    std::array<int16_t, MAX_POINT_COLORS> same_row;
    for (size_t i = 0; i < pass.rows.size(); i++) {
        if (i < st.rows.size() && same_weights(st.rows[i], pass.rows[i])) {
            same_row[i] = static_cast<int16_t>(i);
            continue;
        }
        same_row[i] = -1;
        for (size_t j = 0; j < st.rows.size(); j++)
            if (same_weights(st.rows[j], pass.rows[i])) {
                same_row[i] = static_cast<int16_t>(j);
                break;
            }
    }
    // The stops of the pass's rows and of the kept ones, worked out when first asked.
    std::array<uint32_t, MAX_POINT_COLORS> pass_stops;
    std::fill_n(pass_stops.begin(), pass.rows.size(), STOPS_UNKNOWN);
    std::array<uint32_t, MAX_POINT_COLORS> kept_stops;
    std::fill_n(kept_stops.begin(), st.rows.size(), STOPS_UNKNOWN);
    auto stops_of = [](uint32_t& known, const weight_row& w) {
        if (known == STOPS_UNKNOWN)
            known = row_stops(w);
        return known;
    };
    std::array<uint64_t, (MAX_POINT_COLORS + 63) / 64> seen{};
    const held_words changed_words(changed);
    // The pass's slots in its order, sized once and written in place.
    std::vector<uint16_t>& live = st.next_live;
    live.resize(pass.stones.size());
    uint16_t* next_slot = live.data();
    for (const radiation& r : pass.stones) {
        int slot = 2 * r.x + r.color;
        auto s = static_cast<size_t>(slot);
        assert((seen[s >> 6] >> (s & 63) & 1) == 0);
        seen[s >> 6] |= uint64_t{1} << (s & 63);
        *next_slot++ = static_cast<uint16_t>(slot);
        int old = st.row_of[s];
        if (old >= 0) {
            auto row = static_cast<size_t>(r.row);
            bool same = old == same_row[row];
            if ((same || stops_of(kept_stops[static_cast<size_t>(old)], st.rows[static_cast<size_t>(old)]) ==
                             stops_of(pass_stops[row], pass.rows[row])) &&
                !meet(st.reads[s], changed, changed_words)) {
                if (!same) {
                    spread_reweigh(st, slot, pass.rows[row]);
                    influence_spread_walks++;
                }
                st.row_of[s] = r.row;
                continue;
            }
            spread_undo(st, slot);
        }
        spread_walk(st, slot, r, pass.rows[static_cast<size_t>(r.row)], pass.view, dirs, steps);
        influence_spread_walks++;
    }
    for (uint16_t slot : st.live)
        if ((seen[slot >> 6] >> (slot & 63) & 1) == 0) {
            spread_undo(st, slot);
            st.row_of[slot] = -1;
        }
    st.live.swap(live);
    st.rows = pass.rows;
    st.rows_largest = largest;
    st.view = pass.view;
    st.geometry = pass.geometry;
    st.valid = true;
    field = st.field;
}

#if defined(VELM_INFLUENCE_MEMO_VERIFY) || defined(VELM_INFLUENCE_SPREAD_VERIFY)
// Built with VELM_INFLUENCE_MEMO_VERIFY, every field found in the memo, and with
// VELM_INFLUENCE_SPREAD_VERIFY every field a kept spread gives, is checked against the
// same pass radiated afresh from the board as it stands (counts on stderr at exit; a
// mismatch aborts).
struct influence_verify_report {
    long hits = 0;
    long spreads = 0;
    ~influence_verify_report() { fprintf(stderr, "INFLUENCE VERIFY hits %ld spreads %ld bad 0\n", hits, spreads); }
} influence_verify;

void verify_field(const std::array<int16_t, MAX_POINT_COLORS>& field, const radiation_pass& pass, long& count)
{
    std::array<int16_t, MAX_POINT_COLORS> fresh{};
    field_sink sink{fresh};
    const diag_dirs dirs = diag_dirs_now();
    for (const radiation& r : pass.stones)
        radiate_weights(board_now{}, sink, r.x, r.color, pass.rows[static_cast<size_t>(r.row)], dirs, unit_steps_now());
    if (fresh != field) {
        fprintf(stderr, "INFLUENCE VERIFY mismatch\n");
        std::abort();
    }
    count++;
}
#endif

// field after radiating pass, from the memo when a kept pass read the same, else from
// the spread st kept for passes of its kind.
void radiate_pass(std::array<int16_t, MAX_POINT_COLORS>& field, radiation_pass& pass, spread_state& st)
{
    point_words changed;
    pass.read_board(st.view, changed);
    kept_field* oldest = &kept_fields[0];
    for (kept_field& k : kept_fields) {
        if (k.answers(pass)) {
            k.used = ++kept_field_clock;
            field = k.field;
            influence_memo_hits++;
#ifdef VELM_INFLUENCE_MEMO_VERIFY
            verify_field(field, pass, influence_verify.hits);
#endif
            return;
        }
        if (k.used < oldest->used)
            oldest = &k;
    }
    spread_update(st, pass, changed, field);
#ifdef VELM_INFLUENCE_SPREAD_VERIFY
    verify_field(field, pass, influence_verify.spreads);
#endif
    influence_memo_runs++;
    oldest->used = ++kept_field_clock;
    oldest->pass.geometry = pass.geometry;
    oldest->pass.rows = pass.rows;
    oldest->pass.stones = pass.stones;
    oldest->pass.view = pass.view;
    oldest->field = field;
}

radiation_pass influence_pass;
radiation_pass scoring_pass;

} // namespace

void influence_memo_clear()
{
    for (kept_field& k : kept_fields)
        k.used = 0;
    spread_reset(influence_spread);
    spread_reset(scoring_spread);
}

namespace {

// A point with no owner, or a stone, which point_territory_value values at 0 at once;
// its edge figures are cleared.
bool no_territory(int p)
{
    if (point_owner[p] != NOSTRING && is_empty(p))
        return false;
    edge_count[p] = 0;
    edge_flags[p] = 0;
    return true;
}

// point_territory_value of a point that has territory (no_territory(p) is false).
int owned_point_territory(int p, cell_list forced);

// influence_to_territory, with the territory of the points that are not SHAPE_OPEN
// cleared only when Clear_closed; without, those keep their values until their caller
// sets them (no open point's territory reads theirs).
template <bool Clear_closed>
[[gnu::noinline]] void scale_and_value_open()
{
    for (int p = 0; p < num_points; p++) {
        // No influence of either colour scales to none and gives an open point no
        // territory.
        if ((influence[2 * p + BLACK] | influence[2 * p + WHITE]) == 0) {
            if (Clear_closed || point_shape[p] == SHAPE_OPEN)
                set_territory(p, 0);
            continue;
        }
        int b = edge_scaled(p, influence[2 * p + BLACK]);
        int w = edge_scaled(p, influence[2 * p + WHITE]);
        influence[2 * p + BLACK] = to_field(b);
        influence[2 * p + WHITE] = to_field(w);
        if (point_shape[p] != SHAPE_OPEN) {
            if constexpr (Clear_closed)
                set_territory(p, 0);
        } else if (edge_count[p] != 0 && edge_flags[p] >= 2 && b > influence_threshold && w > influence_threshold) {
            set_territory(p, 0);
        } else {
            set_territory(p, open_point_territory(p, b, w));
        }
    }
}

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
    radiate_pass(influence, pass, influence_spread);
    // The points that are not open are valued just below, so are not cleared first.
    scale_and_value_open<false>();
    for (int p = 0; p < num_points; p++)
        if (point_shape[p] != SHAPE_OPEN)
            set_territory(p, no_territory(p) ? 0 : owned_point_territory(p, forced));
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
    scale_and_value_open<true>();
}

int point_territory_value(int p, cell_list forced)
{
    return no_territory(p) ? 0 : owned_point_territory(p, forced);
}

namespace {

int owned_point_territory(int p, cell_list forced)
{
    uint16_t o = point_owner[p];
    bool is_forced = forced != EOL && list_contains_sorted(o, forced);
    int life = is_forced ? -string_mean_life[o] : string_mean_life[o];
    int k = is_forced ? forced_class(string_aliveness[o]) : string_aliveness[o];
    int c = string_color[o];
    int other = 1 - c;
    int sign = color_sign[c];
    int8_t cls = point_shape[p];

    if (cls == SHAPE_CONTESTED) {
        if (string_mean_life[o] > 0) {
            survey flag = survey_neighbours(p);
            return (flag[0] == flag[1] ? 0 : flag[0] ? -1 : 1) * life;
        }
        return mutual_neighbour(p, k, c) ? 0 : life * sign;
    }

    int empties = point_empty_nbrs[p];
    int other_dist = dist_to_color[2 * p + other];
    int other_influence = influence[2 * p + other];
    // The tests are pure reads, so the cheaper ones go first.
    if (life > 0 && empties == 3 && other_dist <= 3 && cls <= 3 && other_influence >= influence_threshold &&
        !secure_edge(p) && source_not_weak(p, other))
        return 0;

    int row = cls;
    if (life < 0 || (other_dist > 2 && other_influence < OTHER_INFLUENCE_STRONG) || secure_edge(p) ||
        source_weak(p, other))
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

} // namespace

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
    radiate_pass(scoring_influence, pass, scoring_spread);
}
