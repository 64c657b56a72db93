// Capturing races judged from counts: the liberties an army can count on against an
// enemy army under four assumptions, the class of a race, and what a race is worth.
//
// Design: nothing here plays a move; the only reads are those of the link break moves
// (through the link judges), and a count reads each link's once. Every other input is a
// figure the evaluation passes keep (liberties, eyes, connections, running points, the
// neighbour armies), so the army-life pass can afford all three operations for every
// pair of neighbouring weak armies. The private point sets of a count are short-lived lists
// in the shared pool, all given back before the count returns. The approach count
// follows a chain of two-liberty strings one level per string; the chain is followed
// RACE_APPROACH_DEPTH levels at most.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "analysis/race_memo.h"
#include "analysis/run_lists.h"
#include "board/work_counts.h"

namespace {

bool touches_color(int p, int color)
{
    return point_color_nbrs[2 * p + color] != 0;
}

bool is_army_lib(int a, int p)
{
    return list_contains_sorted(static_cast<uint16_t>(p), army_libs[a]);
}

// The liberties of one army as a set of points, for the many membership tests of one
// count (army_libs does not change while it runs).
class army_lib_set {
public:
    explicit army_lib_set(int a)
    {
        for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k])
            bits_.set(list_value[k]);
    }
    // p is a point of the board: every caller takes it from a point list.
    bool has(int p) const
    {
        assert(p >= 0 && p < MAX_POINTS);
        return bits_[static_cast<size_t>(p)];
    }
    // Number of p's empty neighbours in the set.
    int among_empty_nbrs(int p) const
    {
        int k = 0;
        for (uint16_t c = point_empty_list[p]; c != EOL; c = list_next[c])
            k += has(list_value[c]);
        return k;
    }

private:
    conn_eval::point_bits bits_;
};

// An army's liberty set, made when first asked for: a count whose army part is kept
// may ask for none.
class lazy_lib_set {
public:
    explicit lazy_lib_set(int a) : army_(a) {}
    const army_lib_set& get()
    {
        if (!set_)
            set_.emplace(army_);
        return *set_;
    }

private:
    int army_;
    std::optional<army_lib_set> set_;
};

// Number of strings of colour col that have the empty point p as a liberty.
int adjacent_strings(int p, int col)
{
    return list_length(point_adj_strings[2 * p + col]);
}

void ensure_nbrs(int army)
{
    if (army < NOARMY && army_nbrs[army] == EOL)
        army_find_nbrs(army);
}

// Sum of army_libcount over the neighbour armies of n other than skip.
int nbr_armies_libs(int n, int skip)
{
    ensure_nbrs(n);
    int sum = 0;
    for (uint16_t c = army_nbrs[n]; c != EOL; c = list_next[c])
        if (list_value[c] != skip && list_value[c] < MAX_ARMIES)
            sum += army_libcount[list_value[c]];
    return sum;
}

// Keeps v1 >= v2 >= v3 the three largest values seen; a value equal to one of them
// goes below it.
void top_three(int v, int& v1, int& v2, int& v3)
{
    if (v > v1) {
        v3 = v2;
        v2 = v1;
        v1 = v;
    } else if (v > v2) {
        v3 = v2;
        v2 = v;
    } else if (v > v3) {
        v3 = v;
    }
}

// The break moves of links that the independent-links loop of semeai_count may ask
// for again, with the reading nodes the first call spent and the node count its last
// tactical read left. The position does not change between the two loops, so a
// second call would give the same list after the same nodes: handing out the kept
// list and counting the nodes leaves every result as it was. A kept list is the
// memo's from then on, freed by release. An empty list, one that finds no room here,
// or one made while the cell pool is dry (it may be short of cells) is simply read
// again.
struct break_memo {
    static constexpr int ENTRIES = 32;
    // Only the entries below count are set.
    std::array<uint16_t, ENTRIES> conn;
    std::array<int, ENTRIES> army;
    std::array<cell_list, ENTRIES> moves;
    std::array<int32_t, ENTRIES> nodes;
    std::array<int32_t, ENTRIES> last_read; // tac_nodes the call left; -1 when it left it alone
    int count = 0;

    // Whether m was kept (and is the memo's now).
    bool keep(int cn, int o, cell_list m, int32_t spent, bool read)
    {
        if (m == EOL || count >= ENTRIES || list_pool_exhausted)
            return false;
        conn[count] = static_cast<uint16_t>(cn);
        army[count] = o;
        moves[count] = m;
        nodes[count] = spent;
        last_read[count] = read ? tac_nodes : -1;
        count++;
        return true;
    }
    // The kept list for cn and army o, its nodes counted again as a call would have
    // counted them; EOL when none is kept. The list stays the memo's.
    cell_list find(int cn, int o)
    {
        for (int i = 0; i < count; i++)
            if (conn[i] == cn && army[i] == o && moves[i] != EOL) {
                node_counter += nodes[i];
                if (last_read[i] >= 0)
                    tac_nodes = last_read[i];
                return moves[i];
            }
        return EOL;
    }
    void release()
    {
        for (int i = 0; i < count; i++)
            list_free(moves[i]);
        count = 0;
    }
};

// The connections of strength 2 to 5 the first links loop of a count meets, in that
// order, with what semeai_link_liberties gave for them, so that the second loop, which
// asks about those same connections in the same order, takes them from here: the
// figures they read stand still between the two loops. An army with more of them than
// the room holds walks its connections again and asks afresh.
class links_met {
public:
    void keep(int cn, int u, int o)
    {
        if (count_ < ENTRIES)
            entries_[static_cast<size_t>(count_)] = {cn, u, o};
        count_++;
    }
    bool complete() const { return count_ <= ENTRIES; }
    int count() const { return count_; }
    // Entry i: its connection, link liberties and other army.
    void get(int i, int& cn, int& u, int& o) const
    {
        const entry& e = entries_[static_cast<size_t>(i)];
        cn = e.cn;
        u = e.u;
        o = e.o;
    }

private:
    static constexpr int ENTRIES = 64;
    struct entry {
        int cn;
        int u;
        int o;
    };
    std::array<entry, ENTRIES> entries_; // only those below count_ are set
    int count_ = 0;
};

bool lists_share_value(cell_list x, cell_list y)
{
    for (uint16_t i = x; i != EOL; i = list_next[i])
        for (uint16_t j = y; j != EOL; j = list_next[j])
            if (list_value[i] == list_value[j])
                return true;
    return false;
}

// The other liberty of a two-liberty string s that has p as a liberty.
int other_liberty(int s, int p)
{
    uint16_t c = string_libs[s];
    return list_value[c] == p ? list_value[list_next[c]] : list_value[c];
}

