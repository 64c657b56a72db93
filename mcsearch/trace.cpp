// Search traces and the statistics block: the SGF of the searched game and of the
// last simulation, with tree moves annotated from thread 0's table, and the counters,
// root moves and principal variation in the engine log.
#include <cstdio>

#include "board/state.h"
#include "platform/log.h"
#include "mcsearch/cluster.h"
#include "mcsearch/mcsearch.h"
#include "board/point_text.h"

namespace {

// Turns search data into readable text by two routes. The SGF writer replays a board's recorded
// moves on a scratch board and, for each move chosen by the tree, adds the statistics of the node
// found at that point. The log writer prints the global counters and the root's children, then
// walks down the tree along the best child of each position. Both walks look a node up before
// playing the move, because the node belongs to the position the move was chosen in. Each scratch
// board is freed by the function that made it.
constexpr uint64_t REPLAY_SEED = 12345678;
constexpr int PV_PLIES = 60;

// The point text of a search point, "pass " for a pass.
const char* text_of(int q, int size, char* buf)
{
    // A pass has no engine point, so it must be caught before the conversion below.
    if (q == MC_PASS) {
        std::snprintf(buf, POINT_TEXT_SIZE + 1, "pass ");
        return buf;
    }
    return point_text(mc_engine_point(q, size), buf);
}

float rave_rate_of(const uct_node& n, int i)
{
    return n.rave_visits[i] == 0 ? 0.0f : static_cast<float>(n.rave_wins[i]) / n.rave_visits[i];
}

// The priors are indexed by search point, while the RAVE arrays are indexed by candidate slot, so
// callers pass the move here and not its slot. A stored 25 reads as 0.5. A node without a
// knowledge record gives 0.
float velm_prior_of(const uct_node& n, int q)
{
    return n.velm_rec == nullptr ? 0.0f : n.velm_rec->prior[q] / 50.0f;
}

// A game can hold more moves than the per-move arrays have entries; later moves read as 0 instead
// of running past the end.
int32_t per_move(const std::array<int32_t, UCT_SEARCH_MOVES>& a, int k)
{
    return k < UCT_SEARCH_MOVES ? a[k] : 0;
}

// The node's candidate list has two parts: the first children entries have been tried and have a
// matching child entry, and the rest up to candidates carry only RAVE and prior data. The played
// move is searched among the tried ones first, so its line comes at the top and is left out if the
// move has no child entry.
void write_node(std::FILE* f, const uct_node& node, int move, int size)
{
    char buf[8];
    for (int i = 0; i < node.children; ++i) {
        if (node.cand_move[i] != move)
            continue;
        const uct_child& c = node.child[i];
        std::fprintf(f, "This move visits %u, win %4.2f", c.visits, c.rate);
        std::fprintf(f, ", rave visits %d, rave win %4.2f, prior_velm %4.2f\n", node.rave_visits[i],
                     rave_rate_of(node, i), velm_prior_of(node, move));
    }
    for (int i = 0; i < node.children; ++i) {
        const uct_child& c = node.child[i];
        std::fprintf(f, "%s: visits %u, win %u:%4.2f", text_of(node.cand_move[i], size, buf), c.visits, c.wins,
                     c.rate);
        std::fprintf(f, ", rave visits %d, win %4.2f, prior_velm %4.2f\n", node.rave_visits[i],
                     rave_rate_of(node, i), velm_prior_of(node, node.cand_move[i]));
    }
    std::fprintf(f, "Untried moves:\n");
    // Untried candidates have no valid entry in child, so no visits or wins are printed for them.
    for (int i = node.children; i < node.candidates; ++i)
        std::fprintf(f, "%s: rave visits %d, win %4.2f, velm_prior %4.2f\n", text_of(node.cand_move[i], size, buf),
                     node.rave_visits[i], rave_rate_of(node, i), velm_prior_of(node, node.cand_move[i]));
}

// The lines of the principal variation, walked on a fresh search board.
void log_variation(int handicap, int colour)
{
    log_message("Principal variation:\n");
    // The walk starts from a fresh board because playing the variation changes it; from here on
    // every exit has to free it.
    mc_board* pv = uct_new_board(handicap, colour);
    if (pv == nullptr)
        return;
    char buf[8];
    bool prev_pass = false;
    int plies = 0;
    for (; plies < PV_PLIES; ++plies) {
        // Thread 0's table is asked first. Trees differ between threads, so a position missing
        // there may still be known to thread 1, which is asked only when more than one thread is
        // in use.
        const uct_node* node = node_find(*pv, 0);
        if (node == nullptr && threads_used > 1)
            node = node_find(*pv, 1);
        if (node == nullptr) {
            log_message("Can't find position in hash table.\n");
            break;
        }
        // A node without children offers no best move to follow, so the variation ends here.
        if (node->candidates == 0 || node->children == 0)
            break;
        // Scores are kept in fiftieths of a point: a stored 125 prints as 2.50.
        log_format("node visits %u, other visits %u, score %5.2f, velm called %d\n", node->visits,
                   node->visits_received, node->score / 50.0, node->velm_rec != nullptr ? 1 : 0);
        // The pass gets a line of its own, since the ranking further down may stop before reaching
        // it.
        for (int i = 0; i < node->children; ++i) {
            if (node->cand_move[i] == MC_PASS)
                log_format("PASS value: %4.1f%% win, %u visits, %4.1f%% rave, %d rave visits, %3.0f prior velm.\n",
                           node->child[i].rate * 100.0, node->child[i].visits, rave_rate_of(*node, i) * 100.0,
                           node->rave_visits[i], velm_prior_of(*node, MC_PASS));
        }
        const int best = node_best_child(*node);
        const char who = node->color == MC_BLACK ? 'b' : 'w';
        int c = best;
        // Slot c moves from the best child to less visited ones. UCT_MAX_CHILDREN means that no
        // further child was found, and the line count bounds the loop by the number of children.
        for (int lines = 0; c != UCT_MAX_CHILDREN && lines < node->children; ++lines) {
            const uct_child& ch = node->child[c];
            const char* indent = lines == 0 ? " " : "    ";
            const char* text = text_of(node->cand_move[c], pv->size, buf);
            // A proven child's rate encodes a margin rather than a win frequency. From 0.9 upwards
            // it is a win, with 0.001 for each point: 0.95 prints as a win by 50 points. Below 0.1
            // it mirrors this, so 0.05 is a loss by 50 points. Exactly 0 is the mark for pruned or
            // repeated-position moves and must be tested before the loss branch.
            if (uct_proven(ch)) {
                const double v = ch.rate;
                if (v >= 0.9)
                    log_format("%s%c %s: Win by %4.1f points.\n", indent, who, text, (v - 0.9) * 1000);
                else if (v == 0)
                    log_format("%s%c %s: Illegal or Pruned-not-urgent.\n", indent, who, text);
                else if (v > 0.1)
                    log_format("%s%c %s: unclear result.\n", indent, who, text);
                else
                    log_format("%s%c %s: Lose by %4.1f points.\n", indent, who, text, (0.1 - v) * 1000);
            } else {
                log_format("%s%c %s: %4.1f%% win %u/%u(%2.0f%%). %4.1f%% of %d rave. %3.0f%% prior. %3.0f%% "
                           "prior_velm, %5.2f score. %d/%d moves\n",
                           indent, who, text, ch.rate * 100.0, ch.visits, node->visits,
                           node->visits == 0 ? 0.0 : 100.0 * ch.visits / node->visits,
                           rave_rate_of(*node, c) * 100.0, node->rave_visits[c], node->prior[c] * 100.0 / 256,
                           velm_prior_of(*node, node->cand_move[c]), ch.score / 50.0, node->children,
                           node->candidates);
            }
            // The list stops after the first child with less than a twentieth of the node's
            // visits. At 1000 node visits a child with 50 lets the list go on, while one with 49
            // is printed and ends it. The widening to 64 bits keeps the product from overflowing.
            if (static_cast<uint64_t>(ch.visits) * 20 < node->visits)
                break;
            // The next most visited: fewer visits than the last, or as many at a later slot.
            int next = UCT_MAX_CHILDREN;
            for (int j = 0; j < node->children; ++j) {
                const uint32_t v = node->child[j].visits;
                if (v > ch.visits || (v == ch.visits && j <= c))
                    continue;
                if (next == UCT_MAX_CHILDREN || v > node->child[next].visits)
                    next = j;
            }
            c = next;
        }
        const int move = node->cand_move[best];
        // The second pass in a row is not played; the walk returns at once, without the closing
        // line that gives the length.
        if (prev_pass && move == MC_PASS) {
            log_message("Two passes, game over.\n");
            mc_free(pv);
            return;
        }
        prev_pass = move == MC_PASS;
        // Playing the move makes the next lookup find the following position.
        mc_play(*pv, move, pv->to_move);
    }
    log_format("End of search, %d ply PV.\n\n", plies);
    mc_free(pv);
}

}  // namespace

