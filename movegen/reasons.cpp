// Move reasons: the set-up of a layer, the records and totals add_move_reason keeps, the
// re-validation of a played point's reasons and the merge that turns the ones still
// holding into the move's static value, and the follow-up reasons of a played point.
//
// Targets are read as points only when they are board points; a pattern kind's target
// is a match number, read only within 1..LAST_MATCH_ID.
#include "movegen/reasons.h"

#include <algorithm>
#include <cstdint>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/patterns.h"
#include "lifedeath/lifedeath.h"

namespace {

using conn_eval::on_board;

// A defend kind or either save-merge kind. group_followup_reasons uses the mask to find the
// reasons that may already account for a string that came alive.
constexpr int KIND_DEFEND_OR_SAVE = REASON_DEFEND | REASON_ARMY | REASON_SAVE_CLASS;
// Aliveness bytes the reason rules compare with.
constexpr int EDGE_FOLLOWUP_ALIVE_MAX = 1;
// From this byte up a killed target needs no further reason: adjust_point_reasons adds no
// REASON_KILL_FAILED there, and reason_is_valid drops one whose target has got that far.
constexpr int WEAK_MIN = 18;

// Guards the index into reason_table, so it has to come before any look-up with a code given from
// outside.
bool valid_code(int code)
{
    return code >= 0 && code < REASON_CODES;
}

// The string on board point p; NOSTRING for an empty point or any other number.
int string_at(int p)
{
    return on_board(p) ? point_string[p] : NOSTRING;
}

// A missing string and a string without an army both give 0, so the comparisons with
// reason_snap_run treat them as having no running value.
int army_run_of(int s)
{
    if (s == NOSTRING)
        return 0;
    int a = string_army[s];
    return is_army(a) ? army_run_value[a] : 0;
}

// The snapshot's army at board point p; NOARMY for any other number.
int snap_army_at(int p)
{
    return on_board(p) ? reason_snap_army[p] : NOARMY;
}

// Adds the reason and answers the number of the record stored, -1 when none was.
int add_reason(int point, int code, int value, int target, int bonus)
{
    uint16_t before = reason_count;
    add_move_reason(static_cast<int16_t>(point), code, value, target, bonus);
    // add_move_reason answers nothing and may refuse the reason or store no record (ko point,
    // deeper layer, full records, no list cell). A changed count is the sign that a record went
    // in, and its number is the old count.
    return reason_count != before ? before : -1;
}

void mark_used(int record)
{
    if (record >= 0)
        reason_records[record].used = 1;
}

// 1 when p's list holds a record of code aimed at target.
bool holds_record(int p, int code, int target)
{
    for (cell_list c = point_reasons[p]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        // Records keep the low 16 bits of a target, so the argument is narrowed in the same way
        // before the comparison.
        if (r.code == code && r.target == static_cast<int16_t>(target))
            return true;
    }
    return false;
}

// Raises group_reason_max at every stone of army a to value.
void raise_group_max(int a, int value)
{
    // Goes from the army to its strings, from each string to its stones, and from each stone's
    // move number to its point. The bounds on m end the chain at any number that is not a move.
    for (cell_list c = army_strings[a]; c != EOL; c = list_next[c])
        for (int m = string_first_stone[list_value[c]]; m >= 0 && m < MAX_MOVES; m = stone_next[m]) {
            int q = move_point[m];
            if (on_board(q))
                group_reason_max[q] = std::max(group_reason_max[q], value);
        }
}

// Keeps the state before the lookahead plays, by point and not by string, so that reason_is_valid
// can set a target's present condition against its earlier one after the board has changed.
void take_snapshot()
{
    for (int p = 0; p < MAX_POINTS; p++) {
        int s = string_at(p);
        // Empty points are written too; otherwise values of a string that stood there at an
        // earlier snapshot would remain.
        if (s == NOSTRING) {
            reason_snap_aliveness[p] = 0;
            reason_snap_life[p] = 0;
            reason_snap_threat[p] = 0;
            reason_snap_army[p] = NOARMY;
            reason_snap_run[p] = 0;
            continue;
        }
        reason_snap_aliveness[p] = string_aliveness[s];
        reason_snap_life[p] = string_mean_life[s];
        reason_snap_threat[p] = string_threat[s];
        reason_snap_army[p] = string_army[s];
        reason_snap_run[p] = static_cast<int16_t>(army_run_of(s));
    }
}

// The three merge classes of point_reason_value and the rest.
enum merge_class { MERGE_SAVE, MERGE_KILL, MERGE_MAX, MERGE_PLAIN };

// The tests run in order of precedence: a kind with both save and kill flags merges as a save, and
// REASON_BY_MAX counts only for a kind with neither.
merge_class merge_class_of(uint16_t flags)
{
    if (flags & REASON_SAVE_MERGE)
        return MERGE_SAVE;
    if (flags & REASON_KILL_MERGE)
        return MERGE_KILL;
    if (flags & REASON_BY_MAX)
        return MERGE_MAX;
    return MERGE_PLAIN;
}

// Step 1 of adjust_point_reasons for u beside p and w beyond it along the edge.
void edge_followup(int p, int c, int u, int w)
{
    int t = string_at(w);
    if (t == NOSTRING || string_color[t] == c || !on_board(u))
        return;
    // The enemy string at w is judged by its strength before the move. A snapshot of 12 gives 100,
    // one of 15 gives 50; 0 (empty then) and anything above 18 give no reason.
    int snap = reason_snap_aliveness[w];
    if (snap < 1 || snap > 18 || edge_count[u] == 0 || edge_flags[u] != 0)
        return;
    add_move_reason(static_cast<int16_t>(p), REASON_EDGE_FOLLOWUP, snap >= 15 ? 50 : 100, NOSQUARE, 0);
}

} // namespace

