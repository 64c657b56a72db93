// Pattern move reasons: every match of the board-wide kinds whose conditions hold (or
// that follows a played sequence) gives reasons at the empty points of its current
// alternatives for the side to move, valued by the alternatives' priorities, the armies
// and points its conditions marked and the army values. The lookahead checks such a
// reason again after a trial move; the markup lists the pattern moves of one class.
#include <algorithm>
#include <cstdlib>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "analysis/patterns.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

using conn_eval::on_board;

// Reason codes.
constexpr int REASON_SAVE_LINKED = 39;
constexpr int REASON_CUT_DEFENCE = 40;
constexpr int REASON_OTHER_PATTERN = 168;
constexpr int REASON_SHAPE = 177;
constexpr int REASON_CUT = 178;
constexpr int REASON_CONNECT = 179;
constexpr int REASON_FOLLOW = 180;
constexpr int REASON_ATTACK_PATTERN = 181;
constexpr int REASON_DEFEND_PATTERN = 182;
constexpr int REASON_ARMY_X = 183;
constexpr int REASON_ARMY_O = 184;
constexpr int REASON_TERRITORY_X = 185;
constexpr int REASON_TERRITORY_O = 186;
constexpr int REASON_TERRITORY_FOLLOW = 196;
constexpr int REASON_CUT_FOLLOW = 197;
constexpr int REASON_CONNECT_KILL = 204;

// Record classes of the board-wide kinds.
constexpr int CLASS_SHAPE = 0;
constexpr int CLASS_TWO_ARMIES = 1;
constexpr int CLASS_ARMY_FIGHT = 2;
constexpr int CLASS_ARMY = 3;
constexpr int CLASS_TERRITORY = 4;
constexpr int CLASS_OTHER = 5;

// Values of an alternative.
constexpr int FORBIDDEN_VALUE = -1000;
constexpr int LOW_LEVEL_VALUE = 100; // every priority below the urgent ones at levels 0 and 1
constexpr int URGENT_EXTRA = 300;
constexpr int LOW_LEVEL_MAX = 1;
// Above this board size a record wider or higher than play_level + 3 gives nothing.
constexpr int SMALL_BOARD = 9;
constexpr int SIZE_PER_LEVEL = 3;
// Levels from which the gated classes and follow-ups give reasons.
constexpr int FIGHT_LEVEL = 2;
constexpr int STRICT_LEVEL = 3;
constexpr int FOLLOW_LEVEL = 3;
constexpr int TERRITORY_LEVEL = 1;

// Aliveness bytes compared with (the whole byte).
constexpr int ALIVE_LIMIT = 7;
constexpr int STRONG_LIMIT = 1;
constexpr int WEAK_FROM = 17;
constexpr int DEAD_FROM = 19;
constexpr int DEAD_ABOVE = 18;
constexpr int EYE_FIGHT = 12;
constexpr int THREAT_LOST = 2;
constexpr int LINK_BONUS = 300;
constexpr int LINK_ROOM = 3;
constexpr int SAVE_EYES = 8;
constexpr int SAVE_RUN = 9;
// The kill value's scaling by the running value of the attacked army.
constexpr int RUN_FREE = 16;
constexpr int RUN_HALF = 8;
constexpr int RUN_CLOSED = 4;
// The territory scaling above this value.
constexpr int TERRITORY_SURE = 35;
constexpr int TERRITORY_SPAN = 65;
constexpr int TERRITORY_DIVISOR = 30;
// Lines 1 and 2.
constexpr int LOW_LINE = 3;

bool is_set(int p)
{
    return p != NOSQUARE;
}

int string_at(int p)
{
    return on_board(p) ? point_string[p] : NOSTRING;
}

bool is_stone_string(int s)
{
    return s != NOSTRING && string_color[s] != EMPTY;
}

// The class of army a: the aliveness byte of its first string.
int army_class(int a)
{
    return string_aliveness[army_first_string_checked(a)];
}