int approach_moves(int a, int p, int c, int skip1, int skip2, int depth)
{
    if (depth > RACE_APPROACH_DEPTH)
        return RACE_NEVER;
    int own = 1 - c;
    for (uint16_t k = point_adj_strings[2 * p + own]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        if (string_libcount[s] == 1 && string_size[s] > 1)
            return 0;
    }
    if (point_empty_nbrs[p] == 1)
        return 1;
    cell_list fillers = point_adj_strings[2 * p + c];
    if (fillers == EOL)
        return RACE_NEVER;
    for (uint16_t k = fillers; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        if (string_libcount[s] > 2 || conn_eval::captured(s))
            return 0;
    }

    // Which of the fillers come first decides the count.
    adj_order_counts(2 * p + c);
    bool in_atari = false;
    int found = 0;
    int latest = NOSTRING;
    int second = NOSTRING;
    int far = NOSQUARE; // the latest string's other liberty
    for (uint16_t k = fillers; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        if (s == skip1 || s == skip2)
            continue;
        if (string_libcount[s] == 1) {
            in_atari = true;
            continue;
        }
        int l = other_liberty(s, p);
        if (found == 2)
            return 1;
        if (found == 1 && l != far)
            return 0;
        second = latest;
        latest = s;
        far = l;
        found++;
        if (point_empty_nbrs[l] > 1)
            return 1;
    }
    if (found == 0)
        return in_atari ? 1 : RACE_NEVER;

    for (int t : {latest, second}) {
        if (t == NOSTRING)
            continue;
        for (uint16_t k = string_enemies[t]; k != EOL; k = list_next[k]) {
            int e = list_value[k];
            if (string_army[e] == a || string_libcount[e] != 1)
                continue;
            if (string_size[e] > 2)
                return 1;
            for (uint16_t j = string_enemies[e]; j != EOL; j = list_next[j]) {
                int f = list_value[j];
                if (f != latest && f != second && string_libcount[f] > 1)
                    return 1;
            }
        }
    }
    if (adjacent_strings(far, c) == 1 && adjacent_strings(p, c) == 1 && string_size[latest] <= 2)
        return 0;
    return 1 + approach_moves(a, far, c, latest, second, depth + 1);
}

// Number of points of eye record e with an empty neighbour outside e.
int points_opening_out(int e)
{
    int n = 0;
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        for (uint16_t q = point_empty_list[p]; q != EOL; q = list_next[q])
            if (!list_contains_sorted(list_value[q], eye_points[e])) {
                n++;
                break;
            }
    }
    return n;
}

// The race liberties army a's eye e gives beyond its own points.
int eye_extra_libs(int e)
{
    int n = list_length(eye_points[e]);
    if (eye_type[e] == EYE_BETWEEN_ARMIES) {
        cell_list libs = EOL;
        for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
            int s = point_string[list_value[k]];
            if (s != NOSTRING)
                n += list_merge(string_libs[s], libs);
        }
        list_free(libs);
    }
    if (eye_type[e] == EYE_CORRIDOR)
        n -= 4;
    else if (eye_type[e] == EYE_LINE)
        n -= 2;
    else
        n -= points_opening_out(e);
    n = std::clamp(n, 0, static_cast<int>(big_eye_extra_libs.size()) - 1);
    return big_eye_extra_libs[n];
}

} // namespace

int semeai_approach_moves(int a, int p, int c, int skip1, int skip2)
{
    return approach_moves(a, p, c, skip1, skip2, 0);
}

namespace {

// semeai_liberty_room for an army of colour col, with its liberties given as a set.
[[gnu::always_inline]] inline int liberty_room(int col, const army_lib_set& libs, int p)
{
    int enemy = 1 - col;
    int n = point_empty_nbrs[p];
    int r = 0;
    if (n > 1)
        r = std::max(0, n - libs.among_empty_nbrs(p) - 1);

    // A point of shape above 2 with three empty neighbours, none of them on the edge
    // lines or touching the enemy, adds one.
    if (point_shape[p] > 2 && n == 3) {
        bool open = true;
        for (uint16_t k = point_empty_list[p]; k != EOL && open; k = list_next[k]) {
            int q = list_value[k];
            open = !((col != EMPTY && touches_color(q, enemy)) || point_edge[q] < 2);
        }
        r += open;
    }

    int wide = 0;
    bool roomy_nbr = false;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        int m = point_empty_nbrs[q];
        roomy_nbr |= m == 4;
        if (libs.has(q) || m <= 2)
            continue;
        if (m - libs.among_empty_nbrs(q) > 1)
            wide++;
    }
    if (wide > 1)
        r += wide - 1;
    return r != 0 && roomy_nbr ? r + 1 : r;
}

} // namespace

int semeai_liberty_room(int a, int p)
{
    return liberty_room(army_color(a), army_lib_set(a), p);
}

namespace {

// The first part of semeai_link_liberties: the army on the other side of cn (into o,
// left alone when there is none) and the liberties counted before its neighbours and
// liberties are walked (into u). False when the count ends there.
[[gnu::always_inline]] inline bool link_liberties_head(int a, int cn, int& o, int& u)
{
    u = 0;
    int s1 = conn_string1[cn];
    int s2 = conn_string2[cn];
    if (conn_strength[cn] >= CONN_ARMY_STRENGTH || s1 == NOSTRING || s2 == NOSTRING ||
        string_army[s1] == string_army[s2])
        return false;
    o = string_army[s1] == a ? string_army[s2] : string_army[s1];
    int libs = army_libcount[o];
    u = army_run_value[o] < 10 ? libs - 1 + army_run_value[o] : libs + 9;
    if (army_eye_sum[o] >= 2 * EYE)
        u += 50;
    else if (army_eye_sum[o] >= EYE)
        u += libs - 1;
    if (army_link_run[o] > army_run_value[a])
        u += army_link_run[o] - army_run_value[a];
    return u < 50;
}

// What semeai_link_liberties leaves behind: the neighbour list of the army on the other
// side, built when its walk is reached and the list is missing.
void link_liberties_traces(int a, int cn)
{
    int o = -1;
    int u = 0;
    if (link_liberties_head(a, cn, o, u))
        ensure_nbrs(o);
}

// The liberties semeai_link_liberties counts from the neighbours and liberties of the
// army o on the other side, added to u.
[[gnu::always_inline]] inline int link_liberties_tail(int o, int u)
{
    ensure_nbrs(o);
    for (uint16_t k = army_nbrs[o]; k != EOL; k = list_next[k]) {
        int n = list_value[k];
        if (n < NOARMY && conn_eval::threatened(army_first_string(n)))
            u += army_libcount[n] + army_size[n];
    }
    int col = army_color(o);
    if (col == EMPTY)
        return u;
    for (uint16_t k = army_libs[o]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (point_empty_nbrs[p] != 1 || touches_color(p, 1 - col))
            continue;
        if (!touches_color(list_value[point_empty_list[p]], col))
            u++;
    }
    return u;
}

// semeai_link_liberties, inline for the counts' connection walks.
[[gnu::always_inline]] inline int link_liberties(int a, int cn, int& other)
{
    int u = 0;
    if (!link_liberties_head(a, cn, other, u))
        return u;
    return link_liberties_tail(other, u);
}

// The link liberties of one count's connections, by the army on the other side: past
// the first part, which tells the army, they read nothing of the connection, and the
// figures they read stand still while the count runs, so an army met again through
// another connection takes the count of its first. Only the first few armies met are
// kept; the others are counted each time.
class link_liberties_seen {
public:
    int get(int a, int cn, int& other)
    {
        int u = 0;
        if (!link_liberties_head(a, cn, other, u))
            return u;
        for (int i = 0; i < count_; i++)
            if (army_[static_cast<size_t>(i)] == other) {
#ifdef VELM_RACE_MEMO_VERIFY
                race_verify_state expect = race_verify_state::now();
                int fresh = link_liberties_tail(other, u);
                race_verify().seen++;
                race_verify().check(fresh == libs_[static_cast<size_t>(i)], expect, "link liberties seen");
#endif
                return libs_[static_cast<size_t>(i)];
            }
        u = link_liberties_tail(other, u);
        if (count_ < ENTRIES) {
            army_[static_cast<size_t>(count_)] = other;
            libs_[static_cast<size_t>(count_)] = u;
            count_++;
        }
        return u;
    }

private:
    static constexpr int ENTRIES = 8;
    std::array<int, ENTRIES> army_; // only those below count_ are set
    std::array<int, ENTRIES> libs_;
    int count_ = 0;
};

} // namespace

