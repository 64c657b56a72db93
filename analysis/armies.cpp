// Army merge and split: an army is the set of strings of one colour joined by
// connections above strength 5, with the captured enemy strings attached to it.
//
// A split regroups every string of the old army from scratch: each string not yet
// taken seeds a new army and floods breadth-first, layer by layer, over the strong
// connections that still hold and, when the seed is unthreatened, over captured enemy
// strings to the unthreatened strings around them. An army that comes out whole takes
// its old number back, so that regrouping an unchanged position keeps every number
// (the passes visit armies in number order); otherwise the old number is released
// last, so no new army of the split reuses it and it is the next number handed out.
#include <utility>

#include "analysis/analysis.h"
#include "board/game_path.h"

namespace {

bool is_captured_class(int s)
{
    return string_aliveness[s] == CAPTURED;
}

// The string o joins the new army b: it is listed there and queued for the next layer.
void join_flood(int o, int b, cell_list& strings, cell_list& next)
{
    string_army[o] = static_cast<uint16_t>(b);
    army_size[b] = static_cast<int16_t>(army_size[b] + string_size[o]);
    list_insert_sorted(static_cast<uint16_t>(o), strings);
    list_push_front(static_cast<uint16_t>(o), next);
}

// Floods the new army b from its seed s, which is already listed in strings, from
// army a; captured enemy strings it claims go to captured.
void flood_army(int s, int a, int b, cell_list& strings, cell_list& captured)
{
    bool bridge = string_threat[s] == 0;
    cell_list layer = EOL;
    list_push_front(static_cast<uint16_t>(s), layer);
    while (layer != EOL) {
        cell_list next = EOL;
        for (uint16_t k = layer; k != EOL; k = list_next[k]) {
            int t = list_value[k];
            for (uint16_t j = string_conns[t]; j != EOL; j = list_next[j]) {
                int c = list_value[j];
                if (conn_strength[c] <= 5)
                    continue;
                int o = conn_string1[c] == t ? conn_string2[c] : conn_string1[c];
                // Records of captured strings outlive the capture; they join nothing.
                if (string_army[o] != b && string_active[o])
                    join_flood(o, b, strings, next);
            }
            if (!bridge)
                continue;
            for (uint16_t j = string_enemies[t]; j != EOL; j = list_next[j]) {
                int e = list_value[j];
                if (!is_captured_class(e) || captured_by_army[e] == b)
                    continue;
                list_insert_sorted(static_cast<uint16_t>(e), captured);
                captured_by_army[e] = static_cast<uint16_t>(b);
                for (uint16_t i = string_enemies[e]; i != EOL; i = list_next[i]) {
                    int g = list_value[i];
                    if (!is_captured_class(g) && string_threat[g] == 0 && string_army[g] == a)
                        join_flood(g, b, strings, next);
                }
            }
        }
        list_free(layer);
        layer = next;
    }
}

// The split of a made the one army b: b goes back to the number a, and b is released.
void keep_number(int a, int b)
{
    for (uint16_t k = army_captured_strings[a]; k != EOL; k = list_next[k])
        if (captured_by_army[list_value[k]] == a)
            captured_by_army[list_value[k]] = NOARMY;
    for (uint16_t k = army_strings[b]; k != EOL; k = list_next[k])
        string_army[list_value[k]] = static_cast<uint16_t>(a);
    for (uint16_t k = army_captured_strings[b]; k != EOL; k = list_next[k])
        captured_by_army[list_value[k]] = static_cast<uint16_t>(a);
    std::swap(army_run_lists[a], army_run_lists[b]);
    for (auto* field : {&army_strings, &army_captured_strings, &army_libs, &army_nbrs, &army_vital_points, &army_eyes,
                        &army_life_sources})
        std::swap((*field)[a], (*field)[b]);
    std::swap(army_libcount[a], army_libcount[b]);
    army_size[a] = army_size[b];
    free_army(b);
}

} // namespace

void merge_armies(int a, int b)
{
    if (a == b || a == NOARMY || b == NOARMY)
        return;
    army_merge(a, b);
}

void split_army(int a)
{
    if (a == NOARMY)
        return;
    bool short_of_numbers = false;
    int parts = 0;
    int made = NOARMY;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        if (string_army[s] != a)
            continue;
        int b = army_take_number();
        if (b == NOARMY) {
            short_of_numbers = true;
            continue;
        }
        cell_list strings = EOL;
        cell_list captured = EOL;
        list_insert_sorted(static_cast<uint16_t>(s), strings);
        string_army[s] = static_cast<uint16_t>(b);
        army_size[b] = string_size[s];
        if (!is_captured_class(s))
            flood_army(s, a, b, strings, captured);
        list_free(army_strings[b]);
        list_free(army_captured_strings[b]);
        army_strings[b] = strings;
        army_captured_strings[b] = captured;
        parts++;
        made = b;
    }

    if (!short_of_numbers) {
        if (parts == 1)
            keep_number(a, made);
        else
            free_army(a);
        return;
    }
    // The strings that found no new army stay in a, which is kept.
    cell_list kept = EOL;
    int16_t size = 0;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
        if (string_army[list_value[k]] == a) {
            list_insert_sorted(list_value[k], kept);
            size = static_cast<int16_t>(size + string_size[list_value[k]]);
        }
    cell_list kept_captured = EOL;
    for (uint16_t k = army_captured_strings[a]; k != EOL; k = list_next[k])
        if (captured_by_army[list_value[k]] == a)
            list_insert_sorted(list_value[k], kept_captured);
    list_free(army_strings[a]);
    list_free(army_captured_strings[a]);
    army_strings[a] = kept;
    army_captured_strings[a] = kept_captured;
    army_size[a] = size;
}
