// Cut tests and the evaluators of one shared liberty, two diagonal shared liberties,
// diagonal links and three or more kind-B points. The cut tests play on the reading
// path and take every move back on every exit (trial_moves), the exchange test's
// answers kept for the same test asked again with no result id (analysis/cut_memo.h);
// the evaluators do their counting first and read last.
#include "analysis/conn_eval_detail.h"
#include "analysis/cut_memo.h"
#include "analysis/memo_slots.h"
#include "analysis/race_memo.h"
#include "analysis/patterns.h"
#include "board/hashes.h"
#include "board/work_counts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace conn_eval;

namespace conn_eval {

// Clears move before the first return, so callers see NOSQUARE wherever no read was made;
// cut_test_two_strings takes that as a string that needs no move. Read results other than
// TAC_ESCAPES come back as 0.
int link_escapes(int p, int side, int ko_owner, uint16_t depid, int16_t& move)
{
    move = NOSQUARE;
    int s = string_at(p);
    if (s == NOSTRING)
        return 0;
    int lim = link_read_libs_by_level[play_level];
    // The test is strict: with a limit of 4, a string of five liberties escapes unread and one of
    // four is read. The read then gets the same limit.
    if (string_libcount[s] > lim)
        return 1;
    int r = tac_read(static_cast<uint16_t>(s), link_read_depth_by_level[play_level], link_read_nodes_by_level[play_level],
                     lim, tac_breadth_by_level[play_level], side, depid, move,
                     ko_owner);
    return r == TAC_ESCAPES;
}

// Looks for a neighbour of q that holds a while the neighbour on the opposite side holds b. The
// walk comes to both sides of q, so swapping a and b gives the same answer.
bool straight_between(int q, int a, int b)
{
    if (edge_of(q) == 0)
        return false;
    bool found = false;
    for_nbrs(q, [&](int n) {
        if (holds(n, a) && holds(point_beyond(q, n), b) && (edge_of(q) > 1 || edge_of(n) <= 1))
            found = true;
        return found;
    });
    return found;
}

} // namespace conn_eval

namespace {

// Registrations made for connection c carry this id, so a change at a registered point can be
// traced back to the connection.
uint16_t dep_of(int c)
{
    return static_cast<uint16_t>(RESULT_CONN_BASE + c);
}

} // namespace

// Gives 1 when the cut works: the cutter plays x, col answers at y, the cutter goes on at z, and
// the cutter's strings then escape though col moves first. A refused move gives 0, the same as a
// failed cut.
int cut_test_three_moves(int x, int y, int z, uint16_t depid, int col)
{
    int cutter = 1 - col;
    if (!empty_at(x) || !empty_at(y))
        return 0;
    trial_moves moves;
    if (!moves.play(x, cutter, depid) || !moves.play(y, col, depid))
        return 0;
    int sz = string_at(z);
    bool cutter_z = sz != NOSTRING && string_color[sz] == cutter;
    // The cutter already stands at z with liberties to spare, so the third move is not needed
    // there. The turn goes to the string at x instead, which is read with the cutter moving first.
    if (cutter_z && string_libcount[sz] >= 2)
        return link_escapes(x, cutter, cutter, depid);
    // A cutter string at z in atari is helped by a move on its last liberty; otherwise z itself is
    // played. A stone of col at z makes the play fail, so the test gives 0.
    int third = cutter_z ? list_value[string_libs[sz]] : z;
    if (!moves.play(third, cutter, depid))
        return 0;
    if (!link_escapes(x, col, cutter, depid))
        return 0;
    // When the third move has joined z to x, the read above covers both. Separate strings must
    // both survive, since col needs to capture just one of them to stay linked.
    if (string_at(z) != string_at(x) && !link_escapes(z, col, cutter, depid))
        return 0;
    return 1;
}

