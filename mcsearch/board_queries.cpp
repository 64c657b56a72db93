// Small local questions about the playout board, asked for the colour to move before
// it plays: legality and eyes, ko, self-atari and nakade shapes, liberties and scores.
#include "mcsearch/mcsearch.h"
#include "mcsearch/playout_board.h"

namespace {

// The diagonal test of p for the colour to move: a true eye by its diagonals.
bool diagonals_make_eye(const mc_board& b, int p)
{
    int o = 1 - b.to_move;
    int d = 0;
    bool capturable = false;
    for (int q : {p - 21, p - 19, p + 19, p + 21}) {
        if (b.color[q] != o)
            continue;
        d++;
        int sid = b.string_of[q];
        // A diagonal stone that can be taken does not count against the eye. A lone stone in atari
        // is not accepted as such while a ko point is set.
        if (b.libcount[sid] == 1 && !(b.stone_count[sid] == 1 && b.ko != 0))
            capturable = true;
    }
    // One diagonal at most is forgiven, however many are capturable. With two enemy diagonals, one
    // of them in atari, d falls from 2 to 1, which still makes an eye where edge_line is at least
    // 2 but not elsewhere.
    if (capturable)
        d--;
    return d == 0 || (d == 1 && edge_line[p] >= 2);
}

bool own_string_with_two_libs(const mc_board& b, int p)
{
    int c = b.to_move;
    for (int i = 0, n = b.adj_count[p][c]; i < n; ++i) {
        // The move itself fills one liberty, so a neighbour string needs two for one to remain.
        if (b.libcount[b.adj_strings[p][c][i]] > 1)
            return true;
    }
    return false;
}

}  // namespace

// For an empty point without empty neighbours; the caller has to test that first, as
// mc_nakade_point does. The move is accepted if it captures, or if it joins a string that keeps a
// liberty, unless the point is an eye of the mover.
int mc_legal_no_eye(const mc_board& b, int p)
{
    int c = b.to_move;
    int o = 1 - c;
    int no = b.adj_count[p][o];
    if (no > 0) {
        // At the ko point a capture does not count, so only a connection to an own string with a
        // spare liberty can make the move acceptable.
        if (p != b.ko) {
            for (int i = 0; i < no; ++i) {
                if (b.libcount[b.adj_strings[p][o][i]] == 1)
                    return 1;
            }
        }
        return own_string_with_two_libs(b, p) ? 1 : 0;
    }
    // No enemy touches p here, so a single own string surrounds it and the point is its eye.
    if (b.adj_count[p][c] == 1)
        return 0;
    if (diagonals_make_eye(b, p))
        return 0;
    return own_string_with_two_libs(b, p) ? 1 : 0;
}

// Does not look at enemy stones or empty points next to p, so the answer is only meaningful for a
// point the mover already encloses.
int mc_is_eye(const mc_board& b, int p)
{
    if (b.adj_count[p][b.to_move] == 1)
        return 1;
    return diagonals_make_eye(b, p) ? 1 : 0;
}

// The new stone must have no empty or own neighbour and must capture exactly one single stone. Its
// only liberty is then the point just emptied.
int mc_is_ko_capture(const mc_board& b, int p)
{
    int c = b.to_move;
    int o = 1 - c;
    if (b.empty_mask[p] != 0 || b.adj_count[p][c] != 0)
        return 0;
    int ataris = 0;
    for (int i = 0, n = b.adj_count[p][o]; i < n; ++i) {
        int sid = b.adj_strings[p][o][i];
        if (b.libcount[sid] != 1)
            continue;
        if (b.stone_count[sid] > 1)
            return 0;
        ataris++;
    }
    return ataris == 1 ? 1 : 0;
}

