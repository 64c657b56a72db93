// Side and edge reasons: the empty stretches along the four sides of the board, rated
// by the stones at their two ends: extensions from an own position, approaches and
// pincers to an opponent stone, invasions between two opponent positions, corner
// enclosures and mid-side points.
//
// Every point derived from a base (a first-line point) is formed with the checked
// steps, k columns along and l lines inward; off the board it is NOSQUARE, which is
// neither empty nor open nor a stone, has no influence, and gets no reason.
#include <algorithm>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

// Reason codes.
constexpr int REASON_CORNER_APPROACH = 9;
constexpr int REASON_ENCLOSURE = 10;
constexpr int REASON_EXTEND_ALIVE = 18;
constexpr int REASON_APPROACH = 23;
constexpr int REASON_APPROACH_WEAK = 24;
constexpr int REASON_INVADE = 25;
constexpr int REASON_SIDE_MIDDLE = 26;
constexpr int REASON_SIDE_EXTEND = 27;
constexpr int REASON_CORNER_EXTENSION = 29;
constexpr int REASON_EVEN_STRETCH = 71;
constexpr int REASON_EVEN_SHIFTED = 72;
constexpr int REASON_PRESS_WEAK = 73;
constexpr int REASON_EXTEND_UNSETTLED = 82;
constexpr int REASON_EXTEND_WEAK = 83;
constexpr int REASON_PRESS_UNSETTLED = 84;
constexpr int REASON_SIDE_ATTACK = 85;
constexpr int REASON_INVADE_ANCHORED = 109;
constexpr int REASON_SHOULDER = 110;
constexpr int REASON_STAR_MIDDLE = 114;
constexpr int REASON_JOSEKI_URGENT = 113;
constexpr int REASON_FOURTH_LINE_SHAPE = 128;
constexpr int REASON_APPROACH_ANCHORED = 129;
constexpr int REASON_APPROACH_TWO_ANCHORS = 130;
constexpr int REASON_BEHIND_INVADE = 139;
constexpr int REASON_SPLIT_LONE = 145;
constexpr int REASON_SIDE_HIGH = 176;
constexpr int REASON_INVADE_HIGH = 194;
// Reasons of other generators that keep the shoulder reason off a point.
constexpr int REASON_BLOCKS_SHOULDER_A = 143;
constexpr int REASON_BLOCKS_SHOULDER_B = 185;

// Matches the five lines column_has_stone looks at (two either side of the third line), so an end
// column that scan_side counts as occupied yields a stone when read_end reads it. Change the two
// together.
constexpr int COLUMN_LINES = 5;
// Must stay apart from the two colour values 0 and 1, since a status is compared with color and 1
// - color to pick the kind of stretch.
constexpr int MIXED = 2; // an end with stones of both colours
// Equals neither colour, so an off-board point fails every own or opponent test without a separate
// check.
constexpr int OFF_BOARD = -1;
// An end whose first stone's string is of this class or weaker counts as the other
// colour's.
constexpr int END_TAKEN_FROM = 18;
constexpr int WINNING_BEHIND = 1;
constexpr int FAR_INFLUENCE = 200;
// Both comparisons with this limit are strict, so an influence of exactly 66 counts neither as
// strong for one side nor as weak for the other.
constexpr int CORNER_INFLUENCE = 66;
// Past these moves the extension values are halved, and halved again.
constexpr int LATE_MOVES = 100;
constexpr int VERY_LATE_MOVES = 200;

// Guards every table lookup below. The helpers answer with a neutral value when it fails, so
// callers may pass a walked-off point straight in.
bool real(int p)
{
    return p >= 0 && p < num_points;
}

// k steps of off from p, k < 0 stepping back; NOSQUARE once a step leaves the board.
int walk(int p, int off, int k)
{
    return k < 0 ? offset_steps(p, -off, -k) : offset_steps(p, off, k);
}

// The point k columns along and l lines inward from p.
int at(int p, int along, int k, int inward, int l)
{
    return walk(walk(p, along, k), inward, l);
}

bool is_empty(int p)
{
    return real(p) && point_string[p] == NOSTRING;
}

int color_on(int p)
{
    return real(p) ? string_color[point_string[p]] : OFF_BOARD;
}

int owner_color(int p)
{
    // point_owner holds a string number, so the colour is read through that string. An empty point
    // can therefore have an owner colour, unlike in color_on.
    return real(p) ? string_color[point_owner[p]] : OFF_BOARD;
}

bool is_open(int p)
{
    return real(p) && point_empty_nbrs[p] == 4;
}

int color_nbrs(int p, int color)
{
    // Per-colour point tables are stored as pairs, the entry for color at 2 * p + color. A color
    // other than 0 or 1 would read a neighbouring point's entry.
    return real(p) ? point_color_nbrs[2 * p + color] : 0;
}

int influence_of(int p, int color)
{
    return real(p) ? influence[2 * p + color] : 0;
}