// Gives 1 when the strings at x and z both live after the cutter's x and col's y. The cutter has a
// single turn, so if both strings need a move, one move must save both. An empty z gives 0,
// because an empty point does not escape.
int cut_test_two_strings(int x, int y, int z, uint16_t depid, int col)
{
    int cutter = 1 - col;
    if (!empty_at(x) || !empty_at(y))
        return 0;
    trial_moves moves;
    if (!moves.play(x, cutter, depid) || !moves.play(y, col, depid))
        return 0;
    int16_t mx = NOSQUARE, mz = NOSQUARE;
    if (!link_escapes(x, cutter, TAC_KO_NOBODY, depid, mx) || !link_escapes(z, cutter, TAC_KO_NOBODY, depid, mz))
        return 0;
    auto is_point = [](int p) { return p != NOSQUARE && p != PASS; };
    // A string whose read named no point can do without a move, so the cutter spends the turn on
    // the other one and the cut stands.
    if (!is_point(mx) || !is_point(mz))
        return 1;
    {
        // The inner scope takes mx back before mz is tried. Without it the second trial would
        // start with an extra cutter stone on the board.
        trial_moves first;
        if (!first.play(mx, cutter, depid))
            return 1;
        if (link_escapes(z, col, TAC_KO_NOBODY, depid))
            return 1;
    }
    // The mirrored trial: mz has served its own string, and the string at x must now escape with
    // col to move.
    trial_moves second;
    if (!second.play(mz, cutter, depid))
        return 0;
    return link_escapes(x, col, TAC_KO_NOBODY, depid);
}

namespace {

// Col takes p, the cutter takes q, and the answer is whether the stone at q escapes with col to
// move. When s is given, its string has to escape as well, and it is read first so that a failure
// there saves the second read.
int exchange_afresh(int s, int p, int q, uint16_t depid, int col)
{
    int cutter = 1 - col;
    trial_moves moves;
    if (!moves.play(p, col, depid) || !moves.play(q, cutter, depid))
        return 0;
    if (s != NOSQUARE && !link_escapes(s, col, cutter, depid))
        return 0;
    return link_escapes(q, col, cutter, depid);
}

// The memo's key for a test with these arguments on the current state. The result id
// is not in it: see cut_memo.h.
cut_key cut_key_for(int s, int p, int q, int col)
{
    // Going through uint32_t and the mask keeps a negative value inside its ten bits; sign
    // extension would overwrite the fields above it.
    auto point_word = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x3FF); };
    // The fields do not overlap: s takes bits 0 to 9, p 10 to 19, q 20 to 29, col bit 30, the
    // level 31 to 38 and move_count starts at 39. With p 5 and q 6 they add 5 << 10 and 6 << 20,
    // so the swapped exchange has another key.
    uint64_t args = point_word(s) | point_word(p) << 10 | point_word(q) << 20 | static_cast<uint64_t>(col & 1) << 30 |
                    static_cast<uint64_t>(static_cast<uint32_t>(play_level) & 0xFF) << 31 |
                    static_cast<uint64_t>(static_cast<uint32_t>(move_count)) << 39;
    return cut_key_of(args);
}

// Gives back the capture and merge lists that the test's two move numbers keep after
// their undo, so that an answer from the memo leaves the pool as a test does.
void free_exchange_lists()
{
    free_move_lists_above(2);
}

cut_verify_report cut_verify{"CUT VERIFY"};

} // namespace