int semeai_link_liberties(int a, int cn, int& other)
{
    return link_liberties(a, cn, other);
}

namespace {

// The connections part of a count of a (colour c, enemy the other): points the enemy
// can take away, and the best links to friendly armies. It does not depend on the army
// counted against. Without libs (a caller that wants the traces only) the points the
// enemy can take away are not gathered: they neither read nor walk a list in order, and
// the figures they give are left at 0.
link_figures count_links(int a, int c, int enemy, const army_lib_set* libs)
{
    bool gather = libs != nullptr;
    break_memo known_breaks;
    int two_lib_strings = 0;
    // The points of the three gathered figures: only how many there are is wanted.
    struct point_count {
        conn_eval::point_words set;
        int n = 0;
        void add(int p)
        {
            assert(p >= 0 && p < MAX_POINTS);
            n += set.add(p);
        }
        void add_all(cell_list l)
        {
            for (uint16_t k = l; k != EOL; k = list_next[k])
                add(list_value[k]);
        }
    };
    point_count link_area, cut_points_eye, cut_points;
    int best_link = 0, second_link = 0;
    cell_list best_link_moves = EOL;
    int best_link_conn = -1; // the connection whose break moves best_link_moves holds
    bool best_kept = false;  // best_link_moves is known_breaks' list
    int len_best = 0;        // its length
    links_met met;
    link_liberties_seen seen;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        if (string_libcount[s] == 2)
            two_lib_strings++;
        for (uint16_t j = string_conns[s]; j != EOL; j = list_next[j]) {
            int cn = list_value[j];
            int strength = conn_strength[cn];
            // A connection below strength 2 gathers nothing and links to no army.
            if (strength < 2)
                continue;
            if (gather && strength >= CONN_ARMY_STRENGTH) {
                if (conn_count_e[cn] == 0) {
                    link_area.add_all(conn_points_a[cn] != EOL ? conn_points_a[cn] : conn_points_b[cn]);
                } else if (conn_count_e[cn] == 1) {
                    int p = list_value[conn_points_e[cn]];
                    int e = point_eye[p];
                    bool closed = point_empty_nbrs[p] == 1 || libs->among_empty_nbrs(p) == point_empty_nbrs[p];
                    if (e != 0 && eye_max[e] <= 4 && closed) {
                        cut_points_eye.add(p);
                    } else {
                        for (uint16_t q = point_empty_list[p]; q != EOL; q = list_next[q]) {
                            int v = list_value[q];
                            if (touches_color(v, c) &&
                                (point_empty_nbrs[v] == 3 || (touches_color(v, enemy) && !conn_eval::captured(point_owner[v])))) {
                                cut_points.add(p);
                                break;
                            }
                        }
                    }
                } else if (conn_count_e[cn] == 2) {
                    for (uint16_t q = conn_points_e[cn]; q != EOL; q = list_next[q]) {
                        int p = list_value[q];
                        bool beside_captured = false;
                        for (uint16_t x = point_adj_strings[2 * p + enemy]; x != EOL; x = list_next[x])
                            beside_captured |= conn_eval::captured(list_value[x]);
                        if (!beside_captured)
                            link_area.add(p);
                    }
                }
            } else if (gather && strength >= 2) {
                int s1 = conn_string1[cn], s2 = conn_string2[cn];
                if (s1 != NOSTRING && s2 != NOSTRING && string_army[s1] == string_army[s2])
                    link_area.add_all(conn_points_e[cn]);
            }

            int u = 0;
            int o = -1;
            if (strength >= 2)
                u = seen.get(a, cn, o);
            if (strength >= 2 && strength <= 5)
                met.keep(cn, u, o);
            // The break moves only matter to a link at least as good as the best so far.
            // A connection to no other army has none and counts 0, which never passes
            // the best (never below 0).
            if (o < 0 || u < best_link)
                continue;
            // Every tactical read starts its count at 0: one left at -1 means the call read nothing.
            int nodes_before = node_counter;
            int tac_before = tac_nodes;
            tac_nodes = -1;
            cell_list m = break_link_moves(static_cast<uint16_t>(o), static_cast<uint16_t>(cn));
            bool read = tac_nodes != -1;
            if (!read)
                tac_nodes = tac_before;
            bool kept =
                strength >= 2 && strength <= 5 && known_breaks.keep(cn, o, m, node_counter - nodes_before, read);
            int len_m = list_length(m);
            if (u > best_link || (u == best_link && len_m > len_best) ||
                (u == best_link && len_m == len_best && list_value[m] < list_value[best_link_moves])) {
                if (!best_kept)
                    list_free(best_link_moves);
                best_link_moves = m;
                len_best = len_m;
                best_kept = kept;
                best_link_conn = cn;
                best_link = u;
                if (strength == 4 && u > second_link)
                    second_link = u;
            } else if (!kept) {
                list_free(m);
            }
        }
    }

