// Kill and make-life move lists: the attacker's and the owner's candidate moves against
// and for one weak army, each with its chance, the union of the make-life lists over
// several armies, and the leaf category that judges an army without reading.
//
// Design: no move here is read. Each chance comes from the army's life potential in
// eighths of an eye as the evaluation left it: the margin by which the army would
// still be short of two eyes without (or with) the move indexes v_by_margin, and a
// move's place in the list of its source adds a step to its v. Every table index is
// kept within its table, since the gains can be negative and the running values large.
// A list can hold one point several times until its final fold.
#include <algorithm>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "tactics/tactics.h"

namespace {

// Eighths of an eye that running is worth, by the running value 0..LD_RUN_VALUE_MAX.
constexpr int LD_RUN_VALUE_MAX = 24;
constexpr std::array<int8_t, LD_RUN_VALUE_MAX + 1> ld_run_eye_value = {
    0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15, 15, 16, 18, 20, 22, 24, 26, 28, 30, 32};
// The last running category, and the v every vital point of a lone eye gets.
constexpr int LAST_RUN_CATEGORY = ARMY_RUN_LISTS - 1;
constexpr int VITAL_POINT_V = 47;
constexpr int LAST_ALIVE_CLASS = 7;

int run_eye(int run)
{
    return ld_run_eye_value[std::clamp(run, 0, LD_RUN_VALUE_MAX)];
}

bool on_board(int p)
{
    return p >= 0 && p < num_points;
}

// A candidate the lists can hold: a board point or a pass.
bool candidate_point(int p)
{
    return on_board(p) || p == PASS;
}

bool running_kind(int kind)
{
    return kind == SOURCE_RUN_POINT || kind == SOURCE_RUN_SPACE;
}

// The army's first running category with points; the last one when all are empty.
int first_run_category(int a)
{
    for (int c = 0; c < ARMY_RUN_LISTS; c++)
        if (army_run_lists[a][c] != EOL)
            return c;
    return LAST_RUN_CATEGORY;
}

// The army's life potential: running from category k, extra and spare eyes, its best
// two make moves and its eyes.
int life_potential(int a, int k)
{
    int run = std::min(LD_RUN_VALUE_MAX, run_value_by_category[k] + army_link_run[a] + army_run_value[a]);
    return run_eye(run) + army_extra_eyes[a] / 2 + army_spare_sources[a] / 2 + army_make_after_break[a] +
           army_best_make[a] + army_eye_total[a];
}

// The caps of an attacker's move against something worth e: at most 50 - e / 4, never
// 50, and never 49 when e is positive.
int capped_kill_v(int v, int e)
{
    v = std::min(v, PCT_V_NONE - e / 4);
    if (v >= PCT_V_NONE)
        v = PCT_V_NONE - 1;
    if (v == PCT_V_NONE - 1 && e > 0)
        v = PCT_V_NONE - 2;
    return std::max(v, 0);
}

// A move against or for a weak enemy army counts for less: at the ko point a third of
// its chance, elsewhere half.
int softened(int v, int p)
{
    return p == ko_point ? PCT_V_NONE - (PCT_V_NONE - v) / 3 : PCT_V_NONE - (PCT_V_NONE - v) / 2;
}

// The smallest v of point p in the list (entries ascend, so the first found); -1 when
// the list does not hold p.
int v_of_point(cell_list l, int p)
{
    for (uint16_t c = l; c != EOL; c = list_next[c])
        if (pct_point(list_value[c]) == p)
            return pct_v(list_value[c]);
    return -1;
}

void remove_point(cell_list& l, int p)
{
    list_remove_masked(static_cast<uint16_t>(p), l, PCT_POINT_BITS);
}

void insert(cell_list& l, int p, int v)
{
    if (candidate_point(p))
        list_insert_sorted(pct_make(p, v), l);
}

// Enters p with v unless the list already holds p as likely: then every entry of p
// gives way to the new one. 1 when p was entered.
int enter_if_better(cell_list& l, int p, int v)
{
    if (!candidate_point(p))
        return 0;
    int old = v_of_point(l, p);
    if (old != -1 && v >= old)
        return 0;
    if (old != -1)
        remove_point(l, p);
    insert(l, p, v);
    return 1;
}

// The value of a life source as the kill list counts it: a running source by its sure
// amount, two entries above it in eye_value_by_min; -1 for a running source that offers
// nothing (a run point of amount 0; a run space of amount 0 when skip_space is set).
int kill_source_value(const life_source& r, bool skip_space)
{
    if (running_kind(r.kind)) {
        if (r.lo == 0)
            return r.kind == SOURCE_RUN_SPACE && !skip_space ? 0 : -1;
        return eye_value_by_count(r.lo + 2);
    }
    return (r.lo + r.hi) / 2;
}

// The attacker's moves against the army's life sources (steps 3 and 4 of the kill list).
void add_source_breaks(int a, int total, cell_list& l, int& best)
{
    best = -1;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c])
        best = std::max(best, kill_source_value(life_sources[list_value[c]], true));
    if (best == -1)
        return;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        int id = list_value[c];
        const life_source& r = life_sources[id];
        int e = kill_source_value(r, false);
        if (e < 0)
            continue;
        bool used = e == best || (e >= best - 12 && best <= 20) || army_eye_total[a] + e >= 16 || e >= 8;
        if (!used)
            continue;
        cell_list moves = source_break_moves(static_cast<uint16_t>(a), id);
        int step = 0;
        for (uint16_t m = moves; m != EOL; m = list_next[m]) {
            int p = list_value[m];
            int v = source_kill_v(total, e, step);
            if (r.kind == SOURCE_WEAK_NEIGHBOUR)
                v = softened(v, p);
            if (enter_if_better(l, p, v))
                step += 3;
        }
        list_free(moves);
    }
}