int cut_test_exchange(int s, int p, int q, uint16_t depid, int col)
{
    // Counted before the memo is looked at, so the count is of tests asked for, not of tests
    // played. The id fills the low 16 bits of the last word and col sits above it.
    work_count(WORK_CUT_EXCHANGE, s, p, q, col << 16 | depid);
    if (!cut_memo_on || board_changing != 0 || list_pool_exhausted || dep_record_id != NOSTRING ||
        move_count + 2 > MAX_MOVES)
        return exchange_afresh(s, p, q, depid, col);
    // Inside open recordings a kept answer is given, with its orders noted in the
    // innermost; a test is kept only where its own recording and its reads' find room.
    bool no_room = adj_record_depth + 2 > ADJ_RECORDINGS;
    // A test with a result id registers points under that id as it plays and reads. With no room
    // to record that, it is played in full; a test without an id still goes on to the memo.
    if (no_room && depid != NOSTRING)
        return exchange_afresh(s, p, q, depid, col);
    return cut_kept_test<cut_memo, cut_memo_ring>(
        cut_key_for(s, p, q, col), depid == NOSTRING, no_room, cut_memo_written, cut_memo_hits,
        [&] { return exchange_afresh(s, p, q, depid, col); }, [] { free_exchange_lists(); }, cut_verify, p, q);
}

// Gives 1 when a stone of col at a stops the three-move cut. The inner test's 0 also covers
// refused moves, so a must differ from x, y and z: on an occupied point the cut would fail at once
// and count as prevented.
int cut_test_prevented(int a, int x, int y, int z, uint16_t depid, int col)
{
    if (!empty_at(a) || !empty_at(x) || !empty_at(y) || !empty_at(z))
        return 0;
    trial_moves moves;
    if (!moves.play(a, col, depid))
        return 0;
    return cut_test_three_moves(x, y, z, depid, col) == 0;
}

// Finds another link of x that hangs on one diagonal shared liberty and leads to a string that
// also borders k. Capturing k would then have to serve that link too, so eval_one_shared_lib does
// not rely on it for c alone.
int conn_other_weak_link(int c, int x, int k, int col)
{
    (void)col;
    for (uint16_t i = string_conns[x]; i != EOL; i = list_next[i]) {
        int d = list_value[i];
        if (d == c || conn_count_e[d] != 1)
            continue;
        int q = list_value[conn_points_e[d]];
        int z = conn_string1[d] == x ? conn_string2[d] : conn_string1[d];
        if (straight_between(q, x, z))
            continue;
        if (list_contains_sorted(static_cast<uint16_t>(z), string_enemies[k]) &&
            (nbrs_of(q, 1 - string_color[x]) > 0 || point_empty_nbrs[q] > 1))
            return 1;
    }
    return 0;
}