int string_anchor(int s)
{
    // NOSTRING serves as the upper bound, so it is turned away here, before it can index
    // string_first_stone.
    if (s < 0 || s >= NOSTRING)
        return NOSQUARE;
    int stone = string_first_stone[s];
    if (stone < 0 || stone >= MAX_MOVES)
        return NOSQUARE;
    return move_point[stone];
}

int army_anchor(int a)
{
    return is_army(a) ? string_anchor(army_first_string(a)) : NOSQUARE;
}

void reasons_new_game()
{
    // The heads are simply overwritten. The pool has been rebuilt by now, so the old cells must
    // not be given back through list_free as init_move_reasons does.
    point_reasons.fill(EOL);
    reason_count = 0;
    reason_layer = 0;
    for (auto& row : move_value)
        row.fill(0);
    best_pattern_value.fill(0);
    group_reason_max.fill(0);
    point_reason_holds.fill(0);
    reason_snap_aliveness.fill(0);
    reason_snap_life.fill(0);
    reason_snap_threat.fill(0);
    reason_snap_army.fill(NOARMY);
    reason_snap_run.fill(0);
    lookahead_score.fill(LOOKAHEAD_NOT_SEARCHED);
    joseki_pending.fill(0);
    joseki_pending_soft.fill(0);
}

void init_move_reasons(int layer, int score)
{
    // Set before the range test on purpose: with a layer out of range stored here, add_move_reason
    // ignores every reason until the next set-up.
    reason_layer = layer;
    if (layer < 0 || layer >= REASON_LAYERS)
        return;
    refresh_army_values(score);
    joseki_pending.fill(0);
    joseki_pending_soft.fill(0);
    best_pattern_value.fill(0);
    move_value[layer].fill(0);
    // A deeper layer stops here, because the root's records, lists, group maxima and snapshot are
    // still needed to validate the points the lookahead plays.
    if (layer != 0)
        return;
    reason_count = 0;
    lookahead_score.fill(LOOKAHEAD_NOT_SEARCHED);
    point_reason_holds.fill(0);
    group_reason_max.fill(0);
    for (cell_list& head : point_reasons)
        list_free(head);
    take_snapshot();
}

