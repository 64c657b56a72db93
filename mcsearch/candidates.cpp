// A new tree node's candidate moves with their initial RAVE counts, and the RAVE
// update of a node after a simulation.
#include <algorithm>
#include <cstdlib>

#include "mcsearch/mcsearch.h"
#include "mcsearch/playout_board.h"

namespace {

constexpr int PRIOR_VISITS = 100;
// Row and column standing for a missing move: farther than any distance that counts.
constexpr int NO_MOVE = 100;

// wins is out of PRIOR_VISITS, so it reads as a percentage. The prior is the same share in 256ths,
// rounded: 50 gives 128 and 95 gives 243. 100 would give 256, which wraps to 0 in the byte, so
// wins must stay below that.
void set_candidate(uct_node& node, int i, int point, int wins)
{
    node.cand_move[i] = point;
    node.rave_visits[i] = PRIOR_VISITS;
    node.rave_wins[i] = static_cast<uint16_t>(wins);
    node.prior[i] = static_cast<uint8_t>((wins * 256 + PRIOR_VISITS / 2) / PRIOR_VISITS);
}

// The 9x9 opening's fixed candidates; false when the node is not such a case.
bool opening_candidates(const mc_board& b, uct_node& node)
{
    if (b.size != 9)
        return false;
    if (node.ply == 0) {
        set_candidate(node, 0, MC_CENTER_9X9, 50);
        node.candidates = 1;
        node_expand_child(node, 0, node.children);
        return true;
    }
    // The shift drops the lowest bit of a move entry and leaves its point. Any other first move
    // falls through to the general scan.
    if (node.ply == 1 && (b.moves[0] >> 1) == MC_CENTER_9X9) {
        set_candidate(node, 0, MC_CENTER_9X9 - 2 * MC_ROW, 50);
        set_candidate(node, 1, MC_CENTER_9X9 - 2 * MC_ROW - 1, 50);
        node.candidates = 2;
        node_expand_child(node, 0, node.children);
        node_expand_child(node, 1, node.children);
        return true;
    }
    return false;
}

// The code two steps from p in direction step, where the neighbour between is on the
// board away from the corners.
int far_code(const mc_board& b, int p, int step)
{
    return edge_line[p + step] != 0 ? b.code3x3[p + 2 * step] : 0;
}

bool on_third_or_fourth(int line, int size)
{
    return line == 3 || line == 4 || size + 1 - line == 3 || size + 1 - line == 4;
}

}  // namespace

