// Eye-move reading: the owner's stone tried at each vital point of an army's eyes, the
// eyes around it valued again on spare records, and the gain kept as a life source.
//
// Design: one trial move on the reading path per point. Before the eyes are valued the
// strings the move decides are patched by hand (a string it puts in atari becomes lost,
// an enemy string it captures CAPTURED, an own string it saves safe), each patch noted
// in a small table and undone in reverse order after the move is taken back, so that a
// string patched twice ends with its first value. The spare records come from the front
// of eye_free and go back to its front; the reads they make register under the record
// they stand in for, and those registrations stay.
#include <algorithm>
#include <array>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/probe_memo.h"
#include "analysis/race_memo.h"
#include "board/work_counts.h"
#include "tactics/tactics.h"

using conn_eval::captured;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::string_at;
using conn_eval::trial_moves;

namespace {

// Strings one trial move may patch, and how many of them the atari step may take.
constexpr int EYE_MOVE_MARKS = 49;
constexpr int EYE_MOVE_ATARI_MARKS = 5;
// The liberty limit of the capture reads, and of the eye evaluations on spare records.
constexpr int EYE_MOVE_READ_LIBS = 2;
constexpr int EYE_MOVE_EVAL_LEVEL = 2;
// What a new eye beside the move, or a spare record, adds at best when playing first
// there gains nearly an eye more than its potential.
constexpr int EYE_MOVE_OPEN_BONUS = 4;
// The class an own string the move saves holds while the eyes are valued: unsettled, in
// a fight with an enemy string.
constexpr uint8_t EYE_MOVE_SAVED_CLASS = 13;

// The strings a trial move patched, with the class byte and threat each had before.
struct status_marks {
    struct entry {
        uint16_t s;
        uint8_t aliveness;
        uint8_t threat;
    };
    std::array<entry, EYE_MOVE_MARKS> entries{};
    int count = 0;

