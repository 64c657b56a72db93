// The playout policy: urgent replies to the last move, the random move with its shape
// filters, and the playout to the end with its score.
//
// The urgent list is built from tests local to the last two moves and drawn from in
// proportion to fixed weights. The random move starts at a random place in the empty
// list, redraws after each of its first three rejections, and then walks the list
// cyclically once; when neither colour finds a move the game is over and the points
// rejected in the last walk give the territory counts.
#include "mcsearch/mcsearch.h"
#include "mcsearch/playout_board.h"

namespace {

int add(po_urgent_list& list, int count, int point, int weight, int type)
{
    if (count >= PO_URGENT_MAX) [[unlikely]]
        return count;
    list.moves[count] = point;
    list.weights[count] = weight;
    list.types[count] = static_cast<uint8_t>(type);
    return count + 1;
}

// X can be played without putting its own string in atari.
bool safe(const mc_board& b, int x)
{
    return mc_empty_nbrs(b, x) >= 2 || mc_is_self_atari(b, x) == 0;
}

// The point of move number k, 0 for a pass.
int move_point(const mc_board& b, int k)
{
    return b.moves[k] >> 1;
}

// Adds for each atari string of the other colour next to a stone of sid its liberty.
int add_opponent_atari_libs(const mc_board& b, int sid, po_urgent_list& list, int count,
                            int per_stone, int base, int type)
{
    int o = 1 - b.color[sid];
    for (int s = sid; s != 0; s = b.next_stone[s]) {
        for (int step : {1, -1, MC_ROW, -MC_ROW}) {
            int n = s + step;
            if (b.color[n] != o)
                continue;
            int t = b.string_of[n];
            if (b.libcount[t] != 1)
                continue;
            int lib = mc_first_liberty(b, t);
            if (lib != 0)
                count = add(list, count, lib, b.stone_count[t] * per_stone + base, type);
        }
    }
    return count;
}

// The liberty of a string in atari.
int only_liberty(const mc_board& b, int sid)
{
    int s = sid;
    while (b.lib_mask[s] == 0)
        s = b.next_stone[s];
    return s + first_bit_step[b.lib_mask[s]];
}

// The distinct strings of colour c with the given liberty count next to L, in the
// order up, left, right, down.
int strings_next_to(const mc_board& b, int l, int c, int libs, std::array<int, 4>& found)
{
    int n = 0;
    for (int step : mc_dir_steps) {
        int q = l + step;
        if (b.color[q] != c)
            continue;
        int sid = b.string_of[q];
        if (b.libcount[sid] != libs)
            continue;
        bool known = false;
        for (int i = 0; i < n; ++i)
            known = known || found[i] == sid;
        if (!known)
            found[n++] = sid;
    }
    return n;
}

}  // namespace

int po_save_adjacent(const mc_board& b, int sid, po_urgent_list& list, int count, int no_ladder)
{
    int c = b.color[sid];
    int w = (b.stone_count[sid] + 4) * 50;
    count = add_opponent_atari_libs(b, sid, list, count, 50, w, PO_SAVE_ADJACENT);

    int x = only_liberty(b, sid);
    int k = mc_empty_nbrs(b, x);
    if (b.stone_count[sid] == 1 && k == 1) {
        int x2 = x + first_bit_step[b.empty_mask[x]];
        if (b.adj_count[x][c] == 1 && mc_empty_nbrs(b, x2) == 1 && b.adj_count[x2][c] == 0)
            return add(list, count, x, 250, PO_NAKADE_KEY);
    }
    if (k >= 3 || (k == 2 && b.stone_count[sid] < 3) || (k <= 1 && mc_is_self_atari(b, x) == 0))
        return add(list, count, x, w, PO_SAVE_ADJACENT);
    if (!no_ladder && count == 0 && k == 2 && b.mnum >= 4
        && b.string_of[move_point(b, b.mnum - 2)] == sid
        && b.string_of[move_point(b, b.mnum - 4)] == sid)
        return add(list, 0, x, w + 200, PO_LADDER);
    return count;
}