    // Links independent of the best one, met in the same order as above.
    auto independent = [&](int cn, int u, int o) {
        if (u <= second_link || o < 0)
            return;
        // The best link's own break moves are best_link_moves: they share a value
        // with themselves unless there are none.
        if (cn == best_link_conn) {
            if (best_link_moves == EOL)
                second_link = u;
            return;
        }
        cell_list m = known_breaks.find(cn, o);
        if (m != EOL) {
            if (!lists_share_value(m, best_link_moves))
                second_link = u;
            return;
        }
        m = break_link_moves(static_cast<uint16_t>(o), static_cast<uint16_t>(cn));
        if (!lists_share_value(m, best_link_moves))
            second_link = u;
        list_free(m);
    };
    if (met.complete()) {
        for (int i = 0; i < met.count(); i++) {
            int cn, u, o;
            met.get(i, cn, u, o);
            independent(cn, u, o);
        }
    } else {
        for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
            for (uint16_t j = string_conns[list_value[k]]; j != EOL; j = list_next[j]) {
                int cn = list_value[j];
                if (conn_strength[cn] < 2 || conn_strength[cn] > 5)
                    continue;
                int o = -1;
                int u = seen.get(a, cn, o);
                independent(cn, u, o);
            }
    }
    known_breaks.release();
    if (!best_kept)
        list_free(best_link_moves);
    if (conn_eval::threatened(army_first_string(a)))
        second_link = 0;

    link_figures f;
    f.two_lib_strings = two_lib_strings;
    f.link_area = link_area.n;
    f.cut_points_eye = cut_points_eye.n;
    f.cut_points = cut_points.n;
    f.best_link = best_link;
    f.second_link = second_link;
    return f;
}

// The parts of a count of a (colour c, enemy the other) that read nothing of the army
// counted against: the liberties (the approach moves the enemy needs, enclosed
// liberties and open room) and the connections.
race_army_part count_army_part(int a, int c, int enemy, const army_lib_set& libs)
{
    int L = army_libcount[a];
    race_army_part part;
    int approach = 0, approach_max = 0, enclosed = 0;
    int room_sum = 0, room1 = 0, room2 = 0, room3 = 0;
    for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        int t = 0;
        if (point_empty_nbrs[p] == 1 && !touches_color(p, enemy) &&
            !touches_color(list_value[point_empty_list[p]], c))
            t = 1;
        if (point_empty_nbrs[p] == 0) {
            if (!touches_color(p, enemy)) {
                int e = point_eye[p];
                if ((e == 0 || eye_val[e] <= 0) && L > 1)
                    for (uint16_t j = point_adj_strings[2 * p + c]; j != EOL; j = list_next[j])
                        if (string_size[list_value[j]] <= 2) {
                            enclosed++;
                            break;
                        }
            } else {
                t += semeai_approach_moves(a, p, enemy, NOSTRING, NOSTRING);
            }
        }
        int r = liberty_room(c, libs, p);
        room_sum += r;
        top_three(r, room1, room2, room3);
        approach += t;
        approach_max = std::max(approach_max, t);
    }

    part.approach = approach;
    part.approach_max = approach_max;
    part.enclosed = enclosed;
    part.room_sum = room_sum;
    part.room1 = room1;
    part.room2 = room2;
    part.room3 = room3;

    part.links = count_links(a, c, enemy, &libs);
    return part;
}

// The army part of a's count, from the memo while keep is set and it holds one for this
// state; otherwise worked out, and kept while keep is set. A kept part puts back the
// traces of its reads, the calls counted in tac_read_calls among them.
race_army_part army_part_of(int a, int c, int enemy, lazy_lib_set& libs, bool keep)
{
    race_part_entry& slot = race_part_memo[static_cast<size_t>(a)];
    if (keep && traces_hold(slot.kept, race_memo_serial)) {
#ifdef VELM_RACE_MEMO_VERIFY
        race_verify_state before = race_verify_state::now();
        put_back_traces_and_reads(slot.kept);
        race_verify_state expect = race_verify_state::now();
        before.restore();
        race_army_part fresh = count_army_part(a, c, enemy, libs.get());
        race_verify().parts++;
        race_verify().check(fresh == slot.part, expect, "army part");
        return fresh;
#else
        put_back_traces_and_reads(slot.kept);
        race_part_reads += slot.kept.reads;
        race_part_hits++;
        return slot.part;
#endif
    }
    trace_watch watch(keep);
    race_army_part part = count_army_part(a, c, enemy, libs.get());
    // finish writes the slot's traces only when the part may be kept.
    if (watch.finish(slot.kept, race_memo_serial))
        slot.part = part;
    return part;
}

// semeai_count for an army of colour c, with its four counts; returns enclosed. The
// army part comes from the memo, or goes into it, while keep is set. any_b is set when
// the count is the same against any army (see race_any_memo).
int count_afresh(int a, int b, int c, bool keep, int& libs_min, int& libs_max, int& libs_second, int& libs_first,
                 bool& any_b)
{
    int enemy = 1 - c;
    int L = army_libcount[a];
    lazy_lib_set libs(a);

    race_army_part part = army_part_of(a, c, enemy, libs, keep);
    const link_figures& links = part.links;
    int approach = part.approach, approach_max = part.approach_max, enclosed = part.enclosed;
    int room_sum = part.room_sum, room1 = part.room1, room2 = part.room2, room3 = part.room3;

    // Neighbours: captured ones, small ones whose capture makes a big eye, threatened ones.
    int nbr_libs = 0, capture_gain = 0, eye_libs = 0;
    any_b = true;
    ensure_nbrs(a);
    for (uint16_t k = army_nbrs[a]; k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int f = n < NOARMY ? army_first_string(n) : NOSTRING;
        if (f == NOSTRING)
            continue;
        if (conn_eval::captured(f)) {
            nbr_libs = nbr_armies_libs(n, a);
        } else if (string_threat[f] == 0) {
            if (string_libcount[f] != 2 || string_size[f] > 4)
                continue;
            if (n == b) {
                any_b = false;
                continue;
            }
            bool inside = true;
            for (uint16_t x = string_libs[f]; x != EOL; x = list_next[x])
                inside &= libs.get().has(list_value[x]);
            for (uint16_t x = string_enemies[f]; x != EOL; x = list_next[x])
                inside &= string_army[list_value[x]] == a;
            if (inside && army_nakade_shape(n)) {
                eye_libs += big_eye_extra_libs[2 + string_size[f]];
                any_b = false;
            }
        } else {
            capture_gain += string_size[f];
            if (string_libcount[f] == 1)
                capture_gain += point_empty_nbrs[list_value[string_libs[f]]];
            capture_gain += nbr_armies_libs(n, a);
        }
    }

    // Running points, by category (most armies have none).
    int run_first = 0, run_second = 0, run_rest = 0, run_sum = 0;
    int run_points = 0;
    if (army_has_run_lists(a))
        for (int cat = 0; cat < RACE_RUN_CATEGORIES; cat++)
            for (uint16_t k = army_run_lists[a][cat]; k != EOL; k = list_next[k]) {
                if (run_points == 0) {
                    run_first = race_run_value[cat];
                } else if (run_points == 1) {
                    run_second = race_run_value[cat];
                    run_rest = race_run_value_half[cat];
                } else {
                    run_rest += race_run_value_half[cat];
                }
                run_points++;
                run_sum += race_run_value[cat];
            }

    if (enclosed > 0 && army_eye_pot[a] < EYE)
        enclosed--;

    // Eyes: a big eye gives liberties beyond its points; without an eye the largest
    // approach count is not counted on.
    if (army_eye_total[a] > 7) {
        for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
            int e = list_value[k];
            if (eye_val[e] > 7)
                eye_libs += eye_extra_libs(e);
        }
    } else {
        approach -= approach_max;
    }
    approach = std::clamp(approach, 0, RACE_NEVER);

    int lmin = eye_libs - links.cut_points_eye - links.cut_points - links.link_area - links.two_lib_strings + L +
               run_rest + room3 + nbr_libs;
    if (room3 > 0 || run_rest > 0)
        lmin--;
    lmin = std::max(lmin, 1) + approach;
    int lmax = enclosed + capture_gain - run_second + eye_libs + L + run_sum + room_sum + approach + nbr_libs + links.best_link;
    int lsec = approach + eye_libs + L + run_second + room2 + links.second_link + nbr_libs;
    int t1 = room1 + room3, t2 = room2, t3 = 0;
    for (int v : {links.best_link, links.second_link, capture_gain, run_first, run_second, run_rest})
        top_three(v, t1, t2, t3);
    int lfirst = enclosed + eye_libs + L + approach + nbr_libs + t1 + t3;
    if (capture_gain > 0 && L > 1)
        lsec++;
    if (capture_gain < run_first && links.best_link < run_first) {
        lsec += run_second;
    } else {
        lsec += run_first;
        lmin += run_rest;
    }
    if (army_eye_total[a] >= 2 * EYE) {
        lmin += 20;
        lsec += 20;
        lmax += 20;
    }

    libs_min = lmin;
    libs_max = lmax;
    libs_second = lsec;
    libs_first = lfirst;
    return enclosed;
}