    // Notes s and gives it the class byte cls and the threat; false when the table is full.
    bool patch(int s, uint8_t cls, uint8_t threat)
    {
        if (count >= EYE_MOVE_MARKS)
            return false;
        entries[count++] = {static_cast<uint16_t>(s), string_aliveness[s], string_threat[s]};
        class_patches_open++;
        string_aliveness[s] = cls;
        string_threat[s] = threat;
        return true;
    }
    void restore()
    {
        while (count > 0) {
            const entry& m = entries[--count];
            string_aliveness[m.s] = m.aliveness;
            string_threat[m.s] = m.threat;
            class_patches_open--;
        }
    }
};

// A string that stands, is in atari, is not CAPTURED and has no threat yet.
bool fresh_atari(int s)
{
    return s != NOSTRING && string_libcount[s] == 1 && !captured(s) && string_threat[s] == 0;
}

// The string at the first point of record e; NOSTRING when that point is empty.
int first_point_string(int e)
{
    cell_list pts = eye_points[e];
    return pts == EOL ? NOSTRING : string_at(list_value[pts]);
}

bool is_vital_for(int e, int p)
{
    return e != 0 && list_contains_masked(static_cast<uint16_t>(p), eye_vital_points[e], EYE_POINT_BITS);
}

bool in_army_eyes(int e, int a)
{
    return list_contains_sorted(static_cast<uint16_t>(e), army_eyes[a]);
}

// The move at p made the enemy string X of a capture eye of c lost for good: the move
// fills X's capture point while X was already threatened, or a short read captures X
// with X's side moving first and owning the kos.
bool capture_settled(int X, int p)
{
    if (p == string_capture_point[X] && string_threat[X] >= 2)
        return true;
    if (string_libcount[X] >= 3)
        return false;
    int side = string_color[X];
    int16_t out = NOSQUARE;
    return tac_read(static_cast<uint16_t>(X), eye_save_depth_by_level[play_level], eye_save_nodes_by_level[play_level],
                    EYE_MOVE_READ_LIBS, tac_breadth_by_level[play_level], side, NOSTRING, out, side) == TAC_CAPTURED;
}

// Patches the strings the stone of c at p decides: the atari marks, the enemy strings
// of c's capture eyes it captures and the own strings of the opponent's capture eyes
// it saves.
void patch_decided_strings(int p, int c, status_marks& marks)
{
    int S = point_string[p];
    if (fresh_atari(S))
        marks.patch(S, string_aliveness[S], 2);
    for (uint16_t k = string_enemies[S]; k != EOL && marks.count < EYE_MOVE_ATARI_MARKS; k = list_next[k]) {
        int s = list_value[k];
        if (fresh_atari(s))
            marks.patch(s, string_aliveness[s], 2);
    }
    for (uint16_t k = point_eye_vital[p]; k != EOL && marks.count < EYE_MOVE_MARKS; k = list_next[k]) {
        int e = list_value[k] & EYE_POINT_BITS;
        if (eye_color[e] != c || eye_type[e] != EYE_CAPTURE)
            continue;
        int X = first_point_string(e);
        if (X != NOSTRING && string_color[X] == 1 - c && capture_settled(X, p))
            marks.patch(X, CAPTURED, 0);
    }
    for (uint16_t k = point_eye_vital[p]; k != EOL && marks.count < EYE_MOVE_MARKS; k = list_next[k]) {
        int e = list_value[k] & EYE_POINT_BITS;
        if (eye_color[e] != 1 - c || eye_type[e] != EYE_CAPTURE)
            continue;
        int Y = first_point_string(e);
        if (Y != NOSTRING && string_color[Y] == c && string_save_point[Y] == p)
            marks.patch(Y, EYE_MOVE_SAVED_CLASS, 0);
    }
}

// The larger two of a stream of values, both 0 to begin with.
struct top_two {
    int first = 0;
    int second = 0;
    void add(int v)
    {
        if (v > first) {
            second = first;
            first = v;
        } else if (v > second) {
            second = v;
        }
    }
};

// Takes a spare record; 0 when none is free.
int take_spare()
{
    return eye_free == EOL ? 0 : list_pop_front(eye_free);
}

// The new eyes at the empty neighbours of p, after c's stone there: each liberty of the
// army a next to p, well enclosed by c, that no record nor vital point already covers
// is valued on a spare record under depid.
void add_new_eyes(int p, int a, int c, cell_list whole, cell_list& merged, uint16_t depid, int& sum, int& hi)
{
    for_nbrs(p, [&](int q) {
        if (!empty_at(q) || nbrs_of(q, 1 - c) != 0 || list_contains_sorted(static_cast<uint16_t>(q), merged))
            return false;
        int old = point_eye[q];
        if (is_vital_for(old, q))
            return false;
        // With no enemy stone next to q, c's stone at p is its only colour.
        if (empty_point_shape(q) <= 4 || !list_contains_sorted(static_cast<uint16_t>(q), army_libs[a]))
            return false;
        int t = take_spare();
        if (t == 0)
            return true;
        eval_eye(q, t, depid, 0, EYE_MOVE_EVAL_LEVEL);
        if (list_count_common(eye_points[t], whole) == 0) {
            sum += eye_val[t];
            hi += eye_pot[t];
            if (eye_pot[t] + EYE <= eye_max[t])
                hi += EYE_MOVE_OPEN_BONUS;
        } else if (old != 0 && eye_val[old] < eye_val[t]) {
            sum += eye_val[t] - eye_val[old];
            hi += eye_pot[t] - eye_val[old];
        }
        list_merge(eye_points[t], merged);
        free_eye_record(t);
        return false;
    });
}

// The records at the merged points that the move at p did not value again (p is not
// vital for them) were counted before: each is taken off once.
void drop_overlap(int p, cell_list merged, int& sum, int& hi)
{
    cell_list counted = EOL;
    for (uint16_t k = merged; k != EOL; k = list_next[k]) {
        int r = point_eye[list_value[k]];
        if (r == 0 || is_vital_for(r, p) || !list_insert_sorted(static_cast<uint16_t>(r), counted))
            continue;
        sum -= eye_val[r];
        hi -= eye_val[r];
    }
    list_free(counted);
}

} // namespace

int revalue_eye_after_move(int p, int e, int o, cell_list& merged, int& extra, int& pot)
{
    int c = 1 - o;
    int old = eye_val[e];
    extra = 0;
    pot = 0;
    int s = 0;
    top_two gain_val;
    top_two gain_pot;
    uint16_t depid = static_cast<uint16_t>(RESULT_EYE_BASE + e);
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        if (q == p || !on_board(q))
            continue;
        if (empty_at(q) && nbrs_of(q, c) == 0)
            continue;
        if (list_contains_sorted(static_cast<uint16_t>(q), merged))
            continue;
        int t = take_spare();
        if (t == 0)
            return s;
        eval_eye(q, t, depid, 0, EYE_MOVE_EVAL_LEVEL);
        if (eye_val[t] == EYE - 1)
            eye_val[t] = EYE;
        if (eye_min[t] == eye_val[t]) {
            gain_val.add(eye_max[t] - eye_val[t]);
            gain_pot.add(eye_max[t] - eye_pot[t]);
        }
        s += eye_val[t];
        pot += eye_pot[t];
        if (eye_pot[t] + EYE - 1 <= eye_max[t])
            extra += EYE_MOVE_OPEN_BONUS;
        list_merge(eye_points[t], merged);
        free_eye_record(t);
    }
    pot += gain_pot.second - old;
    if (gain_val.second > 6)
        extra -= EYE_MOVE_OPEN_BONUS;
    return s + gain_val.second - old;
}