void add_move_reason(int16_t point, int32_t code, int32_t value, int32_t target, int32_t bonus)
{
    if (!on_board(point) || point == ko_point || !valid_code(code) || reason_layer < 0 ||
        reason_layer >= REASON_LAYERS)
        return;
    const reason_kind& kind = reason_table[code];
    const int layer = reason_layer;
    // Formed in 64 bits and kept to 32, so that the sum wraps as a 32-bit one does.
    int32_t total = static_cast<int32_t>(static_cast<int64_t>(kind.base) + kind.extra + value + bonus);
    // best_pattern_value holds what patterns have contributed to the point so far, and a better
    // one replaces that share. Totals of 30, 50 and 40 in turn add 30, then 20 more, then nothing,
    // leaving 50. As the best starts at 0, a pattern total of 0 or less adds nothing.
    if (kind.flags & REASON_PATTERN) {
        if (total > best_pattern_value[point]) {
            move_value[layer][point] -= best_pattern_value[point];
            best_pattern_value[point] = total;
        } else {
            total = 0;
        }
    }
    move_value[layer][point] += total;

    // The total has been counted by now, so running out of records or cells loses the later
    // validation of the reason but not its share of move_value.
    if (layer != 0 || reason_count >= REASON_RECORDS)
        return;
    // The cell is taken before the record is touched, so a failure leaves reason_count and the
    // list as they were.
    uint16_t cell = list_take_cell();
    if (cell == EOL)
        return;
    const uint16_t n = reason_count;
    move_reason& r = reason_records[n];
    // Record slots are used again after each layer-0 set-up, so old pattern fields and the used
    // mark have to be wiped.
    r = move_reason{};
    r.value = static_cast<int16_t>(value);
    r.target = static_cast<int16_t>(target);
    r.total = static_cast<int16_t>(total);
    r.code = static_cast<uint8_t>(code);
    // Naming the army's anchor instead of the stone given makes reasons for different strings of
    // one army share a target, which is what lets point_reason_value merge them. The full value,
    // without base or bonus, also raises group_reason_max for the follow-ups.
    if (kind.flags & REASON_ARMY) {
        int s = string_at(target);
        int a = s == NOSTRING ? NOARMY : string_army[s];
        if (is_army(a) && army_strings[a] != EOL) {
            r.target = static_cast<int16_t>(army_anchor(a));
            raise_group_max(a, value);
        }
    }
    if ((kind.flags & REASON_PATTERN) && target >= FIRST_MATCH_ID && target <= LAST_MATCH_ID) {
        const pattern_match& m = pattern_matches[target];
        r.pattern = m.pattern;
        r.match_point = static_cast<uint16_t>(m.anchor);
        r.orientation = m.orientation;
        r.color_flag = m.color_flag;
        r.move_index = m.move_index;
    }
    // The new cell goes in front. A walk begun from an earlier head therefore does not meet
    // reasons added during it, which adjust_point_reasons and group_followup_reasons rely on.
    list_value[cell] = n;
    list_next[cell] = point_reasons[point];
    point_reasons[point] = cell;
    reason_count = static_cast<uint16_t>(n + 1);
}

int point_has_reason(int point, int code)
{
    if (point < 0 || point >= MAX_POINTS)
        return 0;
    for (cell_list c = point_reasons[point]; c != EOL; c = list_next[c])
        if (reason_records[list_value[c]].code == code)
            return 1;
    return 0;
}

// Compares the board after the move with the layer-0 snapshot, so it needs both: the stone
// standing at point and a snapshot from before it. Higher aliveness bytes mean weaker groups. The
// tests run as a chain of refusals, and a reason that passes them all holds.
int reason_is_valid(int code, int point, int colour, int target)
{
    if (!valid_code(code))
        return 0;
    const reason_kind& kind = reason_table[code];
    const uint16_t flags = kind.flags;
    const int limit = kind.limit;
    // Pattern kinds carry a match number as target, which must not be read as a point below.
    // point_reason_value deals with them before it calls here.
    if (flags & REASON_PATTERN)
        return 0;

    const int s = string_at(point);
    const int s_alive = s == NOSTRING ? 0 : string_aliveness[s];
    const bool s_ours = s != NOSTRING && string_color[s] == colour;
    // Without REASON_DEFEND the limit applies to the mover's own string. A limited kind also needs
    // that string to be of the given colour, and not both threatened and above 10.
    if (!(flags & REASON_DEFEND)) {
        if (limit != REASON_NO_LIMIT && (!s_ours || (s != NOSTRING && string_threat[s] != 0 && s_alive > 10)))
            return 0;
        if (s_alive > limit)
            return 0;
    }

    const int t = string_at(target);
    const int a = t == NOSTRING ? 0 : string_aliveness[t];
    if ((flags & REASON_ATTACK) && t != NOSTRING && s_ours) {
        // A reading of ko or better settles the attack at once; the comparison with the snapshot
        // is the fallback when the cache gives less.
        if (life_cache_follow(static_cast<uint16_t>(t), 0) >= LD_KO)
            return 1;
        const int a0 = reason_snap_aliveness[target];
        // A smaller byte than before means the target has grown stronger, so the attack did not
        // work. A larger one passes this whole group of tests.
        if (a0 > a)
            return 0;
        if (a0 == a) {
            if (a <= ALIVE_MAX)
                return 0;
            if (string_mean_life[t] < reason_snap_life[target] - 20)
                return 0;
            // With aliveness unchanged the attack must at least have cost the target running
            // value: 10 before and 10 now fails, 9 now passes.
            if (army_run_of(t) >= reason_snap_run[target])
                return 0;
        }
    }
    if ((flags & REASON_DEFEND) && t != NOSTRING) {
        // The mirror of the attack tests: a good reading settles it, and without one a target
        // weaker than in the snapshot refuses the reason.
        if (life_cache_follow(static_cast<uint16_t>(t), 1) >= LD_KO)
            return 1;
        const int a0 = reason_snap_aliveness[target];
        if (a0 < a)
            return 0;
        // An unchanged target that was not under threat and is above 3 must have gained running
        // value, or the defence achieved nothing.
        if (a0 == a && reason_snap_threat[target] == 0 && a > 3 && reason_snap_run[target] >= army_run_of(t))
            return 0;
        if (string_threat[t] != 0 && limit != REASON_NO_LIMIT)
            return 0;
        if (a > limit)
            return 0;
    }
    if ((flags & REASON_RUN_TEST) && on_board(target)) {
        const int r = army_run_of(s);
        const int r0 = reason_snap_run[target];
        // The mover's army must run better than the target's did, or equally well from 8 up. With
        // both at 6 and the mover's aliveness at 12 the reason fails; with both at 9 it holds. A
        // mover at 8 or below is excused.
        if ((r < r0 || (r == r0 && r0 < 8)) && s_alive > 8)
            return 0;
    }
    if (code == REASON_SAVE_FAILED)
        return a > ALIVE_MAX ? 1 : 0;
    if (code == REASON_KILL_FAILED)
        return a >= WEAK_MIN ? 0 : 1;
    return 1;
}