int edge_of(int p)
{
    return real(p) ? point_edge[p] : OFF_BOARD;
}

int shape_of(int p)
{
    return real(p) ? point_shape[p] : OFF_BOARD;
}

bool has_reason(int p, int code)
{
    return real(p) && point_has_reason(p, code) != 0;
}

// The stored aliveness byte of the string.
int class_of(uint16_t s)
{
    return string_aliveness[s];
}

int army_of(uint16_t s)
{
    return string_army[s];
}

// NOARMY is tested first so that it is never used as an index into army_size.
bool lone_army(uint16_t s)
{
    int a = army_of(s);
    return a != NOARMY && army_size[a] == 1;
}

void give(int p, int code, int value, int target = NOSQUARE, int bonus = 0)
{
    // Reasons for off-board points are dropped here, which lets the rules below give to a derived
    // point without testing it first.
    if (real(p))
        add_move_reason(static_cast<int16_t>(p), code, value, target, bonus);
}

template <size_t N>
int32_t by_length(const std::array<int32_t, N>& table, int n)
{
    // Lengths beyond the table use its last entry, so long stretches on large boards share one
    // value.
    return table[static_cast<size_t>(std::clamp(n, 0, static_cast<int>(N) - 1))];
}

int weighted(double g, int v)
{
    // The cast drops the fraction: 0.6 of 101 gives 60.
    return static_cast<int>(g * v);
}

// q has to be a third-line point: two steps outward and two inward then cover lines one to five.
bool column_has_stone(int q, int inward)
{
    for (int l = -2; l <= 2; l++) {
        int p = walk(q, inward, l);
        if (real(p) && point_string[p] != NOSTRING)
            return true;
    }
    return false;
}

// What an end column holds, read from its first line inward.
struct side_end {
    int status = EMPTY;      // the colour of its first stone (the other one for a weak string), or MIXED
    int first_line = 0;      // the line of its first stone
    uint16_t last = NOSTRING; // the string of its highest stone
    int last_point = NOSQUARE;
    int last_line = 0;
    int several = 0; // a later stone has the status colour
};

// Goes from the edge inward. The first stone sets the status, a later one either confirms it or
// turns it into MIXED for good, and last, last_point and last_line end up at the highest stone
// whatever its colour. With no stone in the column, last stays NOSTRING, which
// side_stretch_reasons checks for.
side_end read_end(int base, int inward)
{
    side_end e;
    for (int l = 1; l <= COLUMN_LINES; l++) {
        int q = walk(base, inward, l - 1);
        if (!real(q) || point_string[q] == NOSTRING)
            continue;
        uint16_t s = point_string[q];
        int col = string_color[s];
        if (e.first_line == 0) {
            e.first_line = l;
            // A string of class 18 or more is expected to fall, so its end counts for the other
            // side. Only the status is turned; last still names the weak string with its real
            // colour.
            e.status = class_of(s) >= END_TAKEN_FROM ? 1 - col : col;
        } else if (e.status != MIXED) {
            if (col == e.status)
                e.several = 1;
            else
                e.status = MIXED;
        }
        e.last = s;
        e.last_point = q;
        e.last_line = l;
    }
    return e;
}

// One stretch being rated: its ends and the points already given a reason.
struct stretch {
    // s0 and e0 are the first-line points of the two end columns, a and i the steps along and
    // inward, k the number of anchored ends (0 to 2), c the colour the reasons are for, and n the
    // number of empty columns between the ends.
    int s0, e0, a, i, k, c, n;
    side_end st, en;
    // Classes of the highest strings at the start and the end; a larger number is weaker. They
    // decide towards which end a point leans.
    int cl_s, cl_e;
    int mid, shifted;
    cell_list listed = EOL;

    // True only the first time a point comes up in this stretch. The invasion rules share the
    // list, so the rule that runs first sets the reason and its value, and reordering them changes
    // the result.
    bool newly_listed(int p)
    {
        return real(p) && list_insert_sorted(static_cast<uint16_t>(p), listed) == 1;
    }

    void invasion();
    void invade_from(const side_end& near, const side_end& far, int base, int dir, int cut);
    void enclosure(const side_end& near, const side_end& far, int dir);
    void middle_extension();
};