// Expects p to have at most one empty neighbour, as a higher count gets no test of its own.
// Returns 1 when the move leaves its string with at most one liberty.
int mc_is_self_atari(const mc_board& b, int p)
{
    int c = b.to_move;
    int o = 1 - c;
    int e = mc_empty_nbrs(b, p);
    int captures = 0;
    for (int i = 0, n = b.adj_count[p][o]; i < n; ++i) {
        int sid = b.adj_strings[p][o][i];
        if (b.libcount[sid] != 1)
            continue;
        // Any of these gives two liberties: a capture beside an empty neighbour, a capture of two
        // or more stones, or two separate captures.
        if (e == 1 || b.stone_count[sid] > 1 || captures == 1)
            return 0;
        captures = 1;
    }
    std::array<int, 4> gathered;
    int ng = 0;
    for (int i = 0, n = b.adj_count[p][c]; i < n; ++i) {
        int sid = b.adj_strings[p][c][i];
        // Such a string loses p and still has two liberties or more.
        if (b.libcount[sid] > 2)
            return 0;
        if (b.libcount[sid] == 2)
            gathered[ng++] = sid;
    }
    // The neighbouring own strings, if any, had only p as their liberty and add nothing.
    if (ng == 0)
        return 1;
    // The captured point and the other liberty of a gathered string make two.
    if (captures == 1)
        return 0;
    // One string with two liberties loses p and adds no new one, so just one is left.
    if (e == 0 && ng == 1)
        return 1;

    // Count liberties after the move, p itself among them: three mean two are left.
    std::array<int, 3> libs;
    int nl = 0;
    if (e == 1)
        libs[nl++] = p + first_bit_step[b.empty_mask[p]];
    for (int g = 0; g < ng; ++g) {
        for (int s = gathered[g]; s != 0; s = b.next_stone[s]) {
            int m = b.empty_mask[s];
            // Two steps per stone are enough, because a gathered string has exactly two liberties
            // and none of its stones can touch more empty points than that.
            for (int step : {first_bit_step[m], second_bit_step[m]}) {
                if (step == 0)
                    continue;
                int q = s + step;
                bool known = false;
                for (int i = 0; i < nl; ++i)
                    known = known || libs[i] == q;
                if (known)
                    continue;
                libs[nl++] = q;
                // p is in the list as a liberty of each gathered string. Strings with liberties
                // {p, x} and {p, y} reach three and are fine; {p, x} twice stays at two, which is
                // self-atari.
                if (nl == 3)
                    return 0;
            }
        }
    }
    return 1;
}

// Counts the ends of the shape formed by p and the own strings beside it, an end being a stone
// with exactly one neighbour in the shape. A straight four has 2, a T of four has 3, a square has
// 0. The value 10 is a special answer, not a count.
int mc_nakade_shape(const mc_board& b, int p)
{
    int c = b.to_move;
    int n_own = b.adj_count[p][c];
    const auto& own = b.adj_strings[p][c];
    int count = 0;
    bool bent_corner = false;

    int p_nbrs = 0;
    for (int step : mc_dir_steps)
        p_nbrs += b.color[p + step] == c;
    if (p_nbrs == 1)
        count++;
    if (p_nbrs > 1 && edge_line[p] == 0)
        bent_corner = true;
    for (int i = 0; i < n_own; ++i) {
        for (int s = own[i]; s != 0; s = b.next_stone[s]) {
            int k = 0;
            for (int step : mc_dir_steps)
                k += b.color[s + step] == c || s + step == p;
            if (k == 1)
                count++;
            if (k > 1 && edge_line[s] == 0)
                bent_corner = true;
        }
    }
    // A four bent in the corner has two ends like a straight four; raising it to 3 lets
    // mc_nakade_point tell them apart.
    if (bent_corner && count == 2)
        count = 3;

    int other = 0;
    if (b.empty_mask[p] != 0) {
        other = p + first_bit_step[b.empty_mask[p]];
    } else {
        // With no empty neighbour at p, another empty point beside the own strings is looked for,
        // leaving out p itself.
        for (int i = 0; i < n_own && other == 0; ++i) {
            for (int s = own[i]; s != 0 && other == 0; s = b.next_stone[s]) {
                int m = b.empty_mask[s];
                if (first_bit_step[m] == 0)
                    continue;
                if (s + first_bit_step[m] != p)
                    other = s + first_bit_step[m];
                else if (second_bit_step[m] != 0)
                    other = s + second_bit_step[m];
            }
        }
    }
    if (other != 0) {
        for (int i = 0, n = b.adj_count[other][c]; i < n; ++i) {
            // That other point touches an own string not connected through p, so the shape counted
            // here is not the whole group.
            if (!mc_lists_string(b, p, c, b.adj_strings[other][c][i]))
                return 10;
        }
    }
    return count;
}