// Goes from cheap counts to pattern lookup to reading, and the first case that fits decides, so
// the order of the cases is part of the result. Where the two strings differ in threat, several
// cases that would give 6 give 3.
int eval_one_shared_lib(int s2, int s1, int col, int c, uint16_t depid, int& type)
{
    int cutter = 1 - col;
    int q = list_value[conn_points_e[c]];
    bool straight = straight_between(q, s2, s1);
    int atari1 = 0, lost = 0, lost_string = NOSTRING, sum_dx = 0, sum_dy = 0;
    for_nbrs(q, [&](int n) {
        int s = point_string[n];
        if (s == NOSTRING || string_color[s] != col)
            return false;
        if (string_size[s] == 1 && string_libcount[s] == 1)
            atari1++;
        if (s != s2 && s != s1 && string_threat[s] == 2) {
            // This counts neighbours of q, not strings: one string touching q on two sides adds 2.
            // lost_string is the last one met, which is why its size matters below only while lost
            // is 1.
            lost++;
            lost_string = s;
        }
        if (s == s2 || s == s1) {
            // Steps to opposite stones cancel out, while steps to diagonal stones add up to the
            // corner between them: (1, 0) and (0, -1) give (1, -1). The lone cutting stone is
            // looked for there.
            sum_dx += point_x[n] - point_x[q];
            sum_dy += point_y[n] - point_y[q];
        }
        return false;
    });
    type = straight ? 1 : 4;
    bool differ = string_threat[s2] != string_threat[s1];
    int enemies = nbrs_of(q, cutter), empties = point_empty_nbrs[q];

    // Connected through a ko.
    if (q == ko_point || (atari1 == 1 && empties == 0 && enemies == 0))
        return 5;
    if (atari1 == 0 && enemies == 0 && empties == 1) {
        int e = list_value[point_empty_list[q]];
        bool atari_nbr = false;
        for_nbrs(e, [&](int n) {
            int s = point_string[n];
            atari_nbr = s != NOSTRING && string_color[s] == cutter && string_libcount[s] == 1;
            return atari_nbr;
        });
        // A cutter stone at q would have e as its last liberty, and the other neighbours of e
        // belong to the cutter. The stone that captures at e can thus be retaken at q. A cutter
        // string in atari beside e breaks this, as the move at e captures it too.
        if (nbrs_of(e, cutter) == 3 && !atari_nbr)
            return 5;
    }
    bool many_libs = string_libcount[s2] > 1 && string_libcount[s1] > 1;
    if (threatened(s2) && threatened(s1) && many_libs && enemies == 0 && empties <= 1)
        return 6;
    int owner = point_owner[q];
    // The color test comes before captured(), so the class of an owner of the other color is not
    // noted in an open class recording.
    if (owner != NOSTRING && string_color[owner] == cutter && captured(owner) && !differ)
        return 6;
    if (lost == 2)
        return 2;
    if (lost >= 1 && many_libs) {
        bool lone_atari = string_size[lost_string] == 1 && string_libcount[lost_string] == 1;
        if (empties > 0 || lone_atari || lost != 1 || point_shape[q] == 1)
            return 2;
        return differ ? 3 : 6;
    }
    if (straight) {
        int orientation = 0;
        int r = best_pattern_match_at(PATTERN_KIND_CONNECTION, q, cutter == BLACK, depid, orientation, c);
        int strength = pattern_conn_strength(r);
        // The cap lowers but does not raise: with different threats a strength of 5 becomes 3, and
        // 2 stays 2.
        return strength >= 4 && differ ? 3 : strength;
    }
    if (link_point_safe(q, col, depid) != 0)
        return differ ? 3 : 6;
    if (differ)
        return 3;

    // A common enemy string that can be captured.
    int k = NOSTRING;
    cell_list common = EOL;
    list_add_intersection(string_enemies[s2], string_enemies[s1], common);
    bool two = false;
    for (uint16_t i = common; i != EOL && !two; i = list_next[i]) {
        int e = list_value[i];
        // An enemy string with q among its liberties is passed over, because the cutter's move at
        // q would connect to it and change what has to be captured.
        if (string_threat[e] != 2 || is_liberty(q, e))
            continue;
        if (k == NOSTRING)
            k = e;
        else
            two = true;
    }
    // The intersection is built from list cells of its own, so it is freed here, ahead of the
    // returns below.
    list_free(common);
    if (two) {
        type = 9;
        return 6;
    }
    hash_keeper hash;
    int depth = link_read_depth_by_level[play_level], nodes = link_read_nodes_by_level[play_level];
    int libs = link_read_libs_by_level[play_level];
    // Asks whether k can still be captured after the cutter has spent a move at q. Testing k first
    // keeps anchor_of from indexing with NOSTRING.
    if (k != NOSTRING && read_after_move(q, cutter, anchor_of(k), col, cutter, depth, nodes, libs, depid) != 0) {
        type = 9;
        int x = conn_other_weak_link(c, s2, k, col);
        int y = conn_other_weak_link(c, s1, k, col);
        if (!x && !y)
            return 6;
        // The key names the string with the other weak link, or the lower number when both have
        // one: with s2 14 and s1 9, a weak link at s2 alone gives 14, and at both gives 9.
        conn_key[c] = static_cast<uint16_t>(x && y ? std::min(s2, s1) : x ? s2 : s1);
        return 4;
    }

    // A lone cutting stone that dies even after the cutter fills q.
    int mp = point_step(q, sum_dx, sum_dy);
    int m = string_at(mp);
    if (m != NOSTRING && m != k && string_color[m] == cutter && empties == 2 && string_libcount[s2] > 2 &&
        string_libcount[s1] > 2 && string_size[m] == 1 && string_libcount[m] == 2 && play_level >= 3) {
        int16_t out = NOSQUARE;
        // The cheaper question comes first: the stone must fall on the present board before its
        // capture is read again with the cutter at q.
        if (tac_read(static_cast<uint16_t>(m), depth, nodes, tactic_libs_by_level[play_level],
                     tac_breadth_by_level[play_level], col, depid, out, cutter) == TAC_CAPTURED &&
            read_after_move(q, cutter, mp, col, cutter, depth, nodes, libs, depid) != 0)
            return 6;
    }
    if (k != NOSTRING)
        return 2;
    if (nbrs_of(q, col) != 2)
        return 2;
    // Estimates the liberties left after filling q: q leaves both counts and its empty neighbours
    // are added. Liberties of 1 and 2 with no empties leave 1, giving 0; 2 and 2 leave 2, giving
    // 2.
    return string_libcount[s2] + string_libcount[s1] - 2 + empties <= 1 ? 0 : 2;
}