// Rates points beside one opponent end, near, with dir leading from it into the gap. The basic
// point is two columns away on the third line. An attackable end gets attack reasons at up to
// three points, a settled fourth-line end a shoulder reason at one.
void stretch::invade_from(const side_end& near, const side_end& far, int base, int dir, int cut)
{
    const uint16_t s = near.last;
    const int x = at(base, a, 2 * dir, i, 2);
    // The cutting value fades with the width: a cut of 100 adds 80 at n = 5 and 50 at n = 8. The
    // caller ensures n >= 4, so the division cannot meet zero.
    int v = 4 * cut / n + by_length(side_invade_value, n) + string_kill_value[s];
    if (influence_of(x, c) > 0)
        v += 50 + 2 * influence_of(x, c);
    const int cl = class_of(s);
    const int army = army_of(s);
    const int target = army_anchor(army);
    // Class 3 is attackable only while its army has at most four liberties; above 3 the class
    // alone is enough.
    const bool open_to_attack = cl > 3 || (cl == 3 && army != NOARMY && army_libcount[army] <= 4);
    // The colour is tested again because the status of a weak end is turned: the string standing
    // there may be our own, and that must not be attacked.
    if (open_to_attack && near.last_line <= 4 && string_color[s] != c) {
        if (newly_listed(x))
            give(x, REASON_SIDE_ATTACK, v, target);
        // Against a third-line stone a wider gap also allows the point three columns off, on the
        // third and on the fourth line, at full value.
        if (near.last_line == 3 && n >= 6) {
            int xa = walk(x, a, dir);
            if (newly_listed(xa))
                give(xa, REASON_SIDE_ATTACK, v, target);
            int xai = walk(xa, i, 1);
            if (newly_listed(xai))
                give(xai, REASON_SIDE_ATTACK, v, target);
        }
        if (near.last_line == 4 && n >= 6) {
            int xai = at(x, a, dir, i, 1);
            if (newly_listed(xai))
                give(xai, REASON_SIDE_ATTACK, v - 100, target);
            int xi = walk(x, i, 1);
            if (newly_listed(xi))
                give(xi, REASON_SIDE_ATTACK, v - 100, target);
        }
    } else if (near.last_line == 4 && string_color[s] != c) {
        int shape = shape_of(walk(base, i, 2));
        if (shape >= 1 && shape <= 3 && !has_reason(x, REASON_BLOCKS_SHOULDER_A) &&
            !has_reason(x, REASON_BLOCKS_SHOULDER_B) && newly_listed(x)) {
            // Where the far end is low too, both strings are strong and fewer than six columns are
            // empty, the reason is kept but worth nothing.
            bool low = far.last_line < 4 && cl_s < 2 && cl_e < 2 && n < 6;
            give(x, REASON_SHOULDER, low ? 0 : v, target);
        }
    }
}

// Both ends the opponent's.
void stretch::invasion()
{
    const int cut = cut_armies_value(army_of(st.last), army_of(en.last));
    const int invade = by_length(side_invade_value, n);
    // An end with a fourth-line stone at edge value 3 in a wide gap leaves the corner open, so the
    // plain middle points are not offered there.
    const bool corner = n >= 7 && ((point_edge_max[s0] == 3 && st.last_line == 4) ||
                                   (point_edge_max[e0] == 3 && en.last_line == 4));
    if (n >= 7 && !corner && newly_listed(shifted)) {
        if (n % 2 == 0)
            give(shifted, REASON_EVEN_STRETCH, 0);
        give(shifted, REASON_INVADE, invade + 150);
        if (k != 0)
            give(shifted, REASON_INVADE_ANCHORED, 200);
    }
    // From four columns on, the two basic points differ: at n = 4 they are columns 2 and 3 counted
    // from the start.
    if (n >= 4) {
        invade_from(st, en, s0, 1, cut);
        invade_from(en, st, e0, -1, cut);
    }
    if (!corner) {
        // One line above mid, which is the upper of the two middle columns when n is even.
        const int m3 = at(s0, a, n / 2 + 1, i, 3);
        // The end with the larger class supplies the kill value; on a tie it is the start.
        const uint16_t stronger = cl_e > cl_s ? en.last : st.last;
        int v = cut / 2 + invade + string_kill_value[stronger];
        if (influence_of(m3, c) > 0)
            v += 100;
        int last = m3;
        if (newly_listed(m3))
            give(m3, REASON_INVADE_HIGH, v);
        // With an even n there are two middle columns. When the start is the weaker end the lower
        // one is listed as well and takes the even-stretch reason in place of the first.
        if (n % 2 == 0 && cl_e < cl_s) {
            last = walk(m3, a, -1);
            if (newly_listed(last))
                give(last, REASON_INVADE_HIGH, v);
        }
        if (n % 2 == 0)
            give(last, REASON_EVEN_STRETCH, 50);
    }
    // Looks for an end whose army has size 1, is not alive (class above 7) and still has exactly
    // four liberties.
    auto lone_weak = [](uint16_t s) { return lone_army(s) && class_of(s) > 7 && string_libcount[s] == 4; };
    if (lone_weak(st.last) || lone_weak(en.last)) {
        int v = 0;
        if (influence_of(mid, c) > 0)
            v = cut + string_kill_value[st.last] + string_kill_value[en.last] + invade;
        int m = shifted;
        // Five columns have a single middle, so the point moves one column towards the weaker end:
        // with classes 5 and 10 it goes from column 3 to column 4.
        if (n == 5 && cl_e != cl_s) {
            m = walk(m, a, cl_e < cl_s ? -1 : 1);
            give(m, REASON_EVEN_STRETCH, 0);
        }
        if (n % 2 == 0)
            give(m, REASON_EVEN_STRETCH, 0);
        if (newly_listed(m))
            give(m, REASON_SPLIT_LONE, v, army_anchor(army_of(st.last)));
    }
    // What follows is only for a winning_state of 1 or lower: invasions with little or no value of
    // their own, kept to points where the opponent's influence is below FAR_INFLUENCE.
    if (winning_state > WINNING_BEHIND)
        return;
    if (n >= 3) {
        const int m = shifted;
        const int w = influence_of(m, c) > 0 ? invade : 0;
        if (influence_of(m, 1 - c) < FAR_INFLUENCE && newly_listed(m))
            give(m, REASON_BEHIND_INVADE, w);
        const int mi = walk(m, i, 1);
        if (influence_of(mi, 1 - c) < FAR_INFLUENCE && newly_listed(mi))
            give(mi, REASON_BEHIND_INVADE, w);
    } else if (n == 2 && (st.last_line == 4 || en.last_line == 4)) {
        // With two empty columns, the one beside the start is tried first; if an opponent stone
        // touches that point, the one beside the end replaces it, and it must be free of such
        // contact too.
        int x = at(s0, a, 1, i, 2);
        if (color_nbrs(x, 1 - c) > 0)
            x = at(e0, a, -1, i, 2);
        if (influence_of(x, 1 - c) < FAR_INFLUENCE && color_nbrs(x, 1 - c) == 0 && newly_listed(x))
            give(x, REASON_BEHIND_INVADE, 0);
    }
}