// Chooses by the number of stones the shape would have after a move at p. Returns p, a better
// point nearby, or 0 for no move.
int mc_nakade_point(const mc_board& b, int p)
{
    int c = b.to_move;
    int o = 1 - c;
    int n_own = b.adj_count[p][c];
    int s = 1;
    for (int i = 0; i < n_own; ++i)
        s += b.stone_count[b.adj_strings[p][c][i]];
    int n_opp = b.adj_count[p][o];
    // Only the first enemy string is measured; the value is used only where n_opp is 1.
    int opp_libs = n_opp > 0 ? b.libcount[b.adj_strings[p][o][0]] : 0;

    switch (s) {
    case 1:
        if (n_opp == 1 && opp_libs >= 3)
            return 0;
        return p;
    case 2: {
        int stone = b.adj_strings[p][c][0];
        if (n_opp == 1 && opp_libs == 2) {
            int l = mc_other_liberty(b, b.adj_strings[p][o][0], p);
            // The enemy's other liberty is preferred if it can be played: it has an empty
            // neighbour, or else passes mc_legal_no_eye, which relies on there being none.
            if (b.empty_mask[l] != 0 || mc_legal_no_eye(b, l))
                return l;
        } else if (b.libcount[stone] == 2) {
            int l = mc_other_liberty(b, stone, p);
            // The other liberty would join at least two own strings and touches no enemy, so it is
            // taken instead of p.
            if (b.adj_count[l][o] == 0 && b.adj_count[l][c] >= 2)
                return l;
        } else if (n_opp == 1 && opp_libs >= 3) {
            return 0;
        }
        return p;
    }
    case 3: {
        if (mc_nakade_shape(b, p) == 10)
            return 0;
        std::array<int, MC_MAX_POINTS> enemies;
        if (n_own == 1 && mc_enemy_strings(b, b.adj_strings[p][c][0], enemies) >= 2)
            return 0;
        return p;
    }
    case 4: {
        int shape = mc_nakade_shape(b, p);
        // Two ends mean a straight or bent four away from the corner, which is refused; a square,
        // a T or a four bent in the corner passes.
        return shape == 10 || shape == 2 ? 0 : p;
    }
    case 5: {
        int shape = mc_nakade_shape(b, p);
        // Among five stones, 4 ends are the cross and 1 end is a square with one stone attached;
        // other shapes are refused.
        return shape == 4 || shape == 1 ? p : 0;
    }
    default:
        return 0;
    }
}

// Any stone of the string will do, since the walk starts from its id. Strings are listed once
// each, in the order they are met.
int mc_enemy_strings(const mc_board& b, int stone, std::array<int, MC_MAX_POINTS>& list)
{
    int o = 1 - b.color[stone];
    int n = 0;
    for (int s = b.string_of[stone]; s != 0; s = b.next_stone[s]) {
        for (int step : mc_dir_steps) {
            int q = s + step;
            if (b.color[q] != o)
                continue;
            int sid = b.string_of[q];
            bool known = false;
            for (int i = 0; i < n && !known; ++i)
                known = list[i] == sid;
            if (!known)
                list[n++] = sid;
        }
    }
    return n;
}

int mc_string_liberties(const mc_board& b, int sid, std::array<int, MC_MAX_POINTS>& libs)
{
    int n = 0;
    for (int s = sid; s != 0; s = b.next_stone[s]) {
        // lib_mask credits a liberty to just one stone of the string, as mc_check verifies, so no
        // search for duplicates is needed. empty_mask would list shared liberties twice.
        int m = b.lib_mask[s];
        for (int i = 0, k = popcount4[m]; i < k; ++i)
            libs[n++] = s + bit_steps[m][i];
    }
    return n;
}

int mc_first_liberty(const mc_board& b, int sid)
{
    for (int s = sid; s != 0; s = b.next_stone[s]) {
        int m = b.empty_mask[s];
        if (m != 0) {
            int q = s + first_bit_step[m];
            // The search ends at the first liberty met; if that is the ko point the answer is 0,
            // the same as for no liberty.
            return q == b.ko ? 0 : q;
        }
    }
    return 0;
}

// The score is from White's side: with komi 7, 40 white and 45 black stones it starts at 2.
int mc_score(const mc_board& b, int flag)
{
    int score = b.komi + b.stones[MC_WHITE] - b.stones[MC_BLACK];
    for (int i = 0; i < b.empty_num; ++i) {
        int q = b.empty_list[i];
        // Only empty points without empty neighbours are scored, so larger open areas count for
        // nobody, nor do points touched by both colours.
        if (b.empty_mask[q] != 0)
            continue;
        bool black = b.adj_count[q][MC_BLACK] > 0;
        bool white = b.adj_count[q][MC_WHITE] > 0;
        if (white && !black)
            score++;
        else if (black && !white)
            score--;
    }
    // With flag 0 the difference in passes is added too, White's passes counting for White.
    if (flag == 0)
        score += b.passcount[MC_WHITE] - b.passcount[MC_BLACK];
    return score;
}