void node_init_candidates(const mc_board& b, uct_node& node, int rules)
{
    if (opening_candidates(b, node))
        return;
    const int c = b.to_move;
    const int mnum = b.mnum;
    const int n_points = b.size * b.size;

    std::array<double, MC_CODES> bonus;
    bonus.fill(0.0);
    if (mnum > 1) {
        po_urgent_list list;
        int n = po_urgent_moves(b, list, 1);
        // A point listed more than once keeps its largest bonus; a weight of 200 becomes 0.3.
        for (int i = 0; i < n; ++i)
            bonus[list.moves[i]] = std::max(bonus[list.moves[i]], list.weights[i] / 1000.0 + 0.1);
    }

    int last_row = NO_MOVE, last_col = NO_MOVE, prev_row = NO_MOVE, prev_col = NO_MOVE;
    int last = 0;
    if (mnum >= 1) {
        last = b.moves[mnum - 1] >> 1;
        last_row = last / MC_ROW;
        last_col = last % MC_ROW;
    }
    if (mnum >= 2) {
        int prev = b.moves[mnum - 2] >> 1;
        prev_row = prev / MC_ROW;
        prev_col = prev % MC_ROW;
    }

    // Indexed by row distance plus column distance. A point one step from the last move and two
    // from the one before starts at 0.5 + 0.09 + 0.04 = 0.63.
    static constexpr std::array<double, 5> near_last = {0, 0.09, 0.07, 0.05, 0.03};
    static constexpr std::array<double, 5> near_prev = {0, 0.05, 0.04, 0.03, 0};
    // On 9x9 this holds from move 21 on (84 > 81); the scan below can still withdraw it.
    bool pass_allowed = 4 * mnum > n_points;
    int count = 0;
    for (int i = 0; i < b.empty_num; ++i) {
        int p = b.empty_list[i];
        int e = mc_empty_nbrs(b, p);
        if (e == 0 && !mc_legal_no_eye(b, p))
            continue;
        // A self-atari is kept when it is a nakade point or when adj_count is zero for the side to
        // move.
        if (e <= 1 && b.adj_count[p][c] > 0 && mc_is_self_atari(b, p) && mc_nakade_point(b, p) == 0)
            continue;
        // This stands before the distance cut below, so a remote point that is dropped there still
        // rules out the pass.
        if (e != 0 && mnum > 1 && last != MC_PASS)
            pass_allowed = false;
        if (edge_line[p] != 3 && edge_line[p] != 4 && p != MC_CENTER_9X9
            && b.code3x3[p - MC_ROW] + b.code3x3[p - 1] + b.code3x3[p + 1] + b.code3x3[p + MC_ROW] == 0
            && far_code(b, p, -MC_ROW) + far_code(b, p, -1) + far_code(b, p, 1) + far_code(b, p, MC_ROW) == 0)
            continue;

        int row = p / MC_ROW;
        int col = p % MC_ROW;
        int d1 = std::abs(row - last_row) + std::abs(col - last_col);
        int d2 = std::abs(row - prev_row) + std::abs(col - prev_col);
        double j = 0.5;
        if (d1 < 5)
            j += near_last[d1];
        if (d2 < 5)
            j += near_prev[d2];
        int v = pattern3x3[c][b.code3x3[p]];
        // On the first line a pattern counts only with its low bit set.
        if ((edge_line[p] >= 2 || (v & 1)) && v >= 24 && !(e <= 1 && mc_is_self_atari(b, p))) {
            j += 0.05;
            if (d1 < 3 || d2 < 3)
                j += 0.05;
        }
        // Row and column count separately, so a point that qualifies on both gains 0.06.
        if (b.code3x3[p] == 0) {
            if (on_third_or_fourth(col, b.size))
                j += 0.03;
            if (on_third_or_fourth(row, b.size))
                j += 0.03;
        }
        j += bonus[p];
        // The cap holds the wins at 95 or less, which keeps the prior within its byte.
        j = std::min(j, 0.95);
        set_candidate(node, count++, p, static_cast<int>(100 * j + 0.5));
    }

    // Under Japanese rules the pass comes back even after the scan withdrew it: from move 28 on
    // 9x9, or in answer to a pass.
    if (pass_allowed || (rules == RULES_JAPANESE && (3 * mnum > n_points || (mnum > 1 && last == MC_PASS))))
        set_candidate(node, count++, MC_PASS, 50);
    node.candidates = static_cast<uint16_t>(count);
    int best = node_best_untried(node);
    if (best < UCT_MAX_CANDIDATES)
        node_expand_child(node, best, node.children);
}

// Adds one simulation to the RAVE counts of each candidate whose amaf_color entry is 0 or 1. A win
// is booked when the node's colour has the point and won is 1, or when the other colour has it and
// won is not 1.
void node_rave_update(const mc_board& b, uct_node& node, int won)
{
    for (int i = 0; i < node.candidates; ++i) {
        int first = b.amaf_color[node.cand_move[i]];
        if (first >= 2)
            continue;
        node.rave_visits[i]++;
        if ((first == node.color) == (won == 1))
            node.rave_wins[i]++;
        // Child i belongs to candidate i, so only slots below children have a rate to refresh. The
        // visit just added keeps the divisor above zero.
        if (i < node.children)
            node.child[i].rave_rate = static_cast<float>(node.rave_wins[i]) / node.rave_visits[i];
    }
}