// The kept count of a against b, when it was made on the state the readers see now.
[[gnu::always_inline]] inline const race_memo_entry* race_memo_find(int a, int b)
{
    const race_memo_entry& r = race_memo_slot(a, b);
    if (r.a == a && r.b == b && traces_hold(r.kept, race_memo_serial))
        return &r;
    const race_memo_entry& any = race_any_memo[static_cast<size_t>(a)];
    return any.a == a && traces_hold(any.kept, race_memo_serial) ? &any : nullptr;
}

// The count of a (colour c) against b made afresh, and kept while keep is set. Out of
// line, so that the answers from the memo, most of the counts asked, pay nothing for it.
[[gnu::noinline]] race_counts count_and_keep(int a, int b, int c, bool keep)
{
    race_counts r;
    trace_watch watch(keep);
    bool any_b = false;
    r.enclosed = count_afresh(a, b, c, keep, r.min, r.max, r.second, r.first, any_b);
    // finish writes the slot's traces only when the count may be kept.
    race_memo_entry& e = race_memo_slot(a, b);
    if (watch.finish(e.kept, race_memo_serial)) {
        e.a = static_cast<int16_t>(a);
        e.b = static_cast<int16_t>(b);
        e.counts = r;
        if (any_b)
            race_any_memo[static_cast<size_t>(a)] = e;
    }
    return r;
}

// semeai_count's counts of a against b: from the memo inside a scope when it holds
// them for this state (their traces put back), otherwise counted afresh.
[[gnu::always_inline]] inline race_counts count_pair(int a, int b)
{
    work_count(WORK_SEMEAI_COUNT, a, b);
    int c = a == NOARMY ? EMPTY : army_color(a);
    if (c == EMPTY) {
        // No army: nothing to count but the floor of the least count.
        race_counts none;
        none.min = 1;
        return none;
    }
    bool keep = race_memo_depth > 0 && race_memo_on;
    const race_memo_entry* kept = keep ? race_memo_find(a, b) : nullptr;
    if (kept == nullptr)
        return count_and_keep(a, b, c, keep);
#ifdef VELM_RACE_MEMO_VERIFY
    race_verify_state before = race_verify_state::now();
    put_back_traces(kept->kept);
    race_verify_state expect = race_verify_state::now();
    before.restore();
    bool any_b = false;
    race_counts r;
    r.enclosed = count_afresh(a, b, c, keep, r.min, r.max, r.second, r.first, any_b);
    race_verify().counts++;
    expect.reads = tac_read_calls;
    race_verify().check(r == kept->counts, expect, "count");
    tac_read_calls = before.reads;
    return r;
#else
    race_counts r = kept->counts;
    put_back_traces(kept->kept);
    race_memo_hits++;
    return r;
#endif
}

} // namespace

int semeai_count(int a, int b, int& libs_min, int& libs_max, int& libs_second, int& min_copy, int& second_copy,
                 int& libs_first, int& max_copy)
{
    race_counts r = count_pair(a, b);
    libs_min = r.min;
    libs_max = r.max;
    libs_second = r.second;
    libs_first = r.first;
    min_copy = r.min;
    second_copy = r.second;
    max_copy = r.max;
    return r.enclosed;
}

race_counts semeai_counts(int a, int b)
{
    return count_pair(a, b);
}

void semeai_count_traces(int a)
{
    int c = a == NOARMY ? EMPTY : army_color(a);
    // Inside a scope the count is kept; under a recording its list walks are noted.
    if (c == EMPTY || (race_memo_depth > 0 && race_memo_on) || adj_record_on) {
        count_pair(a, NOARMY);
        return;
    }
    work_count(WORK_SEMEAI_COUNT, a, NOARMY);
    // Of the count's work only the connections part reads, and only it and the
    // neighbours part build neighbour lists. Without a link whose break moves play trial
    // moves, all it leaves are the neighbour lists its link liberties build, in the same
    // order: the judges of the other reading types only look at the board, and their
    // class tests are noted only while a class recording is open.
    bool reads = false, judged = false;
    for (uint16_t k = army_strings[a]; k != EOL && !reads; k = list_next[k])
        for (uint16_t j = string_conns[list_value[k]]; j != EOL && !reads; j = list_next[j]) {
            uint16_t cn = list_value[j];
            if (conn_strength[cn] >= 2 && break_link_reads(cn)) {
                judged = true;
                reads = break_link_trials(cn) || class_read_on;
            }
        }
    if (reads) {
        count_links(a, c, 1 - c, nullptr);
    } else {
        for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
            for (uint16_t j = string_conns[list_value[k]]; j != EOL; j = list_next[j])
                if (conn_strength[list_value[j]] >= 2)
                    link_liberties_traces(a, list_value[j]);
#ifdef VELM_RACE_MEMO_VERIFY
        // The whole connections part after the short one: it must add no trace.
        if (judged) {
            race_verify_state expect = race_verify_state::now();
            std::vector<std::vector<uint16_t>> nbrs(MAX_ARMIES);
            auto snapshot = [&nbrs] {
                for (int n = 0; n < MAX_ARMIES; n++) {
                    nbrs[static_cast<size_t>(n)].clear();
                    for (uint16_t k = army_nbrs[n]; k != EOL; k = list_next[k])
                        nbrs[static_cast<size_t>(n)].push_back(list_value[k]);
                }
                return nbrs;
            };
            std::vector<std::vector<uint16_t>> before = snapshot();
            count_links(a, c, 1 - c, nullptr);
            race_verify().traces++;
            race_verify().check(snapshot() == before, expect, "count traces");
        }
#else
        (void)judged;
#endif
    }
    ensure_nbrs(a);
    for (uint16_t k = army_nbrs[a]; k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int f = n < NOARMY ? army_first_string(n) : NOSTRING;
        if (f != NOSTRING && (conn_eval::captured(f) || string_threat[f] != 0))
            ensure_nbrs(n);
    }
}