int32_t point_reason_value(int point, int colour)
{
    if (!on_board(point) || point_reasons[point] == EOL)
        return 0;
    // Found in a pass of its own, because the list is newest first and a pattern may come after
    // the REASON_NOT_WITH_PATTERN reason it suppresses.
    bool has_pattern = false;
    for (cell_list c = point_reasons[point]; c != EOL; c = list_next[c])
        if (reason_table[reason_records[list_value[c]].code].flags & REASON_PATTERN) {
            has_pattern = true;
            break;
        }

    struct entry {
        int32_t value;
        int16_t target;
        merge_class cls;
    };
    std::array<entry, REASON_ENTRIES_MAX> entries;
    int count = 0;
    bool any_valid = false;
    for (cell_list c = point_reasons[point]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        const reason_kind& kind = reason_table[r.code];
        if (kind.flags & REASON_PATTERN) {
            // A pattern reason keeps the point from REASON_NONE_HOLDS but adds no value here.
            any_valid = true;
            continue;
        }
        if (has_pattern && (kind.flags & REASON_NOT_WITH_PATTERN))
            continue;
        if (!reason_is_valid(r.code, point, colour, r.target))
            continue;
        any_valid = true;
        // The kind's extra and the caller's bonus are left out, so this value can differ from the
        // point's move_value. Valid reasons past REASON_ENTRIES_MAX, the oldest ones, add nothing
        // but still count as valid.
        if (count < REASON_ENTRIES_MAX)
            entries[count++] = entry{r.value + kind.base, r.target, merge_class_of(kind.flags)};
    }

    std::array<bool, REASON_ENTRIES_MAX> absorbed{};
    int32_t save = 0;
    int32_t kill = 0;
    int32_t most = 0;
    int32_t plain = 0;
    for (int i = 0; i < count; i++) {
        if (absorbed[i])
            continue;
        const entry& e = entries[i];
        // Within a class, reasons with the same target count once, at their best. Saves of 30 and
        // 50 for one target and 20 for another give 50 + 20 = 70. The absorbed marks keep a merged
        // entry from being summed again.
        if (e.cls == MERGE_SAVE || e.cls == MERGE_KILL) {
            int32_t best = e.value;
            for (int j = i + 1; j < count; j++)
                if (!absorbed[j] && entries[j].cls == e.cls && entries[j].target == e.target) {
                    best = std::max(best, entries[j].value);
                    absorbed[j] = true;
                }
            (e.cls == MERGE_SAVE ? save : kill) += best;
        } else if (e.cls == MERGE_MAX) {
            // Starts from 0, so a point whose REASON_BY_MAX reasons are all negative gets nothing
            // from them.
            most = std::max(most, e.value);
        } else {
            plain += e.value;
        }
    }
    int32_t total = plain + kill + most + save;
    // All three conditions are needed: a valid reason worth 0, or one that held when the point was
    // tried, still makes the answer an ordinary total.
    if (point_reason_holds[point] == 0 && total == 0 && !any_valid) {
        add_move_reason(static_cast<int16_t>(point), REASON_NO_LONGER_VALID, 0, 0, 0);
        return REASON_NONE_HOLDS;
    }
    return total;
}