// A lone fourth-line stone at the corner end encloses the corner two columns further.
void stretch::enclosure(const side_end& near, const side_end& far, int dir)
{
    const int p = near.last_point;
    const uint16_t s = near.last;
    const int p2 = walk(p, a, 2 * dir);
    // Everything must hold: a single fourth-line stone at edge value 3 with all four liberties,
    // and an open point two columns on. is_open also rejects a point off the board.
    if (near.last_line != 4 || edge_of(p) != 3 || string_size[s] != 1 || string_libcount[s] != 4 || !is_open(p2))
        return;
    const int low = walk(p2, i, -1);
    // The test for an existing enclosure reason keeps the same point from being credited twice,
    // for instance when another side has already given it.
    if (real(low) && !has_reason(low, REASON_ENCLOSURE))
        give(low, REASON_ENCLOSURE, 250);
    if (edge_of(far.last_point) == 3 && real(p2) && !has_reason(p2, REASON_ENCLOSURE))
        give(p2, REASON_ENCLOSURE, 250);
}

// Extends between the two ends around the middle. Two third-line ends get fourth-line points only;
// otherwise the fourth-line point above the middle is rated, and the third-line one as well if
// either end is not alive.
void stretch::middle_extension()
{
    const int m = n == 12 ? mid : shifted;
    int e = by_length(side_extend_value, n);
    // The two halvings add up: a table value of 80 counts 40 at move 150 and 20 from move 201 on.
    if (move_count > LATE_MOVES)
        e /= 2;
    if (move_count > VERY_LATE_MOVES)
        e /= 2;
    const int mi = walk(m, i, 1);
    if (st.last_line == 3 && en.last_line == 3) {
        give(mi, REASON_SIDE_MIDDLE, 0);
        if (n % 2 == 0 && cl_e < cl_s && n != 12)
            give(mi, REASON_EVEN_SHIFTED, 0);
        give(mi, REASON_SIDE_EXTEND, e, NOSQUARE, e);
        if (n >= 5) {
            // The second point lies one column nearer the weaker end, or nearer the finish of the
            // stretch when both classes are equal.
            int f = walk(mi, a, cl_e < cl_s ? -1 : 1);
            give(f, REASON_SIDE_MIDDLE, 0);
            give(f, REASON_SIDE_EXTEND, e, NOSQUARE, e);
        }
        return;
    }
    if (cl_s > 7 || cl_e > 7)
        give(m, REASON_SIDE_EXTEND, e, NOSQUARE, e);
    give(mi, REASON_SIDE_EXTEND, e, NOSQUARE, e);
    const bool both_fourth = st.first_line == 4 && en.first_line == 4;
    if (edge_of(st.last_point) == 4 && edge_of(en.last_point) == 4 && n == 11) {
        if (both_fourth)
            give(mi, REASON_STAR_MIDDLE, 0);
    } else if (both_fourth && n == 12) {
        // At n = 12 the upper middle column is 7. If the start stone has edge value 3, the step
        // back to column 6 leaves the point further from the other end.
        int mm = edge_of(st.last_point) == 3 ? walk(m, a, -1) : m;
        give(walk(mm, i, 1), REASON_SIDE_HIGH, 0);
        give(mm, REASON_SIDE_HIGH, 0);
    }
}