namespace {

[[gnu::always_inline]] inline race_counts count_of(int a, int b)
{
    return count_pair(a, b);
}

// The race value of one move order: r1 when a moves first (own_first set), r2 when b does.
int order_value(int F, int A1, int A2, int A0, int Amax, int B1, int B2, int B0, int Bmax, bool a_first)
{
    if (a_first) {
        if (A1 > B2)
            return F;
        if (B0 > Amax)
            return 0;
        int d = (B2 - B0) - A1 + Amax;
        return d < 1 ? F / 2 : (Amax - B0 + 8) * F / (d + 16);
    }
    if (A0 > Bmax)
        return F;
    if (B1 > A2)
        return 0;
    int d = (Bmax - B1) - A0 + A2;
    return d < 1 ? F / 2 : (A2 - B1 + 8) * F / (d + 16);
}

} // namespace

int semeai_value(int a, int b, int taken_from_b, int taken_from_a)
{
    if (a == NOARMY || b == NOARMY)
        return 0;
    if (army_run_value[b] >= 9 || army_eye_total[b] >= 2 * EYE)
        return 0;
    int F = (9 - army_run_value[b]) * 100 / 9;
    race_counts ca = count_of(a, b);
    race_counts cb = count_of(b, a);

    int s = list_count_common(army_libs[a], army_libs[b]);
    if (s > 0) {
        int eA = army_eye_total[a], eB = army_eye_total[b];
        bool a_makes_eye = army_best_make[a] + eA > 7;
        bool b_makes_eye = army_best_make[b] + eB > 7;
        auto may_add = [s](race_counts& r, bool makes_eye) {
            if (makes_eye) {
                r.first += s - 1;
                r.max += s;
            }
        };
        if (eA < EYE && eB < EYE) {
            if (s < 2)
                may_add(cb, b_makes_eye);
            else
                cb.add_all(s);
            may_add(ca, a_makes_eye);
        } else if (eA < EYE) {
            cb.add_all(s);
            may_add(ca, a_makes_eye);
        } else if (eB < EYE) {
            ca.add_all(s);
            may_add(cb, b_makes_eye);
        } else {
            cb.add_all(s);
        }
    }
    if (army_best_make[b] + army_eye_total[b] > 15) {
        cb.first += 20;
        cb.max += 20;
    }
    if (army_best_make[a] + army_eye_total[a] > 15) {
        ca.first += 20;
        ca.max += 20;
    }

    int Amax = std::max(8 * ca.max - taken_from_a, 1);
    int Bmax = std::max(8 * cb.max - taken_from_b, 1);
    int A1 = std::min(8 * ca.first, Amax), A2 = std::min(8 * ca.second, Amax), A0 = std::min(8 * ca.min, A2);
    int B1 = std::min(8 * cb.first, Bmax), B2 = std::min(8 * cb.second, Bmax), B0 = std::min(8 * cb.min, B2);
    int r1 = order_value(F, A1, A2, A0, Amax, B1, B2, B0, Bmax, true);
    int r2 = order_value(F, A1, A2, A0, Amax, B1, B2, B0, Bmax, false);
    int r = taken_from_a != 0 ? r1 : taken_from_b != 0 ? r2 : (r1 + r2) / 2;
    return std::clamp(r, 0, F);
}

namespace {

// What the class tests read of two armies a and b, seen from a.
struct race_view {
    int a, b;
    int eA, eB;       // eyes, one more when an eye survives a break
    int pA, pB;       // EYE when the owner's best move makes an eye, else 0
    int runA, runB;   // running value with the links' running value
    bool low_runA, low_runB;
    int rvA, rvB;     // running value alone
    int minA, maxA, secA, countA;
    int minB, maxB, secB, countB;
    bool strongA, strongB;
    // Set by add_pair, which the tests that read them call first.
    bool pair_known;
    int shared;       // a's liberties that are b's or next to one of b's own
    bool two_libs;    // every string of a has two liberties
    bool first_ok;    // a's first string is neither captured nor threatened
    int approach;     // the approach moves summed by add_approaches
};

// The liberties of a that are b's or next to one of b's own, and whether every string
// of a has two liberties.
void pair_figures_afresh(int a, int b, int& shared, bool& two_libs)
{
    army_lib_set libs_b(b);
    shared = 0;
    for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        bool counts = libs_b.has(p);
        for (uint16_t q = point_empty_list[p]; q != EOL && !counts; q = list_next[q])
            counts = libs_b.has(list_value[q]) && !is_army_lib(a, list_value[q]);
        shared += counts;
    }
    two_libs = true;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
        two_libs &= string_libcount[list_value[k]] == 2;
}

// pair_figures_afresh, from race_pair_memo inside a scope when it holds the pair for
// this state; otherwise worked out, and kept inside a scope.
void pair_figures(int a, int b, int& shared, bool& two_libs)
{
    bool keep = race_memo_depth > 0 && race_memo_on && board_changing == 0;
    race_pair_entry& slot = race_pair_memo[race_pair_hash(a, b)];
    if (keep && slot.a == a && slot.b == b && slot.state.holds(race_memo_serial)) {
#ifdef VELM_RACE_MEMO_VERIFY
        race_verify_state expect = race_verify_state::now();
        pair_figures_afresh(a, b, shared, two_libs);
        race_verify().pairs++;
        race_verify().check(shared == slot.shared && two_libs == slot.two_libs, expect, "pair figures");
#else
        shared = slot.shared;
        two_libs = slot.two_libs;
#endif
        race_pair_hits++;
        return;
    }
    pair_figures_afresh(a, b, shared, two_libs);
    if (keep) {
        slot.state = race_state::now(race_memo_serial);
        slot.a = static_cast<int16_t>(a);
        slot.b = static_cast<int16_t>(b);
        slot.shared = static_cast<int16_t>(shared);
        slot.two_libs = two_libs;
    }
}

