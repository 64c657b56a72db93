// Recomputes the playout board's incremental data from its stones and compares.
#include "board/hashes.h"
#include "mcsearch/mcsearch.h"
#include "mcsearch/playout_board.h"

namespace {

// Point faults are reported as q + 1, at most MC_CODES, so this value cannot be mistaken for a
// point.
constexpr int GLOBAL_FAULT = MC_CODES + 1;

int expected_code(const mc_board& b, int q)
{
    static constexpr std::array<int, 8> nbr = {21, 20, 19, -1, -21, -20, -19, 1};
    static constexpr std::array<int, 8> weight = {2187, 729, 243, 81, 27, 9, 3, 1};
    int code = 0;
    for (int k = 0; k < 8; ++k) {
        int n = q + nbr[k];
        if (n < 0 || n >= MC_CODES)
            continue;
        int col = b.color[n];
        // Each neighbour holds one base-3 digit: 0 for empty or border, colour + 1 for a stone. A
        // stone of colour 1 at q + 21 adds 2 * 2187 = 4374.
        if (col == MC_BLACK || col == MC_WHITE)
            code += (col + 1) * weight[k];
    }
    if (b.color[q] == MC_BLACK || b.color[q] == MC_WHITE)
        code += 1;
    return code;
}

}  // namespace

// Returns 0 when all agrees, the number of a faulty point plus 1, or GLOBAL_FAULT for a mismatch
// tied to no point. The first difference found ends the check.
int mc_check(const mc_board& b, bool check_hash)
{
    const int size = b.size;
    std::array<int, MC_CODES> component{};  // flood-fill label: a stone of the string + 1
    std::array<int, MC_CODES> stack;
    std::array<int, 2> stones = {0, 0};
    uint64_t hash = 0;

    for (int q = 0; q < MC_CODES; ++q) {
        bool on = mc_on_board(q, size);
        // The border colour must appear exactly on the points that are off the board, and the mask
        // must say the same.
        if ((b.on_board_mask[q] != 0) != on || (b.color[q] == MC_BORDER) == on)
            return q + 1;
        // Compared only where all eight neighbours lie inside the arrays; this takes in border
        // points too.
        if (q - MC_ROW - 1 >= 0 && q + MC_ROW + 1 < MC_CODES && b.code3x3[q] != expected_code(b, q))
            return q + 1;
        if (!on)
            continue;
        int m = 0;
        for (int k = 0; k < 4; ++k)
            m |= b.color[q + mc_dir_steps[k]] == MC_EMPTY ? mc_dir_bits[k] : 0;
        if (b.empty_mask[q] != m)
            return q + 1;
        int col = b.color[q];
        if (col == MC_EMPTY) {
            // An empty point must have string id 0 and be found in empty_list at the very place
            // its index names.
            if (b.string_of[q] != 0)
                return q + 1;
            int at = b.empty_index[q];
            if (at < 0 || at >= b.empty_num || b.empty_list[at] != q)
                return q + 1;
            continue;
        }
        stones[col]++;
        hash ^= zobrist_keys[q * 2 + col];
        // Stones already labelled by an earlier fill are skipped, but only after they have been
        // counted and hashed above.
        if (component[q] != 0)
            continue;

        // Flood-fill the string through q and compare it with the chain of its id.
        int sid = b.string_of[q];
        // A string's id is the point of one of its own stones, so that point must carry the same
        // colour; 0 means no string.
        if (sid <= 0 || sid >= MC_CODES || b.color[sid] != col)
            return q + 1;
        int top = 0;
        int count = 0;
        stack[top++] = q;
        component[q] = sid + 1;
        std::array<bool, MC_CODES> is_lib{};
        int libs = 0;
        int lib_bits = 0;
        while (top > 0) {
            int s = stack[--top];
            count++;
            if (b.string_of[s] != sid)
                return s + 1;
            if ((b.lib_mask[s] & ~b.empty_mask[s]) != 0)
                return s + 1;
            for (int k = 0; k < 4; ++k) {
                int n = s + mc_dir_steps[k];
                // libs counts distinct empty neighbours of the whole string, while lib_bits counts
                // the mask bits over its stones. They agree only if a liberty touched by two
                // stones is credited once.
                if (b.color[n] == MC_EMPTY && !is_lib[n]) {
                    is_lib[n] = true;
                    libs++;
                }
                if (b.lib_mask[s] & mc_dir_bits[k])
                    lib_bits++;
                if (b.color[n] == col && component[n] == 0) {
                    component[n] = sid + 1;
                    stack[top++] = n;
                }
            }
        }
        // Each liberty belongs to exactly one stone's mask.
        std::array<bool, MC_CODES> owned{};
        int chain = 0;
        int last = 0;
        // The bound ends the walk even if the chain loops; chain then reaches count + 1 and fails
        // the comparison below.
        for (int s = sid; s != 0 && chain <= count; s = b.next_stone[s]) {
            if (component[s] != sid + 1)
                return s + 1;
            chain++;
            last = s;
            int lm = b.lib_mask[s];
            for (int i = 0; i < popcount4[lm]; ++i) {
                int n = s + bit_steps[lm][i];
                if (owned[n])
                    return s + 1;
                owned[n] = true;
            }
        }
        if (chain != count || b.stone_count[sid] != count || b.last_stone[sid] != last)
            return sid + 1;
        if (b.libcount[sid] != libs || lib_bits != libs)
            return sid + 1;
    }

    // Every empty point lists each adjacent string once, per colour.
    for (int i = 0; i < b.empty_num; ++i) {
        int q = b.empty_list[i];
        // The first pass went from points to the list; this goes from the list back to the points,
        // which catches stale or repeated entries.
        if (q <= 0 || q >= MC_CODES || b.color[q] != MC_EMPTY || b.empty_index[q] != i)
            return GLOBAL_FAULT;
        for (int c = 0; c < 2; ++c) {
            std::array<int, 4> want;
            int nw = 0;
            for (int step : mc_dir_steps) {
                int n = q + step;
                if (b.color[n] != c)
                    continue;
                bool known = false;
                for (int j = 0; j < nw; ++j)
                    known = known || want[j] == b.string_of[n];
                if (!known)
                    want[nw++] = b.string_of[n];
            }
            // want holds distinct ids, so an equal count together with finding each of them proves
            // that the point's list has no extra and no repeated string.
            if (b.adj_count[q][c] != nw)
                return q + 1;
            for (int j = 0; j < nw; ++j) {
                if (!mc_lists_string(b, q, c, want[j]))
                    return q + 1;
            }
        }
    }
    int empties = 0;
    for (int q = 0; q < MC_CODES; ++q)
        empties += b.color[q] == MC_EMPTY;
    if (empties != b.empty_num || stones[0] != b.stones[0] || stones[1] != b.stones[1])
        return GLOBAL_FAULT;
    // The rebuilt hash covers stones only, and is compared with the entry for the current move
    // number.
    if (check_hash && b.hash[b.mnum] != hash)
        return GLOBAL_FAULT;
    return 0;
}