// Two shared liberties normally back each other up, so the answer is 7 unless one of them, taken
// as q, gives the cutter a move with a second purpose. Then it is 4, and conn_key holds the string
// at o.
int eval_two_diagonal_libs(int c, int p1, int p2, int col)
{
    int cutter = 1 - col;
    uint16_t depid = dep_of(c);
    if (point_shape[p1] != 1 && point_shape[p2] != 1)
        return 7;
    int s1 = conn_string1[c], s2 = conn_string2[c];
    for (int q : {p1, p2}) {
        int r = q == p1 ? p2 : p1;
        if (point_shape[q] != 1 || nbrs_of(q, col) != 3 || nbrs_of(q, cutter) != 1 ||
            list_length(point_conns_e[q]) < 2)
            continue;
        int e = NOSQUARE;
        for_nbrs(q, [&](int n) {
            if (color_at(n, cutter))
                e = n;
            return e != NOSQUARE;
        });
        // With three neighbours of col and one enemy, q has no empty neighbour, and o, opposite
        // the enemy stone, is a stone of col.
        int o = point_beyond(q, e);
        register_point(e, depid);
        int es = point_string[e];
        if (threatened(es) || captured(es) || string_libcount[es] == 2)
            continue;
        if (!(nbrs_of(r, cutter) > 0 || (point_empty_nbrs[r] > 1 && point_shape[r] < 6)))
            continue;
        bool keyed = false;
        for_nbrs(q, [&](int n) {
            int t = point_string[n];
            if (t == NOSTRING || string_color[t] != col || t == s1 || t == s2)
                return false;
            register_point(n, depid);
            // Filling q would leave this third string a single liberty, so col may have to save it
            // while the cutter turns to r.
            if (string_libcount[t] == 2 && !threatened(t) &&
                (string_size[t] > 2 || string_size[s1] == 1 || string_size[s2] == 1))
                keyed = true;
            return keyed;
        });
        if (keyed) {
            conn_key[c] = static_cast<uint16_t>(string_at(o));
            return 4;
        }
        int x = point_beyond(o, r);
        if (x == NOSQUARE)
            continue;
        register_point(x, depid);
        if (shape_at(x) >= 6 || color_at(x, cutter))
            continue;
        int owner = point_owner[x];
        if (owner != NOSTRING && string_color[owner] == cutter) {
            register_point(anchor_of(owner), depid);
            if (captured(owner))
                continue;
        }
        int beyond = string_at(point_beyond(x, q));
        bool beyond_captured = beyond != NOSTRING && string_color[beyond] == cutter && captured(beyond);
        // After the cutter's q, col can defend at r or at x. The two tests give the cutter the
        // point col left, and both must succeed for the weakness to count.
        if ((nbrs_of(x, cutter) > 0 || (point_edge[x] > 1 && !beyond_captured)) &&
            cut_test_three_moves(q, r, x, depid, col) == 1 && cut_test_three_moves(q, x, r, depid, col) == 1) {
            conn_key[c] = static_cast<uint16_t>(string_at(o));
            return 4;
        }
    }
    return 7;
}