// Writes the whole move record of b to file_name, replacing what the file held. The argument t
// selects the thread whose table supplies the node comments. If the file can't be opened or no
// board can be made, it returns without reporting an error; in the second case an empty file
// remains.
void uct_write_sgf(const mc_board& b, int handicap, const char* file_name, int t)
{
    std::FILE* f = std::fopen(file_name, "w");
    if (f == nullptr)
        return;
    mc_board* replay = mc_new(REPLAY_SEED);
    if (replay == nullptr) {
        std::fclose(f);
        return;
    }
    // The replay must start from the same size, komi and handicap as the game, or the positions
    // reached would not match those in the tree.
    mc_init(*replay, handicap, b.komi, b.size, REPLAY_SEED);
    // The game's komi as it was given; the board's own is rounded down to whole points.
    std::fprintf(f, "(;GM[1]FF[4]CA[UTF-8]AP[gtpvelm]PW[velmMC]PB[velmMC]SZ[%d]HA[%d]KM[%g]TM[1800]\n", b.size,
                 handicap, komi_fiftieths / 50.0);
    std::fprintf(f, "C[winner %d, stones %d:%d, empty %d, terr %d:%d]\n", b.winner, b.stones[0], b.stones[1],
                 b.empty_num, b.terr[0], b.terr[1]);
    for (int k = 0; k < b.mnum; ++k) {
        // A recorded move packs point and colour into one number: the lowest bit is the colour and
        // the rest the search point. Values 0 and 1 are passes by that colour. For example, 241 is
        // point 120 played by colour 1.
        const int m = b.moves[k];
        const int q = m < 2 ? MC_PASS : m >> 1;
        const int c = m < 2 ? m : m & 1;
        const char letter = c == MC_BLACK ? 'B' : 'W';
        if (q == MC_PASS) {
            std::fprintf(f, ";%c[tt]", letter);
        } else {
            const int p = mc_engine_point(q, b.size);
            // SGF coordinates are letters for column and row counted from 0. On a 19x19 board
            // engine point 60 gives column 3 and row 3, written as dd.
            std::fprintf(f, ";%c[%c%c]", letter, 'a' + p % b.size, 'a' + p / b.size);
        }
        // A type outside the name table is treated as PO_GAME, which keeps the index into
        // po_move_type_names in range.
        const int type = b.move_type[k] < PO_MOVE_TYPES ? static_cast<int>(b.move_type[k]) : static_cast<int>(PO_GAME);
        if (type == PO_UCT) {
            // The recorded colour is set before the lookup, so that the position is searched with
            // the side that really moved, even if the record does not alternate.
            replay->to_move = static_cast<uint8_t>(c);
            const uct_node* node = node_find(*replay, t);
            if (node == nullptr) {
                std::fprintf(f, "C[Used %d of %d ms, %s, can't find node]\n", per_move(search_used_ms, k),
                             per_move(search_target_ms, k), po_move_type_names[type]);
            } else {
                // The bracket opened here stays open while write_node adds its lines, and is
                // closed after it.
                std::fprintf(f, "C[Used %d of %d ms, %s, %u parent visits, score %5.1f.\n",
                             per_move(search_used_ms, k), per_move(search_target_ms, k), po_move_type_names[type],
                             node->visits, node->score / 50.0);
                write_node(f, *node, q, b.size);
                std::fprintf(f, "]\n");
            }
        } else {
            std::fprintf(f, "C[%s]\n", po_move_type_names[type]);
        }
        // Played after the lookup, and with the recorded colour, so the replay keeps step with the
        // record for the next move.
        mc_play(*replay, q, c);
    }
    std::fprintf(f, ")\n");
    std::fclose(f);
    mc_free(replay);
}

