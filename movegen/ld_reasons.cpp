// Reading and race results as move reasons: the first moves of a cached save or kill
// tree, valued by what the reading found for each, and the race moves of a weak army
// against its weak neighbours.
//
// The first moves of a tree are walked several times in a fixed order, surest results
// first. Each walk sees the flags the walks before it set, so a sure first move found
// early lowers what the doubtful moves are given later, and turns the failing ones into
// warnings.
#include <algorithm>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "movegen/reasons.h"


namespace {

// What the reasons of one tree are weighed by, all read from the key string's army.
struct tree_values {
    int own;    // what the reader's aim is worth: saving for a save tree, killing for a kill tree
    int other;  // what the other aim is worth
    int nbr;    // what the army's fate means for its enemy neighbours
    int target; // the army's anchor point, the target of every reason
};

bool is_string(int s)
{
    return s >= 0 && s < NOSTRING;
}

tree_values values_of(int k, bool save)
{
    int a = string_army[k];
    tree_values v;
    v.own = save ? string_save_value[k] : string_kill_value[k];
    v.other = save ? string_kill_value[k] : string_save_value[k];
    v.nbr = army_neighbour_value(a);
    v.target = army_anchor(a);
    return v;
}

// Calls visit(child, point) for each first move of the tree under root that plays a
// board point.
template <class Visit>
void for_each_first_move(uint16_t root, Visit visit)
{
    for (uint16_t c = ld_nodes[root].child; c != NONODE; c = ld_nodes[c].next)
        if (ld_nodes[c].move < num_points)
            visit(c, static_cast<int16_t>(ld_nodes[c].move));
}

bool evaluated(uint16_t node)
{
    return ld_nodes[node].evaluated != 0;
}

// The largest string of army a, the first of equal size; NOSTRING when it has none.
int largest_string(int a)
{
    int best = NOSTRING;
    for (cell_list c = army_strings[a]; c != EOL; c = list_next[c]) {
        int s = list_value[c];
        if (best == NOSTRING || string_size[s] > string_size[best])
            best = s;
    }
    return best;
}

} // namespace

int save_reasons_for_army(int s)
{
    if (!is_string(s))
        return 0;
    int k = ld_key_of(static_cast<uint16_t>(s));
    if (k == NOSTRING)
        return 0;
    uint16_t root = NONODE;
    if (!life_cache_lookup(static_cast<uint16_t>(k), LD_SAVE, string_color[k], root))
        return 0;
    return save_result_reasons(k, root);
}