// Reason 23 at p, then the corner extension reason there.
void approach_at(int p, int value, int bonus, int q, int n)
{
    give(p, REASON_APPROACH, value, NOSQUARE, bonus);
    corner_extension_reason(p, q, n);
}

} // namespace

// Walks the third line with three states: 0 before the first occupied column, 1 on occupied
// columns, 2 inside an empty run. A run is rated only when stones close it on both sides, so empty
// columns before the first stone or after the last give nothing. start has to be the third-line
// point of the third column.
void scan_side(int start, int along, int inward, int color)
{
    int state = 0;
    int start_base = NOSQUARE;
    int anchored = 0;
    int q = start;
    for (int step = 0; step < board_size - 4 && real(q); step++, q = walk(q, along, 1)) {
        const bool occupied = column_has_stone(q, inward);
        if (state == 0) {
            if (occupied)
                state = 1;
        } else if (state == 1) {
            if (!occupied) {
                state = 2;
                int prev = walk(q, along, -1);
                // The column just left is the start of the run; two steps outward give its
                // first-line base, the form side_stretch_reasons expects.
                start_base = walk(prev, inward, -2);
                anchored += side_end_anchor(prev, along, inward);
            }
        } else if (occupied) {
            state = 1;
            // The direction is turned so that it points from the end back into the empty run, as
            // it does for the start.
            anchored += side_end_anchor(q, -along, inward);
            side_stretch_reasons(start_base, walk(q, inward, -2), along, inward, anchored, color);
            // Cleared so that the anchors of one run do not count towards the next.
            anchored = 0;
        }
    }
}

void scan_all_sides(int color)
{
    // Points are numbered row by row, so a step of 1 goes along a row and a step of s down a
    // column. The four calls take the top, right, left and bottom side.
    const int s = board_size;
    scan_side(2 * s + 2, 1, s, color);
    scan_side(3 * s - 3, s, -1, color);
    scan_side(2 * s + 2, s, 1, color);
    scan_side((s - 3) * s + 2, 1, -s, color);
}

// Returns 1 when the end column at third-line point p is anchored, otherwise 0. d points into the
// empty run, so a step of -1 goes behind the end. Only ends whose point_edge_max is 3 or 4 can
// qualify.
int side_end_anchor(int p, int d, int inward)
{
    if (!real(p))
        return 0;
    const int r = walk(p, inward, 2);
    const uint16_t u = point_string[p];
    if (u == NOSTRING) {
        if (is_empty(r) || is_empty(walk(p, d, -1)))
            return 0;
        return point_edge_max[p] == 4 ? 1 : 0;
    }
    const int uc = string_color[u];
    if (point_edge_max[p] == 3 && owner_color(r) == uc)
        return 1;
    if (point_edge_max[p] != 4)
        return 0;
    // At edge value 4 either of two fifth-line points may carry the support, the one behind the
    // end or the one straight above p. The other one and both points next to p on its column have
    // to be empty.
    const int t = walk(r, d, -1);
    const int above = walk(p, inward, 1);
    const int below = walk(p, inward, -1);
    if (owner_color(t) == uc && is_empty(above) && is_empty(r) && is_empty(below))
        return 1;
    return owner_color(r) == uc && is_empty(above) && is_empty(t) && is_empty(below) ? 1 : 0;
}

// Reads both ends, then chooses the rules by their statuses. Extensions come first and are
// independent of that choice; approach, invasion and middle extension exclude one another. s0 and
// e0 must lie on one first line, a whole number of along steps apart.
void side_stretch_reasons(int s0, int e0, int along, int inward, int anchored, int color)
{
    if (!real(s0) || !real(e0) || along == 0 || (e0 - s0) % along != 0)
        return;
    stretch r{};
    r.s0 = s0;
    r.e0 = e0;
    r.a = along;
    r.i = inward;
    r.k = anchored;
    r.c = color;
    // Only the empty columns count: bases six steps apart give n = 5, and mid is then column 3
    // with two empty columns on either side.
    r.n = (e0 - s0) / along - 1;
    r.st = read_end(s0, inward);
    r.en = read_end(e0, inward);
    if (r.n < 1 || r.st.last == NOSTRING || r.en.last == NOSTRING)
        return;
    r.cl_s = class_of(r.st.last);
    r.cl_e = class_of(r.en.last);
    r.mid = at(s0, along, r.n / 2 + 1, inward, 2);
    // For an even n mid sits nearer the end: at n = 6 it is column 4. If the start is weaker it
    // moves back to column 3, so the point favours the weaker side.
    r.shifted = r.n % 2 == 0 && r.cl_e < r.cl_s ? walk(r.mid, along, -1) : r.mid;
    const int n = r.n;
    const int other = 1 - color;

    // Ends of the same army need no extension towards each other. The call from the far end walks
    // with -along, so the callee can treat b0 as the own end either way.
    if (n >= 3 && army_of(r.st.last) != army_of(r.en.last)) {
        if (r.en.status == color)
            side_extension_reasons(e0, s0, -along, inward, r.en.last_point, r.st.last_point, r.en.several, n);
        if (r.st.status == color)
            side_extension_reasons(s0, e0, along, inward, r.st.last_point, r.en.last_point, r.st.several, n);
    }
    if (r.st.status == color && r.en.status == other) {
        side_approach_reasons(s0, e0, along, inward, r.st.last_point, r.en.last_point, r.st.last_line, r.en.last_line,
                              anchored);
    } else if (r.en.status == color && r.st.status == other) {
        side_approach_reasons(e0, s0, -along, inward, r.en.last_point, r.st.last_point, r.en.last_line, r.st.last_line,
                              anchored);
    } else if (r.st.status == other && r.en.status == other) {
        r.invasion();
    } else {
        // Reached with two own ends, but also whenever either end is MIXED.
        if (n >= 5) {
            r.enclosure(r.st, r.en, 1);
            r.enclosure(r.en, r.st, -1);
        }
        if (n >= 3)
            r.middle_extension();
    }
    // The cells come from a shared pool, so the list has to be given back on leaving.
    list_free(r.listed);
}