// Needs the stone of move m on the board and the root's snapshot in place. The order matters: the
// failed-kill and failed-save reasons come before the used marks so that they are validated with
// the rest, and the group follow-ups come last because they depend on point_reason_holds.
void adjust_point_reasons(int m)
{
    if (m < 0 || m >= MAX_MOVES)
        return;
    const int p = move_point[m];
    const int c = move_color[m];
    const int s = string_at(p);
    if (s == NOSTRING)
        return;

    // 1. The edge follow-up.
    const int start = point_nbr_start[p];
    if (string_aliveness[s] <= EDGE_FOLLOWUP_ALIVE_MAX && (point_edge[p] == 2 || point_edge[p] == 3) &&
        start > CLASS_DIAG_LOWER_RIGHT) {
        int u = p + nbr_offset[start];
        int w = p + nbr_offset[start + 1];
        // Both orders are tried, so an enemy string on either of the two neighbours can give the
        // reason.
        edge_followup(p, c, u, w);
        edge_followup(p, c, w, u);
    }
    // 2. A kill whose target is not dead, 3. a save whose target is not alive: each
    // step walks the list as it was when the step began.
    const cell_list before_kill = point_reasons[p];
    for (cell_list k = before_kill; k != EOL; k = list_next[k]) {
        const move_reason r = reason_records[list_value[k]];
        int t = string_at(r.target);
        // The holds_record test keeps a second call for the same point from adding the reason
        // again.
        if (r.code != REASON_KILL || t == NOSTRING || string_aliveness[t] >= WEAK_MIN ||
            holds_record(p, REASON_KILL_FAILED, r.target))
            continue;
        // Grows with the target's size, liberties and remaining life: 3 liberties, 2 stones and a
        // mean life of 10 give 5 * 60 * 3 / 4 = 225.
        int v = (string_libcount[t] + string_size[t]) * (string_mean_life[t] + 50) * 3 / 4;
        add_move_reason(static_cast<int16_t>(p), REASON_KILL_FAILED, v, r.target, 0);
    }
    const cell_list before_save = point_reasons[p];
    for (cell_list k = before_save; k != EOL; k = list_next[k]) {
        const move_reason r = reason_records[list_value[k]];
        int t = string_at(r.target);
        if (r.code != REASON_SAVE || t == NOSTRING || string_aliveness[t] <= ALIVE_MAX ||
            holds_record(p, REASON_SAVE_FAILED, r.target))
            continue;
        // Here the value grows as life falls: the same 5 with a mean life of 10 give 5 * 40 * 3 /
        // 4 = 150.
        int v = (string_libcount[t] + string_size[t]) * (50 - string_mean_life[t]) * 3 / 4;
        add_move_reason(static_cast<int16_t>(p), REASON_SAVE_FAILED, v, r.target, 0);
    }
    // 4. The used marks.
    for (cell_list k = point_reasons[p]; k != EOL; k = list_next[k]) {
        move_reason& r = reason_records[list_value[k]];
        const reason_kind& kind = reason_table[r.code];
        if ((kind.flags & REASON_PATTERN) || !reason_is_valid(r.code, p, c, r.target))
            continue;
        r.used = 1;
        // A kind with a negative base is marked used, but does not count as support for the point.
        if (kind.base >= 0)
            point_reason_holds[p] = 1;
    }
    // 5.
    if (point_reason_holds[p] != 0)
        group_followup_reasons(p);
}