// Sorts the kind-D points into strong and weak and gives 2, 1 or 0 by the best class found. The
// early return for a string in atari leaves *points unwritten, so a caller should set it
// beforehand.
int eval_link_d(int s2, int s1, int col, int c, uint16_t depid, cell_list* points)
{
    int cutter = 1 - col;
    if (string_libcount[s2] == 1 || string_libcount[s1] == 1)
        return 0;
    cell_list strong = EOL, weak = EOL;
    for (uint16_t i = conn_points_d[c]; i != EOL; i = list_next[i]) {
        int d = list_value[i];
        depend(d, depid);
        bool is_strong = false, is_weak = false;
        if (point_empty_nbrs[d] == 4) {
            is_strong = true;
        } else {
            int nx = 0, ny = 0, sx = 0, sy = 0, room = 0;
            for (uint16_t j = point_empty_list[d]; j != EOL; j = list_next[j]) {
                int e = list_value[j];
                depend(e, depid);
                bool tight = nbrs_of(e, cutter) == 0 && point_empty_nbrs[e] < 3;
                if (is_liberty(e, s2)) {
                    nx++;
                    sx += tight;
                }
                if (is_liberty(e, s1)) {
                    ny++;
                    sy += tight;
                }
                // The 1 taken off is d itself, an empty neighbour of e. Two such points with 3 and
                // 2 empty neighbours give a room of 3.
                room += point_empty_nbrs[e] - 1;
            }
            if (nx && ny) {
                // Tight liberties make d strong at once when there are two, or when there is one
                // and the other string has two ways to d. With nx 2, ny 1, sx 0 and sy 1 the point
                // is strong; with nx 1 it needs the closer look.
                if (sx + sy < 2 && (nx != 2 || sy == 0) && (sx == 0 || (ny != 2 && sy == 0))) {
                    bool touched = false, short_libs = false;
                    for_nbrs(d, [&](int n) {
                        if (color_at(n, cutter)) {
                            touched = true;
                            short_libs = short_libs || string_libcount[point_string[n]] < 3;
                        }
                        return false;
                    });
                    is_strong = short_libs && (room > 4 || sx + sy > 0);
                    // Weak points are not worth collecting once a strong one is known, as the weak
                    // list is then thrown away.
                    if (!is_strong && strong == EOL)
                        is_weak = touched && ((short_libs && room > 1) || sx + sy > 0);
                } else {
                    is_strong = true;
                }
            }
        }
        if (is_strong)
            list_push_front(static_cast<uint16_t>(d), strong);
        else if (is_weak)
            list_push_front(static_cast<uint16_t>(d), weak);
    }
    int result = strong != EOL ? 2 : weak != EOL ? 1 : 0;
    cell_list& kept = result == 2 ? strong : weak;
    if (points) {
        *points = kept;
        // The cells now belong to the caller, who has to free them. Clearing the local head keeps
        // the list_free calls below from releasing them.
        kept = EOL;
    }
    list_free(strong);
    list_free(weak);
    return result;
}

// A point counts when its owner is captured or no enemy stone touches it, and two such points are
// enough. The loop does not stop at two, so the result is registered at the remaining points too.
int eval_many_link_b(int s2, int s1, int col, int c, uint16_t depid)
{
    (void)s2;
    (void)s1;
    int count = 0;
    for (uint16_t i = conn_points_b[c]; i != EOL; i = list_next[i]) {
        int b = list_value[i];
        depend(b, depid);
        if (captured(point_owner[b]) || nbrs_of(b, 1 - col) == 0)
            count++;
    }
    return count >= 2 ? 2 : 0;
}