int po_attack2_moves(const mc_board& b, int sid, po_urgent_list& list, int count)
{
    int libs[2];
    mc_two_liberties(b, sid, libs[0], libs[1]);
    for (int x : libs) {
        int e = mc_empty_nbrs(b, x);
        bool ok = e >= 2 || (e == 1 && mc_is_self_atari(b, x) == 0)
                  || (e == 0 && mc_legal_no_eye(b, x) && mc_is_self_atari(b, x) == 0);
        if (ok)
            count = add(list, count, x, 66, PO_ATTACK2_ADJACENT);
    }
    return count;
}

int po_save2_adjacent(const mc_board& b, int sid, po_urgent_list& list, int count)
{
    int c = b.color[sid];
    count = add_opponent_atari_libs(b, sid, list, count, 5, 16, PO_SAVE2_ADJACENT);
    std::array<int, MC_MAX_POINTS> enemies;
    int n = mc_enemy_strings(b, sid, enemies);
    for (int i = 0; i < n; ++i) {
        if (b.libcount[enemies[i]] == 2)
            count = po_attack2_moves(b, enemies[i], list, count);
    }
    int libs[2];
    mc_two_liberties(b, sid, libs[0], libs[1]);
    for (int x : libs) {
        int e = mc_empty_nbrs(b, x);
        if (e >= 3 || (e == 2 && b.adj_count[x][c] > 1))
            count = add(list, count, x, 16, PO_SAVE2_ADJACENT);
    }
    return count;
}

namespace {

// Nakade vital points inside the stones the last move captured.
int add_nakade_after_capture(const mc_board& b, po_urgent_list& list, int count)
{
    int n = b.captured_num;
    if (n < 3 || n > 5)
        return count;
    if (n == 3) {
        for (int i = 0; i < n; ++i) {
            int q = b.captured[i];
            if (mc_empty_nbrs(b, q) == 2)
                return add(list, count, q, 300, PO_NAKADE_KEY);
        }
        return count;
    }
    int k1 = 0;
    bool corner = false;
    for (int i = 0; i < n; ++i) {
        int q = b.captured[i];
        if (mc_empty_nbrs(b, q) == 1)
            k1++;
        else if (edge_line[q] == 0)
            corner = true;
    }
    if (n == 4) {
        if (k1 == 2 && !corner)
            return count;
        for (int i = 0; i < n; ++i) {
            int q = b.captured[i];
            if (mc_empty_nbrs(b, q) >= 2 && !(k1 == 2 && edge_line[q] == 0))
                count = add(list, count, q, 300, PO_NAKADE_KEY);
        }
        return count;
    }
    if (k1 == 1 || k1 == 4) {
        for (int i = 0; i < n; ++i) {
            int q = b.captured[i];
            if (mc_empty_nbrs(b, q) >= 3)
                count = add(list, count, q, 300, PO_NAKADE_KEY);
        }
    }
    return count;
}

// Attacks on the last move's string when it has two liberties, both next to it.
int add_attack_last(const mc_board& b, int l, po_urgent_list& list, int count)
{
    int c = b.to_move;
    int o = 1 - c;
    if (b.libcount[b.string_of[l]] != 2 || mc_empty_nbrs(b, l) != 2)
        return count;
    int a = l + first_bit_step[b.empty_mask[l]];
    int bb = l + second_bit_step[b.empty_mask[l]];
    if (mc_empty_nbrs(b, a) <= 1 && b.adj_count[a][o] == 1 && safe(b, bb))
        count = add(list, count, bb, 100, PO_ATTACK_LAST);
    if (mc_empty_nbrs(b, bb) <= 1 && b.adj_count[bb][o] == 1 && safe(b, a))
        count = add(list, count, a, 100, PO_ATTACK_LAST);
    for (int x : {a, bb}) {
        if (mc_empty_nbrs(b, x) >= 1 && b.adj_count[x][c] > 0
            && b.libcount[b.adj_strings[x][c][0]] == 2 && safe(b, x))
            count = add(list, count, x, 100, PO_ATTACK_LAST);
    }
    return count;
}

// Peeps and 3x3 patterns on the eight points around the last move.
int add_shapes_around(const mc_board& b, int l, po_urgent_list& list, int count)
{
    int c = b.to_move;
    for (int q : {l - 21, l - 20, l - 19, l + 1, l + 21, l + 20, l + 19, l - 1}) {
        if (b.color[q] != MC_EMPTY || edge_line[q] == 0)
            continue;
        if (b.adj_count[q][c] == 0 && mc_empty_nbrs(b, q) == 1) {
            int r = q + first_bit_step[b.empty_mask[q]];
            if (mc_empty_nbrs(b, r) == 2) {
                int r2 = r + first_bit_step[b.empty_mask[r]];
                if (r2 == q)
                    r2 = r + second_bit_step[b.empty_mask[r]];
                if (b.adj_count[r2][c] == 0 && mc_empty_nbrs(b, r2) == 1)
                    count = add(list, count, r, 150, PO_PEEP);
            } else if (b.adj_count[r][c] == 1) {
                int t = b.adj_strings[r][c][0];
                if (b.stone_count[t] == 1 && b.libcount[t] == 1)
                    count = add(list, count, r, 150, PO_PEEP);
            }
        }
        int v = pattern3x3[c][b.code3x3[q]];
        if (v < 24 || (edge_line[q] < 2 && !(v & 1)))
            continue;
        bool diagonal_atari = false;
        for (int d : {q - 21, q - 19, q + 19, q + 21})
            diagonal_atari = diagonal_atari || (b.color[d] == c && b.libcount[b.string_of[d]] == 1);
        if (!diagonal_atari && safe(b, q))
            count = add(list, count, q, v, PO_PATTERN);
    }
    return count;
}

}  // namespace