race_view view_of(int a, int b)
{
    race_view v{};
    v.a = a;
    v.b = b;
    v.eA = army_eye_total[a] + (army_make_after_break[a] > 7 ? EYE : 0);
    v.eB = army_eye_total[b] + (army_make_after_break[b] > 7 ? EYE : 0);
    v.pA = army_best_make[a] > 7 ? EYE : 0;
    v.pB = army_best_make[b] > 7 ? EYE : 0;
    v.rvA = army_run_value[a];
    v.rvB = army_run_value[b];
    v.runA = army_link_run[a] + v.rvA;
    v.runB = army_link_run[b] + v.rvB;
    v.low_runA = v.runA < 2;
    v.low_runB = v.runB < 2;
    race_counts ca = count_of(a, b);
    race_counts cb = count_of(b, a);
    v.minA = ca.min, v.maxA = ca.max, v.secA = ca.second, v.countA = ca.enclosed;
    v.minB = cb.min, v.maxB = cb.max, v.secB = cb.second, v.countB = cb.enclosed;
    // The masks take off the RACE_NEVER an unfillable liberty adds.
    v.strongA = !(v.runA < 8 && (v.minA & 127) < 20 && (v.secA & 127) < 25 && v.eA < 16);
    v.strongB = v.runB > 7 || (v.minB & 127) > 19 || (v.secB & 127) > 24 || v.eB > 15;
    return v;
}

// The figures of v that read the two armies' liberties together, and a's first string.
void add_pair(race_view& v)
{
    if (v.pair_known)
        return;
    v.pair_known = true;
    pair_figures(v.a, v.b, v.shared, v.two_libs);
    int f = army_first_string(v.a);
    v.first_ok = !conn_eval::captured(f) && !conn_eval::threatened(f);
}

// Adds to v.approach the approach moves b needs at each shared liberty of a without
// empty neighbours.
void add_approaches(race_view& v)
{
    int cb = army_color(v.b);
    for (uint16_t k = army_libs[v.a]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (point_empty_nbrs[p] == 0 && is_army_lib(v.b, p))
            v.approach += semeai_approach_moves(v.a, p, cb, NOSTRING, NOSTRING);
    }
}

// a without an eye against b with one.
int classify_no_eye_against_eye(const race_view& v)
{
    int x = v.minA - v.shared, y = v.secA - v.shared;
    if (v.countB == 0 && v.maxB < x && v.maxB < (x - v.maxB) / 2 + 10 && v.minB + 1 < x && v.low_runB)
        return RACE_WON;
    if (v.minB < x && v.secB < y && v.maxB < v.maxA - v.shared)
        return RACE_AHEAD;
    if (v.secB + 5 < y && v.maxB < 11)
        return RACE_AHEAD;
    if (v.rvA > 3 && v.rvB == 0 && v.maxB < 11 && v.secB < y)
        return RACE_AHEAD;
    if (v.secB + 5 < y && v.maxB + 5 < v.maxA - v.shared)
        return RACE_AHEAD;
    if (v.low_runB && v.shared > 0 && army_best_make[v.a] > 7 && v.minB <= v.shared + v.minA)
        return RACE_TEMPO;
    if (v.countA == 0) {
        int bound = (v.shared - v.maxA + v.minB) / 2 + 10;
        int make = army_best_make[v.a];
        if (v.maxA - v.shared < v.minB && v.maxA < bound && x + 1 < v.minB && v.low_runA && make < 8)
            return RACE_LOST;
        if (v.maxA < v.minB && v.maxA < bound && v.minA + 1 < v.minB && v.low_runA && make >= 8 && make < 16)
            return RACE_LOST;
    }
    if (x < v.minB && y < v.secB && v.maxA - v.shared < v.maxB)
        return RACE_BEHIND;
    if (y + 5 < v.secB && v.maxA < 11)
        return RACE_BEHIND;
    if (v.rvB > 3 && v.rvA == 0 && v.maxA < 11 && y < v.secB)
        return RACE_BEHIND;
    if (v.secB <= y + 5)
        return RACE_EVEN;
    return v.maxB <= v.maxA - v.shared + 5 ? RACE_EVEN : RACE_BEHIND;
}

// a with an eye against b without one.
int classify_eye_against_no_eye(const race_view& v)
{
    int z = v.minB - v.shared, w = v.secB - v.shared;
    if (v.countB == 0 && v.maxB - v.shared < v.minA && v.maxB < (v.shared - v.maxB + v.minA) / 2 + 10 &&
        z + 1 < v.minA) {
        if (v.low_runB)
            return army_best_make[v.b] < 8 || v.shared + v.maxB < v.minA ? RACE_WON : RACE_SHARED;
    } else if (v.low_runB && v.maxB < v.shared + v.minA && v.shared > 0) {
        return RACE_SHARED;
    }
    if (z < v.minA && w < v.secA && v.maxB - v.shared < v.maxA)
        return RACE_AHEAD;
    if (v.countA == 0 && v.maxA < z && v.maxA < (z - v.maxA) / 2 + 10 && v.minA + 1 < z && v.low_runA)
        return RACE_LOST;
    if (v.minA < z && v.secA < w && v.maxA < v.maxB - v.shared)
        return RACE_BEHIND;
    if (w + 5 < v.secA && v.maxB < 11)
        return RACE_AHEAD;
    if (v.secA + 5 < w && v.maxA < 11)
        return RACE_BEHIND;
    if (v.rvA > 3 && v.rvB == 0 && v.maxB < 11 && w < v.secA)
        return RACE_AHEAD;
    if (v.rvB > 3 && v.rvA == 0 && v.maxA < 11 && v.secA - v.shared < v.secB)
        return RACE_BEHIND;
    if (w + 5 < v.secA && v.maxB - v.shared + 5 < v.maxA)
        return RACE_AHEAD;
    if (w <= v.secA + 5)
        return RACE_EVEN;
    return v.maxB - v.shared <= v.maxA + 5 ? RACE_EVEN : RACE_BEHIND;
}

