// Ko points, fights and the final status of armies: the eyes a capture gives a
// neighbour, an army judged against its weak neighbours, a second look for two eyes,
// and the decision tree that gives every army the life evaluation left undecided its
// final class (6 to 22) and life values.
//
// army_final_status reads the per-army figures of the army pass and the life
// evaluation. It first asks army_fight_status, whose values stand wherever a later
// branch sets none; then, in order: a runner that also has eyes (class 6), the weak and
// cramped armies (11, 14, 16 when they can still run or fight; 15, 18 to 22 when they
// cannot; the fight class itself when a fight decides), the runners (7, or 12 when
// threatened), and the armies with eyes enough to be strong (6, 7, 8, 10, 12, 15). A
// class-12 army with weak neighbours gets one more fight look.
#include <algorithm>
#ifdef VELM_FIGHT_LOOK_VERIFY
#include <cstdio>
#endif

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/race_memo.h"
#include "board/queries.h"
#include "tactics/tactics.h"
#ifdef VELM_FIGHT_LOOK_VERIFY
#include "board/verify_tally.h"
#endif

using conn_eval::anchor_of;
using conn_eval::nbrs_of;
using conn_eval::on_board;

namespace {

// A neighbour whose capture frees this much room gives two eyes, this much one.
constexpr int ROOM_TWO_EYES = 8;
constexpr int ROOM_ONE_EYE = 3;
// Room beyond which walking the liberties still gives one eye at best.
constexpr int ROOM_BEST_EYE = 6;
// Strings of this many stones are valued on a temporary eye record.
constexpr int NAKADE_STONES_MIN = 3;
constexpr int NAKADE_STONES_MAX = 6;
// Diagonals held around a false eye from which capturing mends it.
constexpr int FALSE_EYE_MENDED = 3;
// The fight values of classes 13 and 17 stay within this.
constexpr int FIGHT_VALUE_MAX = 45;
// Life sources worth more than this count in the final values.
constexpr int SOURCE_COUNTED_HI = 8;
// Caps of the final values by branch.
constexpr int FINAL_VALUE_MAX = 45;
constexpr int DEAD_VALUE_MAX = 35;
constexpr int LIFE_VALUE_MAX = 50;
constexpr int LIFE_VALUE_MIN = -50;

// The wall colour of p when it is a ko point; EMPTY (no wall) otherwise and for NOSQUARE.
int ko_wall(int p)
{
    if (!on_board(p))
        return EMPTY;
    int color = EMPTY;
    return is_ko_point(p, color) ? color : EMPTY;
}

// The eye record at the anchor point of string s; 0 none.
int eye_at_anchor(int s)
{
    int p = anchor_of(s);
    return on_board(p) ? point_eye[p] : 0;
}

// The traces a fight look can leave for the readers: node steps, reads, the node count
// the last read left, the reading-path stones, the neighbour-list orders, and the head
// of the free eye records (a temporary record is taken off it and put back in front).
struct reader_marks {
    int32_t nodes = node_counter;
    int64_t reads = tac_read_calls;
    int32_t tac = tac_nodes;
    std::array<uint32_t, 2> hash = board_hash;
    uint64_t orders = adj_order_hash;
    uint16_t free_eye = eye_free;
    bool operator==(const reader_marks&) const = default;
};

#ifdef VELM_FIGHT_LOOK_VERIFY
// Built with VELM_FIGHT_LOOK_VERIFY, every second fight look taken from the first is
// made again and compared: its answer, and that it too left every trace alone (counts on
// stderr at exit).
verify_tally& fight_look_checks()
{
    static verify_tally r{"FIGHT LOOK VERIFY checks"};
    return r;
}
void fight_look_verify(int a, int fs, int value, int second, int ce, int cem)
{
    reader_marks before;
    int v = 0;
    int s = 0;
    int c = 0;
    int cm = 0;
    int again = army_fight_status(a, v, s, c, cm);
    verify_tally& r = fight_look_checks();
    r.checks++;
    if ((again != fs || v != value || s != second || c != ce || cm != cem || !(reader_marks{} == before)) &&
        r.bad++ < 10)
        fprintf(stderr, "FIGHT LOOK VERIFY mismatch: army %d class %d/%d value %d/%d second %d/%d\n", a, again, fs, v,
                value, s, second);
}
#endif

int index_of_run(int i)
{
    return std::clamp(i, 0, RUN_BASE_INDEX_MAX);
}

// The eyes left by capturing the one string s of 3 to 6 stones, valued on a temporary
// record: v its eye_val, best its eye_max - eye_val. False when no record is free.
bool nakade_value(int s, int& v, int& best)
{
    if (eye_free == EOL)
        return false;
    int t = list_pop_front(eye_free);
    std::array<int16_t, NAKADE_STONES_MAX + 1> stones{};
    string_points(s, stones.data());
    for (int i = 0; i < string_size[s]; i++)
        list_insert_sorted(static_cast<uint16_t>(stones[i]), eye_points[t]);
    eye_type[t] = EYE_NEW;
    eye_color[t] = static_cast<int8_t>(1 - string_color[s]);
    eye_min[t] = eye_val[t] = eye_max[t] = eye_pot[t] = eye_flag[t] = 0;
    eval_captured_stones_eye(s, t, string_libs[s], static_cast<uint16_t>(RESULT_EYE_BASE + t),
                             eye_read_libs_by_level[play_level]);
    v = eye_val[t];
    best = eye_max[t] - eye_val[t];
    eye_pot[t] = eye_flag[t] = 0;
    free_eye_record(t);
    return true;
}

// Room the liberties of army a add: for a contested liberty its empty neighbours not
// met before, else its edge_count, or 1.
int liberty_room(int a)
{
    int room = 0;
    cell_list seen = EOL;
    list_copy(army_libs[a], seen);
    for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
        int l = list_value[k];
        if (point_shape[l] == 1) {
            for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j])
                room += list_insert_sorted(list_value[j], seen);
        } else if (edge_count[l] != 0) {
            room += edge_count[l];
        } else {
            room++;
        }
    }
    list_free(seen);
    return room;
}