namespace {

// The eyes the stone of c at p, standing with the strings it decides patched, makes
// for the army a: the sum the move surely adds (hi: at best), before the bounds. The
// spare records are all valued on that one position, so their edge probes are kept
// over all of them.
int eyes_after_move(int p, int a, int c, cell_list whole, int& hi)
{
    eye_probe_hold probes;
    int sum = 0;
    int spoil = 0;
    int last = 0;
    cell_list done = EOL;
    cell_list merged = EOL;
    int extra = 0;
    int pot = 0;
    for (uint16_t k = point_eye_vital[p]; k != EOL; k = list_next[k]) {
        uint16_t v = list_value[k];
        int e = v & EYE_POINT_BITS;
        if (eye_color[e] != c || !in_army_eyes(e, a))
            continue;
        list_insert_sorted(static_cast<uint16_t>(e), done);
        sum += revalue_eye_after_move(p, e, 1 - c, merged, extra, pot);
        last = e;
        if (v & EYE_ATTACK)
            spoil = std::max(spoil, eye_max[e] - eye_val[e]);
        hi += extra + pot;
    }
    if (hi - sum < spoil)
        hi = sum + spoil;
    for (uint16_t k = point_eye_vital[p]; k != EOL; k = list_next[k]) {
        int e = list_value[k] & EYE_POINT_BITS;
        if (eye_color[e] != c || in_army_eyes(e, a))
            continue;
        list_insert_sorted(static_cast<uint16_t>(e), done);
        int r = revalue_eye_after_move(p, e, 1 - c, merged, extra, pot);
        last = e;
        if (r > 0)
            hi += r;
    }
    drop_overlap(p, merged, sum, hi);
    add_new_eyes(p, a, c, whole, merged, static_cast<uint16_t>(RESULT_EYE_BASE + last), sum, hi);
    for_nbrs(p, [&](int q) {
        if (!empty_at(q))
            return false;
        for (uint16_t k = point_eye_vital[q]; k != EOL; k = list_next[k]) {
            int e = list_value[k] & EYE_POINT_BITS;
            if (eye_color[e] != c || !list_insert_sorted(static_cast<uint16_t>(e), done))
                continue;
            if (in_army_eyes(e, a)) {
                sum += revalue_eye_after_move(q, e, 1 - c, merged, extra, pot);
                hi += pot;
            }
        }
        return false;
    });

    list_free(done);
    list_free(merged);
    return sum;
}

} // namespace

int read_eye_move(int p, int a, int c, cell_list whole, int& hi)
{
    hi = 0;
    if (!empty_at(p) || !is_army(a) || move_count >= READ_MOVE_LIMIT)
        return 0;
    work_count(WORK_READ_EYE_MOVE, p, a, c);
    trial_moves moves;
    string_army[string_count] = NOARMY;
    if (!moves.play(p, c, NOSTRING)) {
        moves.take_back_all();
        return 0;
    }
    status_marks marks;
    patch_decided_strings(p, c, marks);

    int sum = eyes_after_move(p, a, c, whole, hi);
    moves.take_back_all();
    marks.restore();
    sum = std::max(sum, 0);
    hi = std::max(hi, sum);
    return sum;
}

void army_read_eye_moves(int a)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return;
    int c = army_color(a);
    int fs = army_first_string(a);
    int first = life_source_next;

    cell_list whole = EOL;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        if (eye_type[e] != EYE_BETWEEN_ARMIES && eye_type[e] != EYE_CAPTURE && eye_val[e] >= EYE)
            list_merge(eye_points[e], whole);
    }

    int only_lib = army_libcount[a] == 1 && army_libs[a] != EOL ? list_value[army_libs[a]] : NOSQUARE;
    cell_list read = EOL;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        for (uint16_t j = eye_vital_points[e]; j != EOL; j = list_next[j]) {
            uint16_t v = list_value[j];
            uint16_t p = static_cast<uint16_t>(v & EYE_POINT_BITS);
            if (list_contains_sorted(v, read))
                continue;
            if (list_contains_masked(p, read, EYE_POINT_BITS)) {
                // Listed by another eye with other flags: the point serves both sides.
                for (int id = first; id < life_source_next; id++) {
                    life_source& r = life_sources[id];
                    if (r.kind == SOURCE_EYE_POINT && (r.target & EYE_POINT_BITS) == p && r.target != v)
                        r.target = p;
                }
                continue;
            }
            int lo = 0;
            int hi = 0;
            bool readable = true;
            if (only_lib != NOSQUARE && p != only_lib) {
                // An army in atari reads only the capture of an enemy string in atari.
                readable = false;
                for (uint16_t i = string_enemies[fs]; i != EOL && !readable; i = list_next[i]) {
                    int s = list_value[i];
                    readable = string_libcount[s] == 1 && list_value[string_libs[s]] == p;
                }
            }
            if (readable)
                lo = read_eye_move(p, a, c, whole, hi);
            list_insert_sorted(v, read);
            add_life_source(a, SOURCE_EYE_POINT, v, lo, std::max(lo, hi));
        }
    }
    list_free(whole);
    list_free(read);
}