// The attacker's two break points, the second first.
void add_break_points(int a, int total, cell_list& l)
{
    int g = army_second_break_point[a];
    if (on_board(g)) {
        int e = army_second_make[a];
        int v = capped_kill_v(v_by_margin_at(total - e) + 1, e);
        int old = v_of_point(l, g);
        if (old == -1 || old > v) {
            remove_point(l, g);
            insert(l, g, v);
        }
    }
    int f = army_best_break_point[a];
    if (on_board(f)) {
        int e = army_best_make[a];
        remove_point(l, f);
        insert(l, f, capped_kill_v(v_by_margin_at(total - e), e));
    }
}

// The points that block the army's running, category by category from k.
void add_run_blocks(int a, int total, int k, int best, cell_list& l)
{
    for (int c = k; c < ARMY_RUN_LISTS; c++) {
        for (uint16_t q = army_run_lists[a][c]; q != EOL; q = list_next[q]) {
            cell_list shape = liberty_shape_points(a, list_value[q]);
            int step = 0;
            for (uint16_t m = shape; m != EOL; m = list_next[m], step += 2)
                if (on_board(list_value[m]))
                    insert(l, list_value[m], run_block_v(a, total, c, step, list_value[m]));
            list_free(shape);
        }
        if (best > 7 && c > k)
            break;
    }
}

// The vital points of the army's one real eye when it cannot run and counts two eyes
// or more: each entry as stored (its EYE_DEFEND bit kept above the v) with v 47.
void add_lone_eye_vitals(int a, cell_list& l)
{
    if (army_run_value[a] != 0 || army_eye_sum[a] < 2 * EYE)
        return;
    int found = 0;
    int eye = 0;
    for (uint16_t c = army_eyes[a]; c != EOL; c = list_next[c]) {
        int e = list_value[c];
        if (e > 0 && e < MAX_EYES && eye_max[e] >= EYE) {
            found++;
            eye = e;
        }
    }
    if (found != 1)
        return;
    for (uint16_t c = eye_vital_points[eye]; c != EOL; c = list_next[c])
        if (on_board(list_value[c] & EYE_POINT_BITS))
            list_insert_sorted(static_cast<uint16_t>(list_value[c] | VITAL_POINT_V << PCT_V_SHIFT), l);
}

// Eighths of a source for the make-life list: e its value, x what it adds at best, and
// the larger figure the source test compares with.
struct make_value {
    int e;
    int x;
    int top;
};

make_value make_source_value(const life_source& r)
{
    if (running_kind(r.kind)) {
        int e = eye_value_by_count(r.lo);
        return {e, e, e};
    }
    return {(r.lo + r.hi) / 2, r.hi, r.lo};
}

// The owner's value of a move that brings t eighths for sure and u at best, step-th
// in its list.
int make_v(int t, int u, int step)
{
    int r = std::clamp((v_by_margin_at(u) + v_by_margin_at(t)) / 2 - step, 0, PCT_V_NONE);
    return PCT_V_NONE - r;
}