// The value of an alternative of priority p.
int alternative_value(int p)
{
    int v = 50 * pattern_move_units[p];
    if (v == 0)
        return FORBIDDEN_VALUE;
    if (p < PATTERN_URGENT_PRIORITY)
        return play_level <= LOW_LEVEL_MAX ? LOW_LEVEL_VALUE : v;
    return v + URGENT_EXTRA;
}

void add(int q, int code, int v, int id, int bonus)
{
    add_move_reason(static_cast<int16_t>(q), code, v, id, bonus);
}

// Class 1, unadvanced, mover X: keeping armies 1 and 2 apart.
void cut_reasons(int q, int v, int id, int a1, int a2, int p1, int p2, int score)
{
    int s1 = army_first_string_checked(a1);
    int s2 = army_first_string_checked(a2);
    if (string_threat[s1] == THREAT_LOST || string_threat[s2] == THREAT_LOST || string_aliveness[s1] == CAPTURED ||
        string_aliveness[s2] == CAPTURED)
        return;
    int bonus = 0;
    if (v > 0) {
        int cv = cut_armies_value(a1, a2);
        v = cv > v ? cv + v : 2 * cv;
        if (is_set(p1) && is_set(p2)) {
            bonus = connect_armies_value(string_army[string_at(p1)], string_army[string_at(p2)]);
            v += bonus;
        }
        for (int a : {a1, a2}) {
            int s = army_first_string(a);
            if (army_is_target(a, 1 - string_color[s], 0))
                v += army_urgency(a, score);
        }
    }
    add(q, REASON_CUT, v, id, bonus);
}

// Class 1, unadvanced, mover O: joining armies 1 and 2.
void connect_reasons(int q, int v, int id, int a1, int a2, int p3)
{
    int s1 = army_first_string(a1);
    int s2 = army_first_string(a2);
    int b = v;
    if (v >= 0) {
        b = connect_armies_value(a1, a2);
        int c1 = army_class(a1);
        int c2 = army_class(a2);
        bool roomy1 = army_libcount[a1] + army_size[a1] > LINK_ROOM;
        bool roomy2 = army_libcount[a2] + army_size[a2] > LINK_ROOM;
        if ((c1 <= ALIVE_LIMIT && c2 >= WEAK_FROM && roomy2) || (c2 <= ALIVE_LIMIT && c1 >= WEAK_FROM && roomy1))
            b += LINK_BONUS;
        if (!army_link_source_move(q, a1) && !army_link_source_move(q, a2)) {
            const int pairs[2][2] = {{s1, a2}, {s2, a1}};
            for (const auto& pair : pairs) {
                int s = pair[0];
                int partner = pair[1];
                bool partner_good = army_class(partner) <= ALIVE_LIMIT || army_eye_total[partner] >= SAVE_EYES ||
                                    army_run_value[partner] >= SAVE_RUN;
                if (string_threat[s] == 0 && partner_good && string_save_value[s] > 0)
                    add(q, REASON_SAVE_LINKED, string_save_value[s], string_anchor(s), 0);
            }
        }
    }
    if (!is_set(p3)) {
        if (b != 0)
            add(q, REASON_CONNECT, v + b - 50, id, 0);
    } else {
        b += string_kill_value[string_at(p3)];
        add(q, REASON_CONNECT_KILL, v + b, id, 0);
    }
}

// Class 2, mover X: attacking army 1.
void attack_reasons(int q, int v, int id, int a1, int p1, int p2)
{
    if (play_level >= STRICT_LEVEL)
        for (int p : {p1, p2})
            if (is_set(p) && string_aliveness[string_at(p)] >= DEAD_FROM)
                return;
    int s1 = army_first_string_checked(a1);
    int a = string_aliveness[s1];
    if (a == CAPTURED)
        return;
    if (v >= 0) {
        int n = army_run_value[a1];
        if (n < RUN_FREE && a != EYE_FIGHT && a > STRONG_LIMIT) {
            int k = string_kill_value[s1];
            if (n > RUN_HALF)
                k = (RUN_FREE - n) * k / 7;
            if (a < RUN_FREE && n < RUN_CLOSED)
                k = n * k / 4;
            v += k;
        }
        if (play_level > FIGHT_LEVEL) {
            if (a > DEAD_ABOVE)
                v /= 4;
            if (string_threat[s1] != 0)
                v /= 4;
        }
    }
    if (point_edge[q] < LOW_LINE && is_set(p2))
        v = 0;
    add(q, REASON_ATTACK_PATTERN, v, id, 0);
}