// 8 for each false single-point eye of b that the stones of a and b hold on three
// diagonals or more (the first line counting as one).
int mended_false_eyes(int a, int b)
{
    int add = 0;
    for (uint16_t k = army_eyes[b]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        if (eye_type[e] != EYE_SINGLE_POINT || eye_max[e] != 0 || eye_points[e] == EOL)
            continue;
        int p = list_value[eye_points[e]];
        int held = point_edge[p] <= 1 ? 1 : 0;
        int start = point_nbr_start[p];
        for (int i = start; i < diag_end[start]; i++) {
            uint16_t s = point_string[p + diag_offset[i]];
            if (s != NOSTRING && (string_army[s] == a || string_army[s] == b))
                held++;
        }
        if (held >= FALSE_EYE_MENDED)
            add += EYE;
    }
    return add;
}

// Life sources of the army worth more than SOURCE_COUNTED_HI at best.
int counted_sources(int a)
{
    int n = 0;
    for (uint16_t k = army_life_sources[a]; k != EOL; k = list_next[k])
        if (life_sources[list_value[k]].hi > SOURCE_COUNTED_HI)
            n++;
    return n;
}

} // namespace

int capture_eye_value(int a, int b, int* best_out)
{
    int best = 0;
    int v = 0;
    int s = army_first_string_checked(a);
    if (s == NOSTRING || !is_army(a)) {
        if (best_out)
            *best_out = 0;
        return 0;
    }
    bool safe = string_threat[s] == 0;
    if (safe) {
        if (string_aliveness[s] == CAPTURED) {
            int e = eye_at_anchor(s);
            if (e != 0)
                best = eye_max[e] - eye_val[e];
        } else {
            int room = army_libcount[a] + army_size[a];
            v = room >= ROOM_TWO_EYES ? 2 * EYE : room >= ROOM_ONE_EYE ? EYE : 0;
            bool one_string = list_next[army_strings[a]] == EOL;
            if (one_string && string_size[s] >= NAKADE_STONES_MIN && string_size[s] <= NAKADE_STONES_MAX) {
                nakade_value(s, v, best);
            } else if (room < ROOM_TWO_EYES) {
                room += liberty_room(a);
                if (room > ROOM_BEST_EYE)
                    best += EYE;
            }
        }
    } else {
        int u = 0;
        if (is_army(b)) {
            for (uint16_t k = army_life_sources[b]; k != EOL; k = list_next[k]) {
                const life_source& r = life_sources[list_value[k]];
                if ((r.kind == SOURCE_LOST_NEIGHBOUR || r.kind == SOURCE_WEAK_NEIGHBOUR) && r.target == a) {
                    best = r.hi - r.lo;
                    u = r.lo;
                    break;
                }
            }
        }
        int e = eye_at_anchor(s);
        v = u + (e != 0 ? eye_max[e] : 0);
    }
    int add = 0;
    if (is_army(b)) {
        if (safe) {
            for (uint16_t k = army_nbrs_inline(a); k != EOL; k = list_next[k]) {
                int m = list_value[k];
                if (m != b)
                    v += army_joint_eyes(b, m) + army_run_value[m] - army_eye_total[b];
            }
        }
        add = mended_false_eyes(a, b);
    }
    if (best_out)
        *best_out = best + v + add;
    return v + add;
}