// The army's potential with a gain of g: base + g, less 4 for no gain, within the table.
int with_gain(int base, int g)
{
    int t = base + g;
    if (g == 0 && t > 4)
        t -= 4;
    return std::clamp(t, 0, V_MARGIN_MAX);
}

// The owner's moves that make the army's life sources good (step 1 of make_life_moves).
void add_source_makes(int a, int base, cell_list& l, int& best)
{
    best = -1;
    int top = -1;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        make_value m = make_source_value(life_sources[list_value[c]]);
        best = std::max(best, m.e);
        top = std::max(top, m.top);
    }
    if (best == -1)
        return;
    int counted = army_eye_sum[a];
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        int id = list_value[c];
        const life_source& r = life_sources[id];
        make_value m = make_source_value(r);
        int e = m.e;
        bool used = e >= best || e >= top - 8 || counted + e > 7 || e > 7 || (counted + best < 24 && e > 3);
        if (!used)
            continue;
        cell_list moves = EOL;
        bool capture = r.kind == SOURCE_LOST_NEIGHBOUR || r.kind == SOURCE_WEAK_NEIGHBOUR;
        if (play_level >= 3 && capture) {
            if (is_army(r.target))
                army_capture_moves(r.target, moves, 2 * capture_tests_by_level[play_level]);
        } else {
            moves = source_make_moves(static_cast<uint16_t>(a), id);
        }
        int t = base + e;
        if (e == 0 && t > 4)
            t -= 4;
        int u = std::min(t - e + m.x, V_MARGIN_MAX);
        t = std::min(t, V_MARGIN_MAX);
        int step = 0;
        for (uint16_t mv = moves; mv != EOL; mv = list_next[mv], step += 3) {
            int p = list_value[mv];
            int v = make_v(t, u, step);
            if (r.kind == SOURCE_WEAK_NEIGHBOUR)
                v = softened(v, p);
            insert(l, p, v);
        }
        list_free(moves);
    }
}

// Open points: an empty point with four empty neighbours beside a liberty of the army
// that touches exactly two stones of its colour and none of the other.
void add_open_points(int a, cell_list& l)
{
    int color = army_color(a);
    if (color == EMPTY)
        return;
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        int lib = list_value[c];
        if (!on_board(lib) || point_color_nbrs[2 * lib + color] != 2 || point_color_nbrs[2 * lib + 1 - color] != 0)
            continue;
        for (uint16_t n = point_empty_list[lib]; n != EOL; n = list_next[n])
            if (on_board(list_value[n]) && point_empty_nbrs[list_value[n]] == 4)
                insert(l, list_value[n], 30);
    }
}

// The owner's make points: the one that survives a break, the second and the best.
void add_make_points(int a, int base, cell_list& l)
{
    struct make_point {
        int point;
        int gain;
        int adjust;
    };
    const make_point points[] = {{army_make_after_break_point[a], army_make_after_break[a], -1},
                                 {army_second_make_point[a], army_second_make[a], 0},
                                 {army_best_make_point[a], army_best_make[a], 1}};
    for (const make_point& m : points) {
        if (!on_board(m.point))
            continue;
        remove_point(l, m.point);
        int r = std::clamp(v_by_margin_at(with_gain(base, m.gain)) + m.adjust, 0, PCT_V_NONE);
        insert(l, m.point, PCT_V_NONE - r);
    }
}

// The owner's running moves into the open space beyond each running liberty.
void add_run_moves(int a, int k, cell_list& l)
{
    for (int c = k; c < ARMY_RUN_LISTS; c++)
        for (uint16_t q = army_run_lists[a][c]; q != EOL; q = list_next[q]) {
            cell_list open = open_space_points(a, list_value[q], c);
            int step = 0;
            for (uint16_t m = open; m != EOL; m = list_next[m], step += 2)
                if (on_board(list_value[m]))
                    insert(l, list_value[m], run_life_chance(a, c, step));
            list_free(open);
        }
}