int po_urgent_moves(const mc_board& b, po_urgent_list& list, int no_ladder)
{
    int c = b.to_move;
    int o = 1 - c;
    int count = 0;
    int l = b.mnum >= 1 ? move_point(b, b.mnum - 1) : MC_PASS;
    if (l != MC_PASS && b.color[l] == o) {
        int sid = b.string_of[l];
        if (b.libcount[sid] == 1) {
            int x = mc_first_liberty(b, sid);
            if (x != 0 && safe(b, x))
                count = add(list, count, x, 500, PO_CAPTURE_LAST);
        } else {
            int m = b.empty_mask[l];
            for (int i = 0, n = popcount4[m]; i < n; ++i) {
                int q = l + bit_steps[m][i];
                bool last_lib = false;
                for (int j = 0, k = b.adj_count[q][o]; j < k; ++j)
                    last_lib = last_lib || b.libcount[b.adj_strings[q][o][j]] == 1;
                if (last_lib) {
                    count = add(list, count, q, 500, PO_CAPTURE_LAST);
                    break;
                }
            }
        }

        std::array<int, 4> own;
        int n_own = strings_next_to(b, l, c, 1, own);
        for (int i = 0; i < n_own; ++i)
            count = po_save_adjacent(b, own[i], list, count, no_ladder);

        count = add_nakade_after_capture(b, list, count);

        if (count == 0) {
            count = add_attack_last(b, l, list, count);
            if (count == 0) {
                n_own = strings_next_to(b, l, c, 2, own);
                for (int i = 0; i < n_own; ++i)
                    count = po_save2_adjacent(b, own[i], list, count);
                if (b.mnum > 2) {
                    int mine = move_point(b, b.mnum - 2);
                    if (mine != MC_PASS && b.color[mine] == c && b.stone_count[b.string_of[mine]] == 1
                        && b.libcount[mine] == 2) {
                        int m = b.empty_mask[mine];
                        for (int step : {first_bit_step[m], second_bit_step[m]}) {
                            int e = mine + step;
                            if (mc_empty_nbrs(b, e) == 2 && b.adj_count[e][c] == 2)
                                count = add(list, count, e, 100, PO_CONNECT_TWO_LIBS);
                        }
                    }
                }
                count = add_shapes_around(b, l, list, count);
            }
        }
    }

    if (b.mnum >= 2) {
        int mine = move_point(b, b.mnum - 2);
        if (mine != MC_PASS && b.color[mine] == c && b.libcount[b.string_of[mine]] == 1)
            count = po_save_adjacent(b, b.string_of[mine], list, count, no_ladder);
    }
    return count;
}