int save_result_reasons(int k, uint16_t root)
{
    if (!is_string(k) || root == NONODE)
        return 0;
    const tree_values v = values_of(k, true);
    const int own = v.own;
    const int other = v.other;
    const int nbr = v.nbr;
    const int target = v.target;
    bool sure = false;   // a first move saves for certain
    bool likely = false; // a first move likely saves
    bool unsure = false; // a first move leads to a ko or an unknown result
    bool given = false;  // a saving or ko reason was given

    // Sure saves.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (ld_result_kind(c) != LD_SUCCESS)
            return;
        int conf = ld_result_conf(c);
        add_move_reason(p, REASON_SAVE, conf * own / 100, target, own + other);
        if (nbr != 0)
            add_move_reason(p, REASON_SAVE_NBRS, conf * nbr / 100, target, 0);
        sure = given = true;
    });
    // Likely saves, less when a sure one exists.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (ld_result_kind(c) != LD_LIKELY_SUCCESS)
            return;
        int conf = ld_result_conf(c);
        add_move_reason(p, REASON_SAVE, conf * own / 100 - (sure ? 100 : 0), target, own + other - own / 2);
        if (nbr != 0)
            add_move_reason(p, REASON_SAVE_NBRS, conf * nbr / 100 * 4 / 5, target, 0);
        likely = given = true;
    });
    // Moves not read yet, by the chance their list gave them.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (evaluated(c))
            return;
        int value = ld_nodes[c].chance * own / 100;
        if (sure || likely)
            value = value * 2 / 3;
        add_move_reason(p, REASON_SAVE_UNSURE, value, target, own / 3);
    });
    // Kos.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (ld_result_kind(c) != LD_KO)
            return;
        int value = ld_result_conf(c) * own * 2 / 300;
        if (sure)
            value /= 2;
        else if (likely)
            value = value * 2 / 3;
        add_move_reason(p, REASON_SAVE_KO, value, target, (own + other) / 3 + own / 2);
        if (nbr != 0)
            add_move_reason(p, REASON_SAVE_KO_NBRS, nbr / 3, target, 0);
        unsure = given = true;
    });
    // Read moves whose outcome stayed unknown.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (!evaluated(c) || ld_result_kind(c) != LD_UNKNOWN)
            return;
        int value = ld_result_conf(c) * own / 100;
        if (sure || likely)
            value = value * 2 / 3;
        add_move_reason(p, REASON_SAVE_UNSURE, value, target, (own + other) / 3 + own / 3);
        unsure = true;
    });
    // Likely failures: a warning when hopeless, else what is left of the chance.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (!evaluated(c) || ld_result_kind(c) != LD_LIKELY_FAILURE)
            return;
        int conf = ld_result_conf(c);
        int x = (conf - 40) * own / 100;
        if (sure || likely)
            x = x * 2 / 3;
        if (x < 0)
            add_move_reason(p, REASON_SAVE_WRONG, 2 * x, target, 0);
        else if (unsure || likely || winning_state > 1)
            add_move_reason(p, REASON_SAVE_UNSURE, x, target, 0);
        else
            add_move_reason(p, REASON_KILL_HOPELESS, own / 20 * conf / 10 + (own > 150 && conf > 10 ? 150 : 0),
                            target, 0);
    });
    // Warnings against the moves that fail where another one works.
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (!evaluated(c)) {
            if (sure || likely)
                add_move_reason(p, REASON_SAVE_WRONG, -(own / 4), target, 0);
        } else if (ld_result_kind(c) == LD_FAILURE && (sure || likely || unsure)) {
            add_move_reason(p, REASON_SAVE_WRONG, -own, target, 0);
        }
    });
    return given ? 1 : 0;
}

int kill_result_reasons(int k, uint16_t root)
{
    if (!is_string(k) || root == NONODE)
        return 0;
    const tree_values v = values_of(k, false);
    const int own = v.own;
    const int bonus = v.own + v.other;
    const int nbr = v.nbr;
    const int target = v.target;
    // A confidence c counted as 100 - (100 - c)^2 / 100: near-sure results weigh almost
    // fully, doubtful ones much less.
    auto firmness = [](int conf) { return 100 - (100 - conf) * (100 - conf) / 100; };
    bool sure = false;     // a Success above 50
    bool likely = false;   // a Success of 50 or less, or a Likely Success
    bool ko = false;       // a Ko
    bool unknown = false;  // a read move with an unknown outcome
    int best = 0;          // the last Success value, raised to the largest Likely Success one
    bool given = false;

    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (ld_result_kind(c) != LD_SUCCESS)
            return;
        int conf = ld_result_conf(c);
        int f = firmness(conf);
        best = own / 10 * f / 10;
        add_move_reason(p, REASON_KILL, best, target, bonus);
        if (nbr > 0)
            add_move_reason(p, REASON_KILL_NBRS, nbr / 10 * f / 10, target, 0);
        if (conf > 50)
            sure = true;
        else
            likely = true;
        given = true;
    });
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (ld_result_kind(c) != LD_LIKELY_SUCCESS)
            return;
        int f = firmness(ld_result_conf(c));
        int value = own / 10 * f / 10;
        if (sure)
            value = value * 3 / 4;
        best = std::max(best, value);
        add_move_reason(p, REASON_KILL, value, target, bonus);
        if (nbr > 0) {
            int nv = nbr / 10 * f / 10;
            add_move_reason(p, REASON_KILL_NBRS, sure ? nv * 3 / 4 : nv, target, 0);
        }
        likely = given = true;
    });
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (ld_result_kind(c) != LD_KO)
            return;
        int value = firmness(ld_result_conf(c)) * (own / 10) / 10;
        if (sure || likely)
            value /= 2;
        add_move_reason(p, REASON_KILL_KO, value, target, 2 * bonus / 3);
        if (nbr > 0)
            add_move_reason(p, REASON_KILL_KO_NBRS, 2 * nbr / 3, target, 0);
        ko = given = true;
    });
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        if (evaluated(c)) {
            if (ld_result_kind(c) != LD_UNKNOWN)
                return;
            int value = ld_result_conf(c) * (own / 10) / 10;
            if (sure || likely)
                value /= 2;
            else if (own > 250)
                value += 150;
            add_move_reason(p, REASON_KILL_UNKNOWN, value, target, bonus / 2);
            unknown = true;
        } else {
            int value = ld_nodes[c].chance * (own / 10) / 10;
            if (sure || likely)
                value /= 2;
            add_move_reason(p, REASON_KILL_UNREAD, value, target, bonus / 2);
        }
    });
    for_each_first_move(root, [&](uint16_t c, int16_t p) {
        int kind = ld_result_kind(c);
        if (kind != LD_FAILURE && kind != LD_LIKELY_FAILURE)
            return;
        int conf = ld_result_conf(c);
        if (sure)
            add_move_reason(p, REASON_KILL_WRONG, -(best / 2), target, 0);
        else if (likely)
            add_move_reason(p, REASON_KILL_WRONG, -(best / 4), target, 0);
        else if (!ko && !unknown) {
            int value = conf < 25 ? own / 8 : conf * (own / 20) / 10;
            add_move_reason(p, REASON_KILL_UNREAD, value + (own > 250 ? 50 : 0), target, 0);
        }
    });
    return given ? 1 : 0;
}