// The moves of the race against the army's weak neighbours, each scaled by what the
// capture gives the army (step 1 of live_moves).
cell_list fight_life_moves(int s, int a)
{
    cell_list out = EOL;
    cell_list targets = weak_neighbour_armies(a);
    int w = PCT_V_NONE;
    while (targets != EOL && w > 0) {
        int t = pick_target_string(targets, a);
        if (t < 0 || t >= MAX_STRINGS || !list_remove(static_cast<uint16_t>(t), targets))
            break;
        cell_list fight = fight_moves(s, t);
        int best = 0;
        int g = capture_eye_value(string_army[t], a, &best);
        if (best < 2 * EYE)
            w = PCT_V_NONE - capture_life_factor(a, g, best, 0);
        for (uint16_t c = fight; c != EOL; c = list_next[c]) {
            int v = std::min(pct_v(list_value[c]), PCT_V_NONE);
            insert(out, pct_point(list_value[c]), PCT_V_NONE - (PCT_V_NONE - v) * w / PCT_V_NONE);
        }
        list_free(fight);
    }
    movelist_combine(out);
    cell_list own = make_life_moves(s);
    list_merge(own, out);
    list_free(own);
    list_free(targets);
    if (out != EOL)
        movelist_merge_min(out);
    return out;
}

bool valid_string(int s)
{
    return s >= 0 && s < MAX_STRINGS && is_army(string_army[s]);
}

} // namespace

int v_by_margin_at(int margin)
{
    return v_by_margin[std::clamp(margin, 0, V_MARGIN_MAX)];
}

int source_kill_v(int total, int e, int step)
{
    return capped_kill_v(step + v_by_margin_at(total - e), e);
}

int run_block_v(int a, int total, int k, int step, int q)
{
    int m = std::clamp(total - run_eye(run_value_by_category[std::clamp(k, 0, LAST_RUN_CATEGORY)]), 0, V_MARGIN_MAX);
    int v = step + v_by_margin[m];
    int color = army_color(a);
    if (m < 16 && on_board(q) && color != EMPTY)
        v += (influence[2 * q + 1 - color] - 200) / 15;
    return std::clamp(v, 0, PCT_V_NONE - 1);
}

int run_life_chance(int a, int k, int step)
{
    int w = run_value_by_category[std::clamp(k, 0, LAST_RUN_CATEGORY)];
    int m = run_eye(std::min(LD_RUN_VALUE_MAX, army_run_value[a] + w)) + army_eye_total[a] +
            std::min(w, static_cast<int>(army_best_make[a]));
    int r = std::max(0, v_by_margin_at(m) - step);
    return PCT_V_NONE - r;
}

int capture_life_factor(int a, int g, int d, int step)
{
    int t = run_eye(std::min(LD_RUN_VALUE_MAX, static_cast<int>(army_run_value[a]))) + army_eye_total[a] + g;
    if (g == 0 && t > 4)
        t -= 4;
    int u = std::min(t - g + d, V_MARGIN_MAX);
    t = std::min(t, V_MARGIN_MAX);
    int r = (v_by_margin_at(u) + v_by_margin_at(t)) / 2 - step;
    if (r < 0)
        return PCT_V_NONE;
    return PCT_V_NONE - std::min(r, PCT_V_NONE);
}

cell_list kill_moves(int s)
{
    if (!valid_string(s))
        return EOL;
    int a = string_army[s];
    int cls = string_aliveness[s];
    cell_list race = killsem_moves(s);
    if (is_fight_class[cls])
        return race;
    if (cls > LAST_ALIVE_CLASS && army_run_value[a] <= 2 && army_best_make[a] <= 4 && army_eye_total[a] <= EYE)
        return race;
    int k = first_run_category(a);
    int total = life_potential(a, k);
    cell_list l = EOL;
    int best = -1;
    add_source_breaks(a, total, l, best);
    add_break_points(a, total, l);
    if (army_run_value[a] < 9 && total < 24)
        insert(l, PASS, std::clamp(v_by_margin_at(total) + 10, 0, PCT_V_NONE - 1));
    add_run_blocks(a, total, k, best, l);
    if (string_threat[s] != 0) {
        cell_list tactical = tactical_move_list(static_cast<uint16_t>(s));
        list_merge(tactical, l);
        list_free(tactical);
    }
    add_lone_eye_vitals(a, l);
    movelist_combine(l);
    if (cls >= 12)
        for (uint16_t c = race; c != EOL; c = list_next[c]) {
            int p = pct_point(list_value[c]);
            if (candidate_point(p) && v_of_point(l, p) == -1)
                list_insert_sorted(list_value[c], l);
        }
    list_free(race);
    return l;
}