// Class 2, mover O: defending army 1.
void defence_reasons(int q, int v, int id, int a1, int p1, int p2)
{
    int s1 = army_first_string_checked(a1);
    int a = string_aliveness[s1];
    if (a == CAPTURED)
        return;
    for (int p : {p1, p2})
        if (is_set(p) && string_aliveness[string_at(p)] == CAPTURED)
            return;
    int cut = 0;
    if (v >= 0) {
        int a_p1 = is_set(p1) ? string_aliveness[string_at(p1)] : 0;
        int a_p2 = is_set(p2) ? string_aliveness[string_at(p2)] : 0;
        if (is_set(p1) && a_p1 > DEAD_ABOVE && (!is_set(p2) || a_p2 > DEAD_ABOVE))
            v /= 2;
        if (point_edge[q] >= LOW_LINE || !is_set(p2))
            v += string_save_value[s1];
        if (is_set(p1) && is_set(p2)) {
            int b1 = string_army[string_at(p1)];
            int b2 = string_army[string_at(p2)];
            if (b1 != b2)
                cut = cut_armies_value(b1, b2) / 2;
        }
        if (a == 1 || a == 9 || a == EYE_FIGHT || a == 13)
            v /= 2;
    }
    if (point_edge[q] < LOW_LINE && is_set(p2))
        v = 0;
    add(q, REASON_DEFEND_PATTERN, v, id, 0);
    if (cut > 0)
        add(q, REASON_CUT_DEFENCE, cut, q, 0);
}

} // namespace

void add_pattern_match_reasons(int id, int a1, int a2, int p1, int p2, int p3, int color, int score)
{
    const pattern_match& m = pattern_matches[id];
    const int r = m.pattern;
    if (board_size > SMALL_BOARD &&
        (pattern_width(r) > play_level + SIZE_PER_LEVEL || pattern_height(r) > play_level + SIZE_PER_LEVEL))
        return;
    if (m.move_index == PATTERN_NO_MOVES)
        return;
    const int side = color ^ m.color_flag; // 0: the mover plays X
    const bool mover_x = side == 0;
    const bool advanced = m.move_index != pattern_first_move(r);
    const bool two_armies = a1 != NOARMY && a2 != NOARMY && a1 != a2;
    const int cls = pattern_class(r);
    for (int e = m.move_index; e >= 0; e = pattern_move_next_sibling(e)) {
        if (pattern_move_side(e) != side)
            continue;
        int v = alternative_value(pattern_move_priority(e));
        int q = pattern_point(m.anchor, m.orientation, pattern_move_point(e));
        if (!on_board(q) || string_color[point_string[q]] != EMPTY)
            continue;
        switch (cls) {
        case CLASS_SHAPE:
            add(q, REASON_SHAPE, v, id, v / 2);
            break;
        case CLASS_TWO_ARMIES:
            if (advanced)
                add(q, mover_x ? REASON_CUT_FOLLOW : REASON_FOLLOW, v, id, 0);
            else if (two_armies && mover_x)
                cut_reasons(q, v, id, a1, a2, p1, p2, score);
            else if (two_armies)
                connect_reasons(q, v, id, a1, a2, p3);
            break;
        case CLASS_ARMY_FIGHT:
            if (play_level < FIGHT_LEVEL)
                break;
            if (mover_x)
                attack_reasons(q, v, id, a1, p1, p2);
            else
                defence_reasons(q, v, id, a1, p1, p2);
            break;
        case CLASS_ARMY:
            if (advanced) {
                if (play_level >= FOLLOW_LEVEL)
                    add(q, REASON_FOLLOW, v, id, 0);
            } else if (mover_x) {
                add(q, REASON_ARMY_X, v, id, 0);
            } else {
                // A strong army needs no save value on top.
                int s1 = army_first_string_checked(a1);
                if (v >= 0 && string_aliveness[s1] > ALIVE_LIMIT)
                    v += string_save_value[s1];
                add(q, REASON_ARMY_O, v, id, 0);
            }
            break;
        case CLASS_TERRITORY:
            if (play_level < TERRITORY_LEVEL)
                break;
            if (!advanced) {
                int t = std::abs(static_cast<int>(point_territory[q]));
                if (t > TERRITORY_SURE)
                    v = (TERRITORY_SPAN - t) * v / TERRITORY_DIVISOR;
                add(q, mover_x ? REASON_TERRITORY_X : REASON_TERRITORY_O, v, id, v / 2);
            } else if (play_level >= FOLLOW_LEVEL && board_size >= SMALL_BOARD) {
                add(q, REASON_TERRITORY_FOLLOW, v, id, v / 2);
            }
            break;
        case CLASS_OTHER:
            add(q, REASON_OTHER_PATTERN, v, id, v / 2 + 50);
            break;
        default:
            break;
        }
    }
}

