// Ko threats and link reasons: while a ko is on, the liberties of the opponent's alive
// two-liberty strings rated by what capturing them gains, capped by what the ko is
// worth; and the points that join or cut two strings of the side to move that belong
// to different armies.
#include <algorithm>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

constexpr int REASON_KO_THREAT = 22;
constexpr int REASON_ONE_POINT_LINK = 103;
constexpr int REASON_CUT_POINT = 135;
constexpr int REASON_WATCH_LINK = 140;

// A string above this class makes the ko worth fighting; at or below it an opponent
// string is alive enough to be a threat's target.
constexpr int KO_WORTH_CLASS = 7;
// Own strings from this class on are dead: capturing next to them rescues their stones.
constexpr int DEAD_FROM = 19;
constexpr int STONE_WORTH = 50;
constexpr int SHAPE_CONTESTED = 1;

constexpr int STRENGTH_SOLID = 7;
constexpr int STRENGTH_CONNECTED = 6;
constexpr int STRENGTH_WEAK_SHARED = 5;
constexpr int CONNECTED_VALUE_MAX = 100;
constexpr int TYPE_ONE_POINT = 1;
constexpr int TYPE_TWO_POINT = 2;

bool has_liberty(int s, int p)
{
    return list_contains_sorted(static_cast<uint16_t>(p), string_libs[s]) != 0;
}

} // namespace

int is_ko_fight_string(int s)
{
    const int k = ko_point;
    if (k == NOSQUARE)
        return 0;
    const int col = string_color[s];
    int stone = NOSQUARE;
    const int start = point_nbr_start[k];
    for (int i = start; i < nbr_end[start]; i++) {
        stone = k + nbr_offset[i];
        uint16_t t = point_string[stone];
        if (t != NOSTRING && string_color[t] == col && string_size[t] == 1 && string_libcount[t] == 1)
            break;
    }
    if (stone == NOSQUARE || point_string[stone] == NOSTRING)
        return 0;
    for (uint16_t c = string_enemies[point_string[stone]]; c != EOL; c = list_next[c]) {
        uint16_t t = list_value[c];
        if (string_libcount[t] == 1 && list_contains_sorted(static_cast<uint16_t>(s), string_enemies[t]))
            return 1;
    }
    return 0;
}

void ko_threat_reasons(int color)
{
    const int k = ko_point;
    if (k == NOSQUARE)
        return;
    int worth = 0;
    for (int col = BLACK; col <= WHITE; col++)
        for (uint16_t c = point_adj_strings[2 * k + col]; c != EOL; c = list_next[c]) {
            uint16_t t = list_value[c];
            if (string_aliveness[t] > KO_WORTH_CLASS)
                worth += STONE_WORTH * (string_libcount[t] + string_size[t]);
        }
    const int other = 1 - color;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_color[s] != other || string_libcount[s] != 2 ||
            string_aliveness[s] > KO_WORTH_CLASS || has_liberty(s, k) || is_ko_fight_string(s) != 0)
            continue;
        int v = STONE_WORTH * string_size[s];
        bool threat = false;
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
            uint16_t t = list_value[c];
            if (string_aliveness[t] >= DEAD_FROM)
                v += STONE_WORTH * (string_libcount[t] + string_size[t]);
            else
                threat = true;
        }
        if (!threat)
            continue;
        v = std::min(v, worth);
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
            int l = list_value[c];
            if (point_empty_nbrs[l] > 0 || point_shape[l] == SHAPE_CONTESTED)
                add_move_reason(static_cast<int16_t>(l), REASON_KO_THREAT, v, NOSQUARE, 0);
        }
    }
}

void link_a_reasons(int conn, int value)
{
    if (conn_type[conn] != TYPE_TWO_POINT || conn_points_a[conn] == EOL)
        return;
    int16_t w1 = NOSQUARE;
    int16_t w2 = NOSQUARE;
    if (eval_link_a_one(conn, list_value[conn_points_a[conn]], w1, w2, NOSTRING) == 0)
        return;
    add_move_reason(w1, REASON_WATCH_LINK, value, NOSQUARE, 0);
    if (w2 != NOSQUARE)
        add_move_reason(w2, REASON_WATCH_LINK, value, NOSQUARE, 0);
}

void link_reasons(int conn, int string1, int string2)
{
    const int strength = conn_strength[conn];
    if (strength == STRENGTH_SOLID)
        return;
    int v = connect_armies_value(string_army[string1], string_army[string2]);
    if (v == 0)
        return;
    if (strength == STRENGTH_CONNECTED)
        v = std::min(v, CONNECTED_VALUE_MAX);
    if (conn_count_e[conn] == 1 && conn_type[conn] == TYPE_ONE_POINT) {
        const int x = list_value[conn_points_e[conn]];
        if (strength == STRENGTH_WEAK_SHARED)
            v = 0;
        add_move_reason(static_cast<int16_t>(x), REASON_ONE_POINT_LINK, v, NOSQUARE, 0);
        int cut = find_cut_point(string1, string2, x);
        if (cut != NOSQUARE)
            add_move_reason(static_cast<int16_t>(cut), REASON_CUT_POINT, v, NOSQUARE, 0);
    } else if (conn_count_a[conn] == 2) {
        link_a_reasons(conn, v);
    }
}