// Returns 1 for a string worth helping quickly: not alive, in a small army with a low
// army_best_make, with more than three liberties and an enemy neighbour. If point lies in a corner
// quarter, the joseki there must also have left the book; the first quarter that holds it decides.
int weak_stone_off_joseki(int s, int point)
{
    if (s < 0 || s >= NOSTRING)
        return 0;
    const int a = string_army[s];
    if (a == NOARMY || class_of(static_cast<uint16_t>(s)) <= 7 || army_best_make[a] >= 8 || army_size[a] >= 3 ||
        string_libcount[s] <= 3 || string_enemies[s] == EOL)
        return 0;
    if (!real(point))
        return 1;
    for (int c = 0; c < NUM_CORNERS; c++)
        if (in_corner_quarter(point, c))
            return joseki_offbook[c] != JOSEKI_IN_BOOK ? 1 : 0;
    return 1;
}

// Rates extensions from the end at b0 towards b1. The usual point is three columns out on the
// third line, or on the fourth when the far stone has the same colour. At n = 3 it is two columns,
// and a base of several stones in a gap above four earns a second point one column further.
void side_extension_reasons(int b0, int b1, int d, int inward, int p, int q, int several, int n)
{
    if (!real(p) || point_string[p] == NOSTRING)
        return;
    const uint16_t u = point_string[p];
    const int uc = string_color[u];
    const int qc = color_on(q);
    int x = at(b0, d, 3, inward, 2);
    if (qc == uc)
        x = walk(x, inward, 1);
    if (n == 3)
        x = walk(x, d, -1);
    const int x2 = n > 4 && several != 0 ? walk(x, d, 1) : x;
    int v = string_save_value[u];
    if (x2 == x)
        v += 150;
    // The order matters: only the save value and the 150 are quartered. A save value of 100 gives
    // 250, then 62, and the later bonuses of 300 and 150 raise that to 512.
    if (point_near_active_joseki(u) != 0)
        v /= 4;
    if (weak_stone_off_joseki(u, b1) != 0)
        v += 300;
    if (qc == 1 - uc && n > 3)
        v += 150;
    // Comes last so that it wipes out every bonus; the further point x2 still receives its extra
    // on top of zero.
    if (string_libcount[u] < 4)
        v = 0;
    const int cl = class_of(u);
    const int army = army_of(u);
    int code;
    int extra;
    if (cl <= 2) {
        return;
    } else if (cl <= 7) {
        if (army != NOARMY && army_eye_total[army] > 7)
            v /= 2;
        code = REASON_EXTEND_ALIVE;
        extra = 100;
    } else if (cl <= 15) {
        code = REASON_EXTEND_UNSETTLED;
        extra = 200;
    } else {
        code = REASON_EXTEND_WEAK;
        extra = 200;
    }
    const int target = army_anchor(army);
    give(x, code, v, target);
    if (edge_of(x) == 4)
        give(walk(x, inward, -1), code, v, target);
    if (x2 != x) {
        give(x2, code, v + extra, target);
        if (edge_of(x2) == 4)
            give(walk(x2, inward, -1), code, v + extra, target);
    }
}