void pattern_reasons(int color, int score)
{
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c]) {
            int id = list_value[c];
            const pattern_match& m = pattern_matches[id];
            int a1, a2, p1, p2, p3;
            int holds = check_pattern_match(m.pattern, m.orientation, p, a1, a2, p1, p2, p3, NOSTRING);
            bool advanced = m.move_index != pattern_first_move(m.pattern);
            if (holds || (advanced && play_level >= FIGHT_LEVEL))
                add_pattern_match_reasons(id, a1, a2, p1, p2, p3, color, score);
        }
}

void pattern_reason_points(const move_reason& r, int& p3, int& p4, int& p5, int& p6, int& p7)
{
    int* marks[5] = {&p3, &p4, &p5, &p6, &p7};
    for (int* mark : marks)
        *mark = NOSQUARE;
    const uint8_t* points = pattern_condition_points(r.pattern);
    const uint8_t* codes = pattern_condition_codes(r.pattern);
    for (int i = 0; i < PATTERN_MAX_CONDITIONS && points[i] != PATTERN_CONDITION_END; i++) {
        int n = codes[i] & COND_PARAM_MASK;
        if ((codes[i] & COND_TYPE_MASK) == COND_STATUS && n >= 3 && n <= 7)
            *marks[n - 3] = pattern_point(r.match_point, r.orientation, points[i]);
    }
}