void group_followup_reasons(int p)
{
    const int s = string_at(p);
    if (s == NOSTRING)
        return;
    const int c = string_color[s];
    const bool mover_weak = string_aliveness[s] > ALIVE_MAX;
    // One reason of negative base on the list, valid or not, rules out every group follow-up for
    // the point.
    for (cell_list k = point_reasons[p]; k != EOL; k = list_next[k])
        if (reason_table[reason_records[list_value[k]].code].base < 0)
            return;

    // 2. E: the enemy armies that died, ascending; F: the own strings that came alive,
    // ascending by id.
    std::array<bool, MAX_ARMIES> in_e{};
    std::array<uint16_t, MAX_STRINGS> f_list{};
    int f_count = 0;
    for (int t = 0; t < string_count; t++) {
        if (!string_active[t])
            continue;
        int q = string_anchor(t);
        if (!on_board(q))
            continue;
        int now = string_aliveness[t];
        // A string whose anchor point was empty at the snapshot reads 0 here and so fails both
        // tests below; a newly placed stone alone does not count as a group that changed.
        int snap = reason_snap_aliveness[q];
        // The target went from 2..15 to above 17. With winning_state above 2 the lower end rises
        // to 8, so a string that stood at 5 no longer counts.
        if (string_color[t] == 1 - c && now > 17 && snap >= 2 && snap <= 15 && (winning_state <= 2 || snap > 7)) {
            // A flag per army, so that several dead strings of one army lead to one follow-up.
            if (is_army(string_army[t]))
                in_e[string_army[t]] = true;
        } else if (string_color[t] == c && now < 8 && snap > 7) {
            f_list[f_count++] = static_cast<uint16_t>(t);
        }
    }

    // D: the snapshot armies already given a follow-up (NOARMY among them).
    std::array<bool, MAX_ARMIES> in_d{};
    // 3. Own strings that came alive.
    const cell_list before_alive = point_reasons[p];
    for (int i = 0; i < f_count; i++) {
        int t = f_list[i];
        int q = string_anchor(t);
        // Scales the largest army reason by the life gained: a maximum of 200 and a mean life of
        // 40 give 160, or 80 when the mover's own string is weak.
        int v = std::max(group_reason_max[q] * string_mean_life[t] / 50, 0);
        if (mover_weak)
            v /= 2;
        const int army_q = reason_snap_army[q];
        bool found = false;
        int most = 0;
        for (cell_list k = before_alive; k != EOL; k = list_next[k]) {
            const move_reason& r = reason_records[list_value[k]];
            uint16_t flags = reason_table[r.code].flags;
            if (!(flags & KIND_DEFEND_OR_SAVE))
                continue;
            // A pattern's target is a match number and cannot be traced to an army, so a pattern
            // of these kinds counts for every string.
            if (!(flags & REASON_PATTERN) && snap_army_at(r.target) != army_q)
                continue;
            found = true;
            most = std::max<int>(most, r.value);
        }
        // Tops up what the point's reasons already give: with v at 160 and a largest matching
        // value of 60, the follow-up is worth 100. With no matching reason it gets all of v. in_d
        // limits each snapshot army to one.
        if ((!found || v > most) && !in_d[army_q]) {
            in_d[army_q] = true;
            // Marked at once, because the pass in adjust_point_reasons that sets the used marks is
            // already over.
            mark_used(add_reason(p, REASON_GROUP_FOLLOWUP, v - most, q, 0));
        }
    }

    // 4. Enemy armies that died.
    in_d.fill(false);
    const cell_list before_dead = point_reasons[p];
    for (int a = 0; a < MAX_ARMIES; a++) {
        if (!in_e[a])
            continue;
        int f = army_first_string(a);
        int q = army_anchor(a);
        if (f == NOSTRING || !on_board(q))
            continue;
        int af = string_aliveness[f];
        // For 6 stones, 2 liberties and a weight of 40 the product is 320, held to 300; a weak
        // mover then halves it to 150.
        int v = std::min((army_size[a] + army_libcount[a]) * followup_weight_by_class[aliveness_class(static_cast<uint8_t>(af))], 300);
        if (mover_weak)
            v /= 2;
        const int army_q = reason_snap_army[q];
        bool attacked = false;
        for (cell_list k = before_dead; k != EOL && !attacked; k = list_next[k]) {
            const move_reason& r = reason_records[list_value[k]];
            uint16_t flags = reason_table[r.code].flags;
            if (flags & REASON_PATTERN)
                continue;
            // Armies are compared as they stood in the snapshot, since the move may have changed
            // the present ones. A kill reason already aimed at this army makes a follow-up
            // superfluous.
            if (((flags & REASON_KILL_MERGE) || r.code == REASON_KILL_WRONG) && snap_army_at(r.target) == army_q)
                attacked = true;
        }
        if (attacked || in_d[army_q])
            continue;
        in_d[army_q] = true;
        // A captured army is valued by its first string's kill value instead of v. One still on
        // the board gets a reason only if it was not under threat before the move.
        if (af == CAPTURED)
            mark_used(add_reason(p, REASON_CAPTURE_FOLLOWUP, string_kill_value[f], q, 0));
        else if (reason_snap_threat[q] == 0)
            mark_used(add_reason(p, REASON_ATTACK_FOLLOWUP, v, q, 0));
    }
}