int has_class5_nbr(int a)
{
    for (uint16_t k = army_nbrs_inline(a); k != EOL; k = list_next[k]) {
        int s = army_first_string_checked(list_value[k]);
        if (s != NOSTRING && string_aliveness[s] == 5)
            return 1;
    }
    return 0;
}

int army_fight_status(int a, int& value, int& second, int& ce, int& cem)
{
    value = second = LIFE_VALUE_MIN;
    ce = cem = 0;
    if (army_first_string_checked(a) == NOSTRING)
        return 0;
    int e = army_eye_total[a];
    int e0 = e;
    bool weak_seen = false;
    int fight_best = 0;
    int result = 0;
    for (uint16_t k = army_nbrs_inline(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int s = army_first_string_checked(n);
        if (s == NOSTRING)
            continue;
        int cls = string_aliveness[s];
        if (!(cls == 3 || cls == 4 || (cls >= 6 && cls <= ALIVE_UNDECIDED)) || army_run_value[n] >= 8)
            continue;
        int r = semeai_classify(a, n);
        if (r == RACE_LOST || r == RACE_NONE)
            continue;
        int threat = string_threat[s];
        if (threat != 2)
            weak_seen = true;
        int d = 0;
        int g = capture_eye_value(n, a, &d);
        e += d;
        if (r == RACE_WON && threat == 0) {
            ce += g;
            cem += d;
        }
        if (threat == 2) {
            int rec = eye_at_anchor(s);
            e -= rec != 0 ? eye_max[rec] : 0;
        } else if (e0 + d > 15 && r < RACE_EVEN && cls != 3 && cls != 4 &&
                   army_eye_total[n] + army_best_make[a] < 2 * EYE && no_stronger_race(n, a, 1)) {
            int v = semeai_value(a, n, 0, 0) - 50;
            if (v > value)
                value = second = v;
            result = 9;
            continue;
        }
        if (result == 9)
            continue;
        int sv = semeai_value(a, n, 0, 0);
        if (e0 + d > 15)
            second = std::max(second, sv - 50);
        if (cls == 4)
            sv = std::min(sv, 10);
        fight_best = std::max(fight_best, sv);
        if ((r == RACE_TEMPO && capture_eye_value(n, a) + army_eye_sum[a] > 15) ||
            (d > 15 && cls != 4 && (r < RACE_BEHIND || r == RACE_SHARED)))
            result = 13;
    }
    if (result == 9)
        return 9;

    race_counts counts = semeai_counts(a, NOARMY);
    int c2 = counts.max;
    int c3 = counts.second;
    int run = army_run_value[a];
    if (result == 13) {
        value = army_weak_nbr_eyes[a] / 2 + c3 - 60 + 2 * run + army_extra_eyes[a] + fight_best;
        value = std::clamp(value, -FIGHT_VALUE_MAX, FIGHT_VALUE_MAX);
        second = std::max(second, value);
        return 13;
    }
    if (weak_seen && army_extra_eyes[a] + e >= 12) {
        value = army_weak_nbr_eyes[a] / 2 + fight_best + 2 * run + std::min<int>(army_extra_eyes[a], 2 * EYE) + c3 - 60;
        value = std::clamp(value, -FIGHT_VALUE_MAX, FIGHT_VALUE_MAX);
        second = std::max(second, value);
        if (e >= 2 * EYE && run > 2 && fight_best > 40)
            return 13;
        if (run <= 3 || c2 <= 15)
            return 17;
    }
    return 0;
}

void army_second_look(int a, cell_list& undecided)
{
    int s = army_first_string_checked(a);
    if (s == NOSTRING)
        return;
    life_eval_result r;
    int best = army_life_eval(a, r);
    army_store_life_eval(a, r);
    int kc = ko_wall(r.make_after_break_point);
    int e = army_eye_sum[a];
    int r1 = r.make_after_break;
    int r9 = r.spare_sources;
    int y = e + r1;
    if (string_aliveness[s] <= 3 || string_threat[s] != 0 || kc == 1 - string_color[s])
        return;
    if (y > 19 || (y > 15 && (r9 > 7 || army_run_value[a] > 2 || army_link_run[a] > 2)) || (e == EYE && r1 > 7) ||
        (r9 > 15 && y > 11 && e + best > 15) || (y > 7 && r9 > 23 && e + best > 11) || (r1 > 11 && r1 + r9 > 23)) {
        army_set_alive(a, 3, 50, -50);
        list_remove_sorted(static_cast<uint16_t>(a), undecided);
    }
}

void army_final_status(int a)
{
    int s = army_first_string_checked(a);
    if (s == NOSTRING || !is_army(a) || string_aliveness[s] < 6)
        return;
    int color = string_color[s];
    int opp = 1 - color;
    bool threatened = string_threat[s] != 0;
    int run = army_run_value[a];
    int link = army_link_run[a];
    int idx = index_of_run(link / 2 + run);
    bool cramped = run < 3 && link < 3;
    int m = army_best_make[a];
    int r1 = army_make_after_break[a];
    int r2 = army_second_make[a];
    int r9 = army_spare_sources[a];
    int r11 = army_ko_eyes[a];
    int r12 = army_link_eye_pot[a];
    int e = army_eye_total[a];
    int e0 = army_eye_sum[a];
    int pot = army_eye_pot[a];
    int kc4 = ko_wall(army_best_make_point[a]);
    int kc5 = ko_wall(army_second_make_point[a]);
    int kc8 = ko_wall(army_make_after_break_point[a]);
    int kko = ko_wall(ko_point);
    int sources = counted_sources(a);
    int threshold = run_threshold[color];
    bool short_of_room = army_size[a] < 2 && army_libcount[a] < 4;

    int value = LIFE_VALUE_MIN;
    int second = LIFE_VALUE_MIN;
    int ce = 0;
    int cem = 0;
    reader_marks before_fight;
    int fs = army_fight_status(a, value, second, ce, cem);
    // A look that made no reading move and left every trace as it found them changed
    // nothing it reads but the race counts it kept and the neighbour lists it built,
    // which it would find again: looked at once more, it gives the same.
    bool fight_quiet = army_fight_reuse_on && reader_marks{} == before_fight;
    int fight_value = value;
    int fight_second = second;
    army_capture_eyes[a] = static_cast<int16_t>(ce);
    army_capture_eyes_max[a] = static_cast<int16_t>(cem);
    int cls = fs;

    if (army_libcount[a] > 3 && !threatened && kc8 != opp && run > 8 &&
        (e0 + r1 > 11 || (r1 > 3 && run + r9 / 2 + e0 + r1 > 19))) {
        army_set_alive(a, 6, std::min(value, LIFE_VALUE_MAX), second);
        return;
    }

    bool strong = army_owner_first_eyes(a) + army_weak_nbr_eyes[a] >= 2 * EYE || (run >= 2 * threshold && e + m > 7);
    if (!strong && (run < threshold || short_of_room)) {
        bool no_fight = fs == 0 || link + run > 8;
        if (no_fight && !cramped) {
            int e2 = army_extra_eyes[a] + e;
            int base = 0;
            if ((e2 + army_weak_nbr_eyes[a] >= 4 && run >= 6) || (army_weak_nbr_count[a] > 0 && run >= 6)) {
                cls = 11;
                base = fight_base_by_run[idx];
            } else {
                cls = run < 6 && link + run < 9 ? 16 : 14;
                base = weak_base_by_run[idx];
            }
            value = std::min(base - 16 + 2 * e2 + 2 * sources, FINAL_VALUE_MAX);
        } else if (no_fight) {
            if (r11 + e + m >= 2 * EYE) {
                cls = 15;
            } else {
                int x = army_extra_eyes[a] + pot;
                int w = army_weak_nbr_count[a];
                int linked = 2 * (link + run + army_link_eyes[a]);
                if (run >= 2 || link >= 2 || x + army_weak_nbr_eyes[a] + r11 > 9 || pot + m > 9 || r1 > 7 || r2 > 7 ||
                    r12 > 15 || r11 + m > 8) {
                    cls = 18;
                    value = w - 50 + linked + r1 / 4 + pot / 4 + m / 4;
                } else if ((w == 0 || x < 4) && army_extra_eyes[a] < EYE && run == 0) {
                    if (w > 0 || has_class5_nbr(a))
                        cls = 20;
                    else
                        cls = pot < EYE ? 22 : 21;
                } else {
                    cls = 19;
                    value = r1 / 4 - 50 + linked + pot / 4 + m / 4 + w;
                }
                if (cls == 18 || cls == 19) {
                    if (pot + m > 8)
                        value += 2 * (e + m) - 16;
                    value = std::min(value + 2 * sources, DEAD_VALUE_MAX);
                }
            }
        } else {
            value += 5 * run - 8 + 2 * r1;
            if (e > 7 && e + m > 20)
                value += 2 * (e + m) - 40;
            if (pot + r1 > 15)
                value += 30;
            value = std::min(value, FINAL_VALUE_MAX);
        }
    } else if (!strong) {
        cls = threatened ? 12 : 7;
    } else if (!threatened) {
        int base = 0;
        if (army_libcount[a] >= 4 &&
            ((run >= 9 && (e0 + m >= 2 * EYE || e0 + r1 >= EYE)) || (run >= 12 && e0 + r1 >= EYE && r9 + e0 + m >= 2 * EYE))) {
            cls = 6;
            base = 50;
        } else if (!cramped) {
            cls = run < threshold || short_of_room ? 8 : 7;
            base = runner_base_by_run[index_of_run((link + 1) / 2 + run)];
        } else if ((kc4 == color && e + m > 15) || (kc5 == color && r2 + e > 15)) {
            cls = 10;
            base = life_base_by_class[10];
        } else if (kc4 == opp) {
            cls = 15;
            base = life_base_by_class[15];
        } else if (r11 == 0) {
            cls = 12;
            base = 0;
        } else if (kko == color) {
            cls = 10;
            base = life_base_by_class[10];
        } else if (kko == opp) {
            cls = 15;
            base = life_base_by_class[15];
        } else {
            cls = 12;
            base = 0;
        }
        value = base + 5 * run - 8 + 2 * r1;
        if (e > 7 && e + m > 20)
            value += 2 * (e + m) - 40;
        if (pot + r1 > 15)
            value += 30;
        value = std::min(value + 2 * sources, FINAL_VALUE_MAX);
        if (cls == 10)
            value = std::min(value + 2 * r9, FINAL_VALUE_MAX);
    } else if (kc4 == color && e + m > 15) {
        cls = 10;
    } else if (ko_point == NOSQUARE || ko_point != string_capture_point[s]) {
        if (kc5 == color && r2 + e > 15)
            cls = 10;
        else if (kc4 == opp)
            cls = 15;
        else if (e + r11 >= 2 * EYE && kko == color)
            cls = 10;
        else if (r11 != 0 && kko == opp)
            cls = 15;
        else
            cls = 12;
    } else {
        cls = nbrs_of(ko_point, color) > 0 ? 10 : 15;
    }

    if (cls == 12 && !threatened && army_weak_nbr_count[a] > 0 && run < 9) {
        int again = fs;
        if (fight_quiet) {
            army_fight_reuses++;
            value = fight_value;
            second = fight_second;
#ifdef VELM_FIGHT_LOOK_VERIFY
            fight_look_verify(a, fs, value, second, ce, cem);
#endif
        } else {
            int ce2 = 0;
            int cem2 = 0;
            again = army_fight_status(a, value, second, ce2, cem2);
        }
        if (again == 9)
            cls = 9;
    }
    army_set_alive(a, cls, std::min(value, LIFE_VALUE_MAX), second);
}