cell_list make_life_moves(int s)
{
    if (!valid_string(s))
        return EOL;
    int a = string_army[s];
    int k = first_run_category(a);
    int base = run_eye(std::min(LD_RUN_VALUE_MAX, static_cast<int>(army_run_value[a]))) + army_eye_total[a];
    cell_list l = EOL;
    int best = -1;
    add_source_makes(a, base, l, best);
    if (army_life_sources[a] == EOL || best <= 7)
        add_open_points(a, l);
    add_make_points(a, base, l);
    add_run_moves(a, k, l);
    int first = army_first_string(a);
    if (first != NOSTRING && string_threat[first] != 0 && on_board(string_save_point[first]))
        insert(l, string_save_point[first], string_threat[first] == 2 ? 40 : 45);
    movelist_combine(l);
    return l;
}

cell_list live_moves(int s)
{
    if (!valid_string(s))
        return EOL;
    int a = string_army[s];
    int cls = string_aliveness[s];
    cell_list l = cls >= 9 && cls <= 18 ? fight_life_moves(s, a) : make_life_moves(s);
    if (string_threat[s] != 0) {
        int v = PCT_V_NONE - v_by_margin_at(army_eye_sum[a]);
        cell_list defence = tac_defence_list(static_cast<uint16_t>(s));
        for (uint16_t c = defence; c != EOL; c = list_next[c]) {
            int p = list_value[c];
            if (on_board(p) && v_of_point(l, p) == -1)
                insert(l, p, v);
        }
        list_free(defence);
    }
    movelist_combine(l);
    return l;
}

cell_list live_moves_union(cell_list strings)
{
    cell_list armies = EOL;
    for (uint16_t c = strings; c != EOL; c = list_next[c]) {
        int s = list_value[c];
        if (s < 0 || s >= MAX_STRINGS)
            continue;
        int a = NOARMY;
        if (string_active[s]) {
            a = string_army[s];
        } else {
            int now = ld_string_now(static_cast<uint16_t>(s));
            if (now != NOSTRING && string_active[now] && string_color[now] == string_color[s])
                a = string_army[now];
        }
        if (is_army(a))
            list_insert_sorted(static_cast<uint16_t>(a), armies);
    }
    cell_list out = EOL;
    for (uint16_t c = armies; c != EOL; c = list_next[c]) {
        int first = army_first_string(list_value[c]);
        if (first == NOSTRING)
            continue;
        cell_list moves = live_moves(first);
        list_merge(moves, out);
        list_free(moves);
    }
    list_free(armies);
    if (out != EOL)
        movelist_merge_min(out);
    return out;
}

cell_list kill_moves_above(int s, int threshold)
{
    cell_list kills = kill_moves(s);
    cell_list out = EOL;
    for (uint16_t c = kills; c != EOL; c = list_next[c]) {
        if (pct_chance(list_value[c]) < threshold)
            break;
        list_push_front(static_cast<uint16_t>(list_value[c] & PCT_POINT_BITS), out);
    }
    list_free(kills);
    return list_reverse(out);
}

int ld_leaf_kind(int s)
{
    if (s < 0 || s >= MAX_STRINGS || !string_active[s] || !is_army(string_army[s]))
        return 2;
    int a = string_army[s];
    int cls = string_aliveness[s];
    bool safe = string_threat[s] == 0;
    if ((cls == 2 || cls == 3) && army_run_value[a] <= 7 && play_level >= 3)
        return 5;
    if (cls <= LAST_ALIVE_CLASS)
        return 0;
    if (cls == 9 || army_run_value[a] >= 10)
        return 5;
    if (safe && army_eye_total[a] + army_run_value[a] > 15)
        return 0;
    if (cls == 10)
        return 8;
    if (cls > 18)
        return 2;
    if (cls == 18 && (army_make_after_break[a] + army_eye_total[a] < 9 ||
                      (army_eye_total[a] < 9 && army_best_make[a] < 5 && string_mean_life[s] < -44)))
        return 2;
    if (cls < 15 && safe && (cls != 12 || army_eye_pot[a] > 15))
        return 3;
    return 7;
}

cell_list army_live_points(int a)
{
    cell_list moves = live_moves(army_first_string(a));
    for (uint16_t c = moves; c != EOL; c = list_next[c])
        list_value[c] &= PCT_POINT_BITS;
    moves = list_remove_duplicates(moves);
    list_remove(static_cast<uint16_t>(ko_point), moves);
    return moves;
}

cell_list army_kill_points(int a)
{
    cell_list points = kill_moves_above(army_first_string(a), 0);
    points = list_remove_duplicates(points);
    list_remove(static_cast<uint16_t>(ko_point), points);
    return points;
}