int check_pattern_reason(move_reason& r, int m, int color)
{
    int p3, p4, p5, p6, p7;
    pattern_reason_points(r, p3, p4, p5, p6, p7);
    const int s3 = string_at(p3);
    const int s4 = string_at(p4);
    const int a3 = string_army[s3];
    const int a4 = string_army[s4];
    // A pass leaves no string t: every test of it fails.
    const int played = move_point[m];
    const int t = on_board(played) ? point_string[played] : NOSTRING;
    const bool t_stone = is_stone_string(t);
    const int at = string_aliveness[t];
    switch (r.code) {
    case REASON_OTHER_PATTERN:
        r.used = t_stone && at <= ALIVE_LIMIT;
        break;
    case REASON_SHAPE:
    case REASON_FOLLOW:
    case REASON_TERRITORY_FOLLOW:
        r.used = 1;
        break;
    case REASON_CUT:
    case REASON_CUT_FOLLOW: {
        bool ok = a3 != a4 && t_stone && string_threat[t] != THREAT_LOST && at <= DEAD_ABOVE;
        // A lost string between the two armies still joins them.
        if (ok && is_army(a3))
            for (uint16_t c = army_strings[a3]; ok && c != EOL; c = list_next[c])
                for (uint16_t d = string_enemies[list_value[c]]; ok && d != EOL; d = list_next[d]) {
                    int e = list_value[d];
                    if (string_threat[e] != THREAT_LOST)
                        continue;
                    for (uint16_t f = string_enemies[e]; f != EOL; f = list_next[f])
                        if (string_army[list_value[f]] == a4) {
                            ok = false;
                            break;
                        }
                }
        r.used = ok;
        break;
    }
    case REASON_CONNECT:
    case REASON_CONNECT_KILL:
        r.used = is_army(a3) && a3 == a4 && string_aliveness[s3] < 14;
        break;
    case REASON_ATTACK_PATTERN:
        r.used = t_stone && at < DEAD_FROM && string_threat[t] == 0;
        break;
    case REASON_DEFEND_PATTERN: {
        int a = string_aliveness[s3];
        r.used = is_stone_string(s3) && (a <= ALIVE_LIMIT || a == 8 || a == 9 || a == 11 || a == 13) && t_stone &&
                 string_threat[t] == 0 && string_army[s3] == string_army[t];
        break;
    }
    case REASON_ARMY_X:
        r.used = string_aliveness[s3] > 15;
        break;
    case REASON_ARMY_O:
        r.used = string_aliveness[s3] < 8;
        break;
    case REASON_TERRITORY_X: {
        bool ok = false;
        if (t_stone) {
            int ta = string_army[t];
            ok = (at < 18 && string_size[t] == 1) || (at == 18 && is_army(ta) && army_eye_total[ta] > 7) ||
                 (at < 17 && move_color[m] != color) || at < EYE_FIGHT;
        }
        r.used = ok;
        break;
    }
    case REASON_TERRITORY_O:
        r.used = t_stone && at < DEAD_FROM;
        break;
    default:
        break;
    }
    return r.value < 0 ? 1 : r.used;
}

int army_link_source_move(int point, int army)
{
    if (!is_army(army))
        return 0;
    for (uint16_t c = army_life_sources[army]; c != EOL; c = list_next[c]) {
        int id = list_value[c];
        if (life_sources[id].kind != SOURCE_LINK)
            continue;
        cell_list moves = source_make_moves(static_cast<uint16_t>(army), id);
        bool found = list_contains(static_cast<uint16_t>(point), moves) != 0;
        list_free(moves);
        if (found)
            return 1;
    }
    return 0;
}

cell_list pattern_moves_of_kind(int cls, int color, int side)
{
    cell_list out = EOL;
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c]) {
            const pattern_match& m = pattern_matches[list_value[c]];
            const int r = m.pattern;
            if (pattern_class(r) != cls || m.move_index == PATTERN_NO_MOVES)
                continue;
            bool bound = m.color_flag == 0 ? color == side : color != side;
            if (!bound)
                continue;
            int a1, a2, p1, p2, p3;
            int holds = check_pattern_match(r, m.orientation, p, a1, a2, p1, p2, p3, NOSTRING);
            if (!holds && m.move_index == pattern_first_move(r))
                continue;
            if (cls == CLASS_TWO_ARMIES &&
                (a1 == NOARMY || a2 == NOARMY || a1 == a2 || (army_class(a1) <= STRONG_LIMIT && army_class(a2) <= STRONG_LIMIT)))
                continue;
            if (cls == CLASS_ARMY_FIGHT) {
                bool weak_points = (!is_set(p1) || string_aliveness[string_at(p1)] < DEAD_FROM) &&
                                   (!is_set(p2) || string_aliveness[string_at(p2)] < DEAD_FROM);
                if (!(color != m.color_flag || weak_points) || army_class(a1) == CAPTURED)
                    continue;
            }
            for (int e = m.move_index; e >= 0; e = pattern_move_next_sibling(e)) {
                if (pattern_move_side(e) != side || pattern_move_units[pattern_move_priority(e)] == 0)
                    continue;
                int q = pattern_point(m.anchor, m.orientation, pattern_move_point(e));
                if (on_board(q))
                    list_insert_sorted(static_cast<uint16_t>(q), out);
            }
        }
    return out;
}