// Both with an eye or both without, sharing liberties.
int classify_shared(const race_view& v)
{
    if (v.countB == 0 && v.shared + v.maxB < v.minA && v.maxB < 10 && v.shared + 1 + v.minB < v.minA &&
        v.low_runB && v.pB == 0)
        return RACE_WON;
    if (v.countA == 0 && v.shared + v.maxA < v.minB && v.maxA < 10 && v.shared + 1 + v.minA < v.minB &&
        v.low_runA && v.pA == 0)
        return RACE_LOST;
    bool la2 = army_libcount[v.a] == 2 && v.shared == 2 && v.first_ok;
    if (v.low_runB) {
        int s = v.shared + v.minA;
        if (v.eA < EYE ? v.maxB <= s - 2 && v.shared > 1 && army_best_make[v.b] < 8 : v.maxB <= s - 1)
            return RACE_SHARED;
        if (la2 && v.maxB < v.maxA + 2)
            return RACE_SHARED;
        if (v.eA < EYE ? v.minB - 1 == s - 2 && v.shared > 1 : v.minB - 1 == s - 1)
            return RACE_TEMPO;
    }
    if (v.minB < v.minA && v.secB < v.secA && v.shared + v.maxB <= v.maxA && v.low_runB)
        return RACE_AHEAD;
    if (v.minA < v.minB && v.secA < v.secB && v.shared + v.maxA <= v.maxB && v.low_runA)
        return RACE_BEHIND;
    if (v.secB + 5 < v.secA && v.maxB < 11)
        return RACE_AHEAD;
    if (v.secA + 5 < v.secB && v.maxA < 11)
        return RACE_BEHIND;
    if (v.rvA > 3 && v.rvB == 0 && v.maxB < 11 && v.secB < v.secA)
        return RACE_AHEAD;
    if (v.rvB > 3 && v.rvA == 0 && v.maxA < 11 && v.secA < v.secB)
        return RACE_BEHIND;
    if (v.secB + 5 < v.secA && v.maxB + 5 < v.maxA)
        return RACE_AHEAD;
    if (v.secA + 5 < v.secB && v.maxA + 5 < v.maxB)
        return RACE_BEHIND;
    if (!v.low_runB)
        return RACE_EVEN;
    if (army_libcount[v.b] == 2 && v.maxB == v.shared + v.maxA)
        return RACE_TEMPO;
    return la2 && v.maxB == v.maxA + 2 ? RACE_TEMPO : RACE_EVEN;
}

// No shared liberty, or one without an eye on either side.
int classify_apart(const race_view& v)
{
    if (v.countB == 0 && v.maxB < v.minA && v.maxB < (v.minA - v.maxB) / 2 + 10) {
        if (v.minB < v.minA) {
            if (v.low_runB && v.pB == 0)
                return RACE_WON;
            if (v.maxB < v.maxA && v.low_runB)
                return RACE_AHEAD;
        }
    } else if (v.minB < v.minA && v.maxB < v.maxA && v.low_runB) {
        return RACE_AHEAD;
    }
    if (v.countA == 0 && v.maxA < v.minB && v.maxA < (v.minB - v.maxA) / 2 + 10 && v.minA + 1 < v.minB &&
        v.low_runA && v.pA == 0)
        return RACE_LOST;
    if (v.minA < v.minB && v.maxA < v.maxB && v.low_runA)
        return RACE_BEHIND;
    if (v.secB + 5 < v.secA && v.secB < 11)
        return RACE_AHEAD;
    if (v.secA + 5 < v.secB && v.secA < 11)
        return RACE_BEHIND;
    if (v.secB + 5 < v.secA && v.maxB + 5 < v.maxA)
        return RACE_AHEAD;
    if (v.secA + 5 < v.secB && v.maxA + 5 < v.maxB)
        return RACE_BEHIND;
    if (v.rvA > 3 && v.runB == 0 && v.secB < v.secA)
        return RACE_AHEAD;
    if (v.rvB < 4 || v.runA != 0)
        return RACE_EVEN;
    return v.secB <= v.secA ? RACE_EVEN : RACE_BEHIND;
}

} // namespace

int semeai_classify(int a, int b)
{
    if (a == NOARMY || b == NOARMY || army_strings[a] == EOL || army_strings[b] == EOL)
        return RACE_NONE;
    race_view v = view_of(a, b);
    bool eyeA = v.eA >= EYE, eyeB = v.eB >= EYE;

    // 1. An unfillable liberty wins once a liberty is shared.
    if (v.minA > 127) {
        add_pair(v);
        if (v.shared > 0)
            return RACE_SHARED;
    }

    // 2. b cannot fill one of its own liberties, cannot run and is not strong.
    if (v.minB > 127 && v.low_runB && !v.strongB) {
        add_pair(v);
        if ((!eyeA && !eyeB && v.shared > 1) || (eyeA && eyeB && v.shared > 0)) {
            add_approaches(v);
            int d = (v.maxB & 127) - v.approach;
            if (!eyeA && d <= v.shared - 2 + v.minA && v.shared > 1 && army_best_make[b] < 8)
                return RACE_SHARED;
            if (eyeA && d <= v.shared - 1 + v.minA && v.shared > 0)
                return RACE_SHARED;
            if (v.two_libs && v.shared == 2 && d < v.maxA + 2 && v.first_ok)
                return RACE_SHARED;
        }
        bool a_threatened = conn_eval::threatened(army_first_string(a));
        bool reserve = army_extra_eyes[a] >= 8;
        if ((eyeA && eyeB && v.shared >= 1) || (!eyeA && !eyeB && v.shared >= 2) ||
            (!eyeA && (eyeB || v.shared < 2) && a_threatened && reserve && eyeB && v.shared >= 1)) {
            add_approaches(v);
            int d2 = (v.minB & 127) - v.approach;
            if (!eyeA && d2 <= v.shared - 1 + v.minA && v.shared > 1 && army_best_make[b] < 8)
                return RACE_EVEN;
            if ((eyeA || (a_threatened && army_extra_eyes[a] > 7)) && d2 <= v.shared + v.minA && v.shared > 0)
                return RACE_EVEN;
            if (army_libcount[a] == 2 && v.shared == 2 && d2 == v.maxA + 2 && v.first_ok)
                return RACE_EVEN;
        }
    }

    // 3. Strength against strength.
    if (!v.strongA && v.strongB && v.secA < v.secB && v.secB > 19)
        return RACE_LOST;
    if (v.strongA && v.strongB)
        return RACE_NONE;

    // 4. b can run.
    if (v.runB > 7)
        return v.maxA > 9 ? RACE_BEHIND : v.maxA < v.minB ? RACE_LOST : RACE_BEHIND;

    // 5. One side strong.
    if (v.strongB && v.maxA < 10)
        return RACE_LOST;
    if (v.strongA && v.maxB < 10)
        return RACE_WON;
    if (v.strongB)
        return RACE_BEHIND;
    if (v.strongA)
        return RACE_AHEAD;

    // 6. and 7. One eye against none.
    add_pair(v);
    if (!eyeA && eyeB)
        return classify_no_eye_against_eye(v);
    if (eyeA && !eyeB)
        return classify_eye_against_no_eye(v);

    // 8. Both or neither with an eye, with liberties shared.
    if (v.shared > 0 && !(v.shared == 1 && !eyeA))
        return classify_shared(v);

    // 9. Everything else.
    return classify_apart(v);
}