namespace {

constexpr int REJECTED = 0;

// The random move's filters for the empty point p: 0 rejects it, otherwise the point
// to play (p or a neighbour), with type updated.
int filter_random_point(mc_board& b, int p, int& type)
{
    int c = b.to_move;
    int o = 1 - c;
    int e = mc_empty_nbrs(b, p);
    if (e == 0 && !mc_legal_no_eye(b, p))
        return REJECTED;
    if (edge_line[p] != 3 && edge_line[p] != 4
        && b.code3x3[p - 21] + b.code3x3[p - 19] + b.code3x3[p + 19] + b.code3x3[p + 21] == 0)
        return REJECTED;

    if (e <= 1 && mc_is_self_atari(b, p) && !mc_is_ko_capture(b, p)) {
        int x = mc_nakade_point(b, p);
        if (x == 0)
            return REJECTED;
        type = PO_NAKADE_SELF_ATARI;
        if (x != p)
            return x;
        if ((b.adj_count[p][o] == 0 || b.libcount[b.adj_strings[p][o][0]] > 2) && mc_random(b, 100) > 50)
            return REJECTED;
    }

    if (e == 0 && b.adj_count[p][0] == 1 && b.adj_count[p][1] == 1) {
        int t = b.adj_strings[p][o][0];
        if (b.stone_count[t] == 3 && b.libcount[t] == 2 && mc_random(b, 100) < 90)
            return REJECTED;
    }

    if (b.adj_count[p][o] == 0 && e == 1) {
        int r = p + first_bit_step[b.empty_mask[p]];
        if (b.adj_count[r][o] == 0 && mc_is_eye(b, p))
            return mc_empty_nbrs(b, r) >= 2 ? r : REJECTED;
    }
    return p;
}

// Adds a rejected point to the counts of points next to only the colour to move's
// strings, only the other's, or both or none.
void count_rejected(const mc_board& b, int p, std::array<int, 3>& counts)
{
    int c = b.to_move;
    bool own = b.adj_count[p][c] > 0;
    bool other = b.adj_count[p][1 - c] > 0;
    counts[own && !other ? 0 : other && !own ? 1 : 2]++;
}

// The random move for the colour to move, scanning from position start; 0 when every
// empty point is rejected, with the counts of the cyclic walk.
int scan_random(mc_board& b, int start, std::array<int, 3>& counts, int& last_start)
{
    counts = {0, 0, 0};
    int n = b.empty_num;
    last_start = start;
    if (n == 0)
        return 0;
    int i = start;
    for (int redraw = 0; redraw < 3; ++redraw) {
        int type = PO_RANDOM;
        int q = filter_random_point(b, b.empty_list[i], type);
        if (q != REJECTED) {
            b.move_type[b.mnum] = static_cast<uint8_t>(type);
            return q;
        }
        i = static_cast<int>(mc_random(b, static_cast<uint32_t>(n)));
        last_start = i;
    }
    int at = i;
    do {
        int p = b.empty_list[at];
        int type = PO_RANDOM;
        int q = filter_random_point(b, p, type);
        if (q != REJECTED) {
            b.move_type[b.mnum] = static_cast<uint8_t>(type);
            return q;
        }
        count_rejected(b, p, counts);
        at = at + 1 == n ? 0 : at + 1;
    } while (at != i);
    return 0;
}

}  // namespace