void uct_log_stats(const mc_board& b, const uct_node& root, uint32_t time_ms, int stones, int handicap, int,
                   int, int colour)
{
    // The count indexes the per-move arrays directly, without the range check of per_move, so it
    // must lie within them.
    const int count = search_move_count;
    const int playouts = search_playouts[count];
    const int used = search_used_ms[count];
    const auto& st = thread_stats;
    log_format("board: mnum%d, komi %d, passcount %d:%d, ko %d, captured_num %d, terr %d:%d:%d, stones %d:%d, "
               "empty_num %d\n",
               b.mnum, b.komi, b.passcount[0], b.passcount[1], b.ko, b.captured_num, b.terr[0], b.terr[1],
               b.terr[2], b.stones[0], b.stones[1], b.empty_num);
    // Four entries are printed for most counters whatever the number of threads in use. The
    // average playout length is guarded against a search with no playouts.
    log_format("%d (%d %d %d %d) playouts, %5.1f move/po, %d+%d of %d free nodes, %d+%d+%d+%d allocs, "
               "%d+%d+%d+%d GC, %d+%d+%d+%d collectable, %d+%d+%d+%d failed allocs, %d visited children, %d used "
               "children.\n",
               playouts, thread_playouts[0], thread_playouts[1], thread_playouts[2], thread_playouts[3],
               playouts == 0 ? 0.0 : static_cast<double>(playout_moves_total) / playouts, st.free_nodes[0],
               st.free_nodes[1], nodes_per_thread, st.node_allocs[0], st.node_allocs[1], st.node_allocs[2],
               st.node_allocs[3], st.gc_runs[0], st.gc_runs[1], st.gc_runs[2], st.gc_runs[3],
               st.collectable_nodes[0], st.collectable_nodes[1], st.collectable_nodes[2], st.collectable_nodes[3],
               st.failed_allocs[0], st.failed_allocs[1], st.failed_allocs[2], st.failed_allocs[3],
               new_children.load(std::memory_order_relaxed), expansions.load(std::memory_order_relaxed));
    log_format("%d free velm nodes of %d\n", velm_free_count, velm_count);
    // Playouts divided by milliseconds is already thousands per second: 50000 playouts in 10000 ms
    // print as 5.0K. The knowledge calls need the factor 1000 to become calls per second. Both
    // rates print as 0 when no time was measured.
    log_format("%d ms (target %d ms [%u msec time for %d stones]), %5.1fK po/sec, %d max depth, %d (%3.0f/sec) "
               "velm, %d velm copies\n",
               used, search_target_ms[count], time_ms, stones, used == 0 ? 0.0 : static_cast<double>(playouts) / used,
               max_depth.load(std::memory_order_relaxed), velm_calls,
               used == 0 ? 0.0 : velm_calls * 1000.0 / used, velm_copies);
    log_format("Thread: %d+%d+%d+%d (of %d)shared, %d+%d+%d+%d send, %d+%d+%d+%d recv, 0+0+0+0 alloced, "
               "%d+%d+%d+%d dropped, free states %d of %d, min free states %d, state alloc fails %d\n",
               share_node_count[0], share_node_count[1], share_node_count[2], share_node_count[3], UCT_SHARE_NODES,
               shares_sent[0], shares_sent[1], shares_sent[2], shares_sent[3], shares_recv[0], shares_recv[1],
               shares_recv[2], shares_recv[3], shares_dropped[0], shares_dropped[1], shares_dropped[2],
               shares_dropped[3], share_free_count, share_count, share_min_free, share_alloc_fails);
    // Nothing counts messages per receive or dropped messages: those two stay 0.
    log_format("MPI: %d send (%d msg), %d recv, %d forward (%d msg), %d max msg per send, %d max msg per recv, "
               "%d msg dropped \n",
               mpi_sends, mpi_sent_records, mpi_recvs, mpi_forwards, mpi_forward_records, mpi_max_send, 0, 0);
    log_message("Root moves and bias\n");
    char buf[8];
    for (int i = 0; i < root.children; ++i) {
        const int q = root.cand_move[i];
        // Move priors are stored in units of 1/256, so 128 prints as 50.0. The bias comes from
        // thread 0's row and is indexed by point, not by child slot.
        log_format("%3s: at %u priors: rave %4.1f, velm %4.1f.  Visits %5u, wins %u, root bias %5.3f\n",
                   text_of(q, b.size, buf), root.child[i].parent_visits, root.prior[i] * 100.0 / 256,
                   velm_prior_of(root, q), root.child[i].visits, root.child[i].wins, root_bias[0][q]);
    }
    log_message("\n");
    log_variation(handicap, colour);
}