// Rates moves against the opponent end at b1 from the own end at b0, with d leading towards the
// opponent. The class of the own string chooses the plan: up to 6 it approaches or presses, from 7
// to 15 it mainly extends near home, and above that nothing is given.
void side_approach_reasons(int b0, int b1, int d, int inward, int p, int q, int line_p, int line_q, int anchored)
{
    if (!real(b0) || !real(b1) || !real(p) || !real(q) || d == 0 || (b1 - b0) % d != 0)
        return;
    const int n = (b1 - b0) / d - 1;
    const uint16_t ps = point_string[p];
    const uint16_t qs = point_string[q];
    if (n < 3 || ps == NOSTRING || qs == NOSTRING)
        return;
    const int i = inward;
    const int k = anchored;
    const int p_color = string_color[ps];
    const int q_color = string_color[qs];
    const int cp = class_of(ps);
    const int cq = class_of(qs);
    // Row 1 of the table is for an own stone on the fourth line or higher, row 0 for a lower one.
    const int A = by_length(side_approach_value[line_p >= 4 ? 1 : 0], n);
    const int x = at(b1, d, -2, i, 2);

    if (line_p == 4) {
        const int p2 = walk(p, d, 2);
        // An unfinished corner comes before any approach: the enclosure point takes both reasons
        // and the rest is skipped.
        if (edge_of(p) == 3 && string_size[ps] == 1 && string_libcount[ps] == 4 && is_open(p2)) {
            const int y = walk(p2, i, -1);
            if (real(y) && !has_reason(y, REASON_ENCLOSURE)) {
                give(y, REASON_ENCLOSURE, 250);
                give(y, REASON_CORNER_APPROACH, 300);
                return;
            }
        }
        const int below = walk(p, i, -1);
        if (is_empty(below) && color_nbrs(below, p_color) == 1 && color_nbrs(below, 1 - p_color) == 0 && cp >= 3 &&
            cp <= 15 && cq <= 6) {
            give(walk(p2, i, -1), REASON_FOURTH_LINE_SHAPE, 200);
            give(p2, REASON_FOURTH_LINE_SHAPE, 175);
            if (n >= 5) {
                const int p3 = walk(p, d, 3);
                give(walk(p3, i, -1), REASON_FOURTH_LINE_SHAPE, 250, NOSQUARE, 300);
                give(p3, REASON_FOURTH_LINE_SHAPE, 175, NOSQUARE, 200);
            }
        }
    }
    // A single stone already short of four liberties adds no kill value to the approach.
    const int kv = string_size[qs] == 1 && string_libcount[qs] < 4 ? 0 : string_kill_value[qs];
    const int q_army = army_of(qs);
    const int q_anchor = army_anchor(q_army);

    if (cp <= 6) {
        const int q3 = walk(b1, i, 2);
        // The opponent's fourth-line stone has an empty point beneath it that none of our stones
        // touches, so the approach can aim below it.
        if (line_q == 4 && is_empty(q3) && color_nbrs(q3, p_color) == 0) {
            const int t = walk(b1, i, 3);
            const int t_army = real(t) ? army_anchor(army_of(point_string[t])) : NOSQUARE;
            const int v = A + kv + 100 + (lone_army(qs) ? 50 : 0);
            const int xi = walk(x, i, 1);
            if (cq > 7) {
                give(x, REASON_APPROACH_WEAK, v, t_army, A);
                corner_extension_reason(x, q, n);
                if (lone_army(qs)) {
                    give(xi, REASON_APPROACH, A + 100, t, A);
                    corner_extension_reason(xi, q, n);
                }
            } else {
                // Against a living string the value shrinks with open_area_weight at x, where q's
                // colour already holds much of the area.
                const double g = open_area_weight(x, q_color);
                give(x, REASON_APPROACH_WEAK, weighted(g, v), t_army, A);
                corner_extension_reason(x, q, n);
                if (string_size[qs] == 1) {
                    give(xi, REASON_APPROACH, weighted(g, A + kv - 50), t, A);
                    corner_extension_reason(xi, q, n);
                }
                if (n >= 9) {
                    for (int back = 3; back <= 4; back++) {
                        const int xb = walk(x, d, -back);
                        give(xb, REASON_APPROACH, A + kv, t, A);
                        corner_extension_reason(xb, q, n);
                    }
                }
            }
        } else if (cq >= 8 && cq <= 15) {
            int xx = x;
            const int shape = shape_of(walk(x, d, 1));
            // In a wide gap, the shape value of the point between x and the end column can push
            // the move one column further away.
            if (n > 6 && shape >= 3 && shape <= 8)
                xx = walk(x, d, -1);
            give(xx, REASON_PRESS_UNSETTLED, A + kv, q_anchor, A);
        } else if (cq >= 16 && cq <= 19) {
            give(x, REASON_PRESS_WEAK, A + kv, q_anchor, A);
        } else {
            int b = cp > 3 || lone_army(ps) ? A + 100 : A;
            const int q_far = point_edge_max[q];
            if ((string_size[qs] == 1 || string_conns[qs] == EOL || n < 6) && q_far >= 4) {
                // Example with A = 200 and cp = 5: b starts at 300, and at q_far = 4 and n = 8 it
                // is halved to 150 before the weighting.
                if (lone_army(qs) && q_far >= 6)
                    b += 150;
                if (q_far < 6 && n > 5)
                    b /= 2;
                const double g = open_area_weight(x, q_color);
                const int gb = weighted(g, b);
                approach_at(x, gb, A, q, n);
                if (k == 1)
                    give(x, REASON_APPROACH_ANCHORED, A / 3, NOSQUARE, A / 3);
                if (n >= 5) {
                    const int xd = walk(x, d, -1);
                    approach_at(xd, gb, A, q, n);
                    if (k == 1)
                        give(xd, REASON_APPROACH_ANCHORED, A / 3, NOSQUARE, A / 3);
                }
                if (n >= 7) {
                    const int v = 3 * A / 4;
                    // Falls near the middle of the gap: at n = 8 it is three columns back from x,
                    // which is column 4 from the own end.
                    const int y = walk(x, d, 1 - n / 2);
                    approach_at(y, v, v, q, n);
                    if (line_p == 4)
                        approach_at(walk(y, i, 1), v, v, q, n);
                    if (n >= 10)
                        approach_at(walk(x, d, 2 - n / 2), v, v, q, n);
                }
                if (k == 2)
                    give(x, REASON_APPROACH_TWO_ANCHORS, A / 2 + 300, NOSQUARE, A / 2);
            } else {
                // Remembers the last point rated, which alone gets the two-anchor reason. If none
                // was rated it stays NOSQUARE and give drops it.
                int last = NOSQUARE;
                const int u = at(b0, d, 3, i, 2);
                if ((line_p == 4 || cp > 2) && n > 5) {
                    approach_at(u, b, b, q, n);
                    last = u;
                }
                int m = at(b0, d, n / 2 + 1, i, 2);
                if (n > 5 && cp > 1)
                    m = walk(m, d, -1);
                // The two points can coincide: at n = 6 with cp above 1, column 4 steps back to 3,
                // which is u, and must not be rated twice.
                if (m != u) {
                    approach_at(m, b, b, q, n);
                    last = m;
                    if (k == 1)
                        give(m, REASON_APPROACH_ANCHORED, A / 3, NOSQUARE, A / 3);
                    if (line_p == 4 && n > 5) {
                        const int mi = walk(m, i, 1);
                        approach_at(mi, b, b, q, n);
                        last = mi;
                        if (k == 1)
                            give(mi, REASON_APPROACH_ANCHORED, A / 3, NOSQUARE, A / 3);
                    }
                }
                if (k == 2)
                    give(last, REASON_APPROACH_TWO_ANCHORS, A / 2 + 300, NOSQUARE, A / 2);
            }
        }
    } else if (cp <= 15) {
        const int xp = n < 5 ? at(b0, d, 2, i, 2) : at(b0, d, 3, i, 2);
        if (k != 0)
            give(xp, REASON_APPROACH_ANCHORED, A / 3, NOSQUARE, A / 3);
        if (n < 7) {
            if (cq >= 8 && cq <= 15)
                give(xp, REASON_PRESS_UNSETTLED, A + kv, q_anchor, A);
            else if (cq >= 16 && cq <= 19)
                give(xp, REASON_PRESS_WEAK, A + kv, q_anchor, A);
        }
    }
}