void fight_reasons(int a, cell_list& done, int value)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return;
    cell_list targets = weak_neighbour_armies(a);
    for (cell_list c = targets; c != EOL; c = list_next[c])
        fight_target_reasons(a, list_value[c], done, value);
    list_free(targets);
}

void fight_target_reasons(int a, int t, cell_list& done, int value)
{
    if (!is_army(a) || !is_string(t))
        return;
    int s = largest_string(a);
    if (s == NOSTRING)
        return;
    value = std::min(value, FIGHT_VALUE_MAX);
    int anchor = army_anchor(a);
    int b = string_army[t];
    // The target's size is its army's; a string outside any army counts alone.
    int size = is_army(b) ? army_size[b] : string_size[t];

    if (string_threat[t] != 0) {
        int c = string_capture_point[t];
        if (c >= 0 && c < num_points && list_insert_sorted(static_cast<uint16_t>(c), done) == 1)
            add_move_reason(static_cast<int16_t>(c), REASON_FIGHT, value, anchor, 50 * size);
        return;
    }
    // What the race is worth before a's move: the target's side moving first.
    cell_list theirs = fight_moves(t, s);
    list_free(theirs);
    int base = fight_race_base(a, b);

    semeai_emit_point.fill(NOSQUARE);
    cell_list moves = fight_moves(s, t);
    fight_move_reasons(a, b, moves, base, done, value, anchor, size);
    list_free(moves);
}

int fight_race_base(int a, int b)
{
    int first = semeai_emit_count > 0 ? semeai_emit_score[0] : 0;
    return semeai_value(a, b, 0, first);
}

void fight_move_reasons(int a, int b, cell_list moves, int base, cell_list& done, int value, int anchor, int size)
{
    value = std::min(value, FIGHT_VALUE_MAX);
    int emitted = std::clamp(semeai_emit_count, 0, SEMEAI_CANDIDATES);
    for (cell_list c = moves; c != EOL; c = list_next[c]) {
        int p = pct_point(list_value[c]);
        if (p >= num_points)
            continue;
        int i = 0;
        while (i < emitted && semeai_emit_point[i] != p)
            i++;
        if (i == emitted)
            continue;
        int gain = semeai_value(a, b, semeai_emit_score[i], 0) - base;
        if (list_insert_sorted(static_cast<uint16_t>(p), done) == 1)
            add_move_reason(static_cast<int16_t>(p), REASON_FIGHT, gain * (value / 16) / 100 * 16, anchor, size);
    }
}