int po_choose_move(mc_board& b)
{
    if (b.mnum > 1) {
        po_urgent_list list;
        int n = po_urgent_moves(b, list, 0);
        if (n == 1) {
            b.move_type[b.mnum] = list.types[0];
            return list.moves[0];
        }
        int total = 0;
        for (int i = 0; i < n; ++i)
            total += list.weights[i];
        while (n > 0) {
            int r = static_cast<int>(mc_random(b, static_cast<uint32_t>(total)));
            int i = 0;
            for (int sum = list.weights[0]; sum <= r; sum += list.weights[++i]) {
            }
            int p = list.moves[i];
            if (b.empty_mask[p] != 0 || mc_legal_no_eye(b, p)) {
                b.move_type[b.mnum] = list.types[i];
                return p;
            }
            total -= list.weights[i];
            --n;
            list.moves[i] = list.moves[n];
            list.weights[i] = list.weights[n];
            list.types[i] = list.types[n];
        }
    }

    std::array<int, 3> counts;
    int start = b.empty_num > 0 ? static_cast<int>(mc_random(b, static_cast<uint32_t>(b.empty_num))) : 0;
    int last_start = start;
    int p = scan_random(b, start, counts, last_start);
    if (p != 0)
        return p;
    mc_pass(b);
    p = scan_random(b, last_start, counts, last_start);
    if (p != 0)
        return p;
    int c = b.to_move;
    b.terr[c] = static_cast<int16_t>(counts[0]);
    b.terr[1 - c] = static_cast<int16_t>(counts[1]);
    b.terr[2] = static_cast<int16_t>(counts[2]);
    return 0;
}

namespace {

// Empty points next to strings of black only, white only, and the rest, for a
// playout stopped before its end.
void count_territory(mc_board& b)
{
    std::array<int, 3> t = {0, 0, 0};
    for (int i = 0; i < b.empty_num; ++i) {
        int q = b.empty_list[i];
        bool black = b.adj_count[q][MC_BLACK] > 0;
        bool white = b.adj_count[q][MC_WHITE] > 0;
        t[black && !white ? MC_BLACK : white && !black ? MC_WHITE : 2]++;
    }
    for (int k = 0; k < 3; ++k)
        b.terr[k] = static_cast<int16_t>(t[k]);
}

// 1 when colour c loses the finished board; k is the komi term and h the handicap
// term, both already signed for c.
int playout_result(const mc_board& b, int c, int k, int h, int rules)
{
    int o = 1 - c;
    int d = b.stones[c] - b.stones[o] + b.terr[c] - b.terr[o] + k;
    if (rules == RULES_JAPANESE)
        d += b.passcount[c] - b.passcount[o];
    // Rules kind 3 leaves the handicap out.
    if (h != 0 && rules != 3)
        d += h;
    return d < 0 ? 1 : 0;
}

}  // namespace

int po_playout(mc_board& b, int rules, int handicap)
{
    int c = b.to_move;
    int o = 1 - c;
    int n = b.size * b.size;
    int lead = n / 3;
    int h = handicap;
    if (h != 0 && rules != RULES_CHINESE)
        h -= 1;
    // A tie goes to White: Black needs more than komi.
    int k = b.komi;
    if (c == MC_BLACK) {
        k = -1 - k;
        h = -h;
    }
    int start = b.mnum;
    for (;;) {
        int p = po_choose_move(b);
        if (p == 0)
            return playout_result(b, c, k, h, rules);
        mc_place_stone(b, p, b.to_move, 1);
        if (b.mnum - start >= 2 * n) {
            count_territory(b);
            return playout_result(b, c, k, h, rules);
        }
        int own = b.stones[c];
        int opp = b.stones[o];
        if (rules == RULES_JAPANESE) {
            own += b.passcount[c];
            opp += b.passcount[o];
        }
        if (own > opp + lead)
            return 0;
        if (opp > own + lead)
            return 1;
    }
}