// Adds a reason to a side move at p when q's colour already holds the other side of the same
// corner. Nothing is given for gaps of four or less, for a q far from the corner, or where an
// urgent joseki move stands.
void corner_extension_reason(int p, int q, int n)
{
    if (!real(p) || !real(q) || point_edge_max[q] >= 6 || n <= 4 || point_string[q] == NOSTRING ||
        has_reason(p, REASON_JOSEKI_URGENT))
        return;
    const int w = board_size;
    const int qc = string_color[point_string[q]];
    const bool right = 2 * point_x[q] > w - 1;
    const bool bottom = 2 * point_y[q] > w - 1;
    const int corner = (bottom ? w - 1 : 0) * w + (right ? w - 1 : 0);
    const int px = right ? w - 1 - point_x[p] : point_x[p];
    const int py = bottom ? w - 1 - point_y[p] : point_y[p];
    // p is measured from the corner nearest q. If it lies along the horizontal edge, such as 9
    // across and 2 down, the test point is 2 across and 7 down, on the adjoining side.
    const int tx = py < px ? 2 : 7;
    const int ty = py < px ? 7 : 2;
    const int t = point_step(corner, right ? -tx : tx, bottom ? -ty : ty);
    if (!real(t))
        return;
    if (color_on(t) == qc || (influence_of(t, qc) > CORNER_INFLUENCE && influence_of(t, 1 - qc) < CORNER_INFLUENCE))
        give(p, REASON_CORNER_EXTENSION, n >= 9 ? 200 : 150);
}

// Returns a factor from 1.0 down to 0.0 from the territory value, its sign turned for BLACK. Up to
// 15 it is 1.0, then it falls evenly to 0.0 at 40; a value of 25 gives 15 / 25 = 0.6.
double open_area_weight(int p, int color)
{
    if (!real(p))
        return 0.0;
    int t = point_territory[p];
    if (color == BLACK)
        t = -t;
    t -= 15;
    if (t < 0)
        return 1.0;
    if (t > 25)
        return 0.0;
    return (25 - t) / 25.0;
}
