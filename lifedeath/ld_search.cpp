// The best-first kill and save search: one army read at a time over a tree of reading
// nodes, its lines played on the game path and its leaves judged by the evaluation.
//
// Every node's result is for the player whose move leads to it; the root counts as
// reached by a move of the side that does not move first. In the cache the root holds
// the reader's view instead, so a reading flips the root on the way in (when it was
// evaluated before) and on the way out.
//
// One iteration: select the most promising open leaf by weight, visits, history and
// the winners found so far; play the line to it (only what differs from the line on
// the board is replayed); evaluate the leaf and probe down the first child of each
// node while the branching count allows; back the results up to the root. The
// branching count grows only at plies with siblings (and at probe passes), so forced
// replies do not use up the depth limit.
//
// A reading that runs out of room (no node for a child, the list pool dry, a move
// refused for the engine's resource margins) ends at once and keeps what it knows:
// such a node stays Unknown rather than looking won for want of replies.
#include <algorithm>
#include <cassert>

#include "analysis/analysis.h"
#include "analysis/race_memo.h"
#include "lifedeath/lifedeath.h"

namespace {

// Outcome of one reading move on the game path.
enum class ld_move_result { PLAYED, ILLEGAL, NO_ROOM };

// place_stone for a reading move; a refused stone is taken back. A refusal with the
// stone keeping liberties (or a pass) is the engine's resource margin, not a suicide.
ld_move_result ld_place(int move, int color)
{
    int r = place_stone(move, color, 1);
    if (r == PLACE_LEGAL)
        return ld_move_result::PLAYED;
    if (r == PLACE_OCCUPIED)
        return ld_move_result::ILLEGAL;
    bool suicide = move != PASS && string_libcount[point_string[move]] == 0;
    take_back_move();
    return suicide ? ld_move_result::ILLEGAL : ld_move_result::NO_ROOM;
}

// Pushes node at the front of played after its move stood; when no cell is left the
// move is taken back and the reading halts.
bool ld_push_played(uint16_t node, cell_list& played)
{
    if (list_push_front(node, played))
        return true;
    take_back_move();
    ld_halted = true;
    return false;
}

uint16_t head_node(cell_list list)
{
    return list == EOL ? NONODE : list_value[list];
}

int ld_chance(pct_move m)
{
    return 100 - 2 * pct_v(m);
}

void set_kind(uint16_t node, int kind, int conf)
{
    ld_set_result(node, conf, kind);
}

// An expansion that ran out of room (no node, the list pool dry) and left the node
// without children says nothing about the replies: the node is read as Unknown, not
// as the verdict of a position without replies.
void unknown_if_cut_short(uint16_t node, int conf)
{
    if (ld_halted && ld_nodes[node].child == NONODE)
        ld_set_result(node, conf, LD_UNKNOWN);
}

void flip_result(uint16_t node)
{
    ld_node& n = ld_nodes[node];
    n.result = ld_result_word(ld_flip[ld_word_kind(n.result)], 100 - ld_word_conf(n.result));
}

// The side that moves first: the owner for a save reading, the attacker for a kill.
// A reading without a key string takes the colour of s.
int reader_color(int key, int s, int aim)
{
    int owner = key != NOSTRING ? string_color[key] : string_color[s];
    return aim == LD_AIM_SAVE ? owner : 1 - owner;
}

uint16_t army_search(int s, int budget, int depth, int aim)
{
    uint16_t a = string_army[s];
    uint16_t key = army_key_string(army_strings[a]);
    int color = reader_color(key, s, aim);
    int cache_aim = aim == LD_AIM_SAVE ? LD_SAVE : LD_KILL;
    uint16_t root = NONODE;
    if (!life_cache_lookup(static_cast<uint16_t>(s), cache_aim, color, root) || root == NONODE)
        root = ld_new_root();
    if (root == NONODE)
        return NONODE;
    cell_list strings = EOL;
    list_copy(army_strings[a], strings);
    ld_search(key, strings, aim, depth, budget, root);
    list_free(strings);
    life_cache_store(key, cache_aim, color, root);
    return root;
}

// The kind the mover of a node gets from the position for a kill: a category of
// ld_kind_by_category.
int kill_category(int s)
{
    if (s == NOSTRING || !string_active[s])
        return 0;
    int a = string_aliveness[s];
    int e = army_run_value[string_army[s]];
    if (a >= DEAD_MIN)
        return 0;
    if (a == 8 || a == 9 || a == 10 || e >= 7)
        return 7;
    if (a <= ALIVE_MAX)
        return 2;
    if (a == 15)
        return 8;
    if (a <= 16)
        return 3;
    if (e > 3)
        return 3;
    return 5;
}

} // namespace

uint16_t kill_army_search(int s, int budget, int depth)
{
    return army_search(s, budget, depth, LD_AIM_KILL);
}

uint16_t save_army_search(int s, int budget, int depth)
{
    return army_search(s, budget, depth, LD_AIM_SAVE);
}

int ld_save_confidence(int s)
{
    return 50 + string_life_values[s][1];
}

int ld_kill_confidence(int s)
{
    return 50 - string_life_values[s][0];
}

void ld_history_clear()
{
    ld_history.fill(0);
}

int ld_boosted_weight(uint16_t node)
{
    const ld_node& n = ld_nodes[node];
    int v = n.weight;
    if (n.visits > 0 && !n.evaluated)
        v = std::min(100, v + std::min((100 - v) / 2, 5 * n.visits + 10));
    return v;
}

void ld_bump_visits(uint16_t node, int point)
{
    for (uint16_t c = ld_nodes[node].child; c != NONODE; c = ld_nodes[c].next) {
        ld_node& x = ld_nodes[c];
        if (x.move == point && x.weight != 0 && x.visits < LD_VISITS_MAX)
            x.visits++;
    }
}

bool ld_search_done(int positions, int budget, int stable)
{
    return (positions >= budget / 2 && stable > 2) || positions >= budget;
}

void ld_take_back_line(cell_list& played)
{
    while (played != EOL && list_next[played] != EOL) {
        take_back_move();
        list_pop_front(played);
    }
}

void ld_search(uint16_t key, cell_list strings, int aim, int depth, int budget, uint16_t root)
{
    ld_serial = 0;
    ld_halted = false;
    if (root == NONODE)
        return;
    int positions = 0;
    int stable = 0;
    int last_kind = LD_UNKNOWN;
    int color = key != NOSTRING ? reader_color(key, key, aim) : 0;
    ld_node& r = ld_nodes[root];
    if (r.evaluated)
        flip_result(root);
    if (key == NOSTRING) {
        flip_result(root);
        r.evaluated = 1;
        return;
    }

    list_free(ld_played);
    list_free(ld_path);
    if (!list_push_front(root, ld_played))
        ld_halted = true;
    ld_history_clear();
    while (!ld_halted) {
        if (!ld_select_leaf(root, ld_path))
            break;
        int count = 1;
        uint16_t leaf = ld_play_path(root, ld_path, ld_played, color, count);
        if (ld_halted)
            break;
        if (!ld_nodes[leaf].evaluated) {
            positions += ld_eval_leaf(leaf, ld_played, key, strings, aim, depth, color, count);
            ld_serial++;
        }
        ld_backup(ld_played);
        int kind = ld_flip[ld_result_kind(root)];
        if (kind == last_kind) {
            stable++;
        } else {
            last_kind = kind;
            stable = 0;
        }
        if (ld_search_done(positions, budget, stable))
            break;
    }

    ld_take_back_line(ld_played);
    list_free(ld_played);
    list_free(ld_path);
    // A root the reading never got to evaluate knows nothing.
    if (!ld_nodes[root].evaluated)
        ld_nodes[root].result = ld_result_word(LD_UNKNOWN, 50);
    flip_result(root);
    run_eval_passes(0);
    ld_nodes[root].evaluated = 1;
}

int ld_select_leaf(uint16_t root, cell_list& path)
{
    list_free(path);
    uint16_t n = root;
    int depth = 0;
    int w = 0;
    for (;;) {
        if (!list_push_front(n, path)) {
            ld_halted = true;
            return 0;
        }
        depth++;
        const ld_node& node = ld_nodes[n];
        if (node.child == NONODE)
            return node.evaluated ? 0 : 1;

        bool winner = false;
        for (uint16_t c = node.child; c != NONODE; c = ld_nodes[c].next) {
            const ld_node& x = ld_nodes[c];
            int kind = ld_word_kind(x.result);
            if (x.evaluated && kind >= LD_LIKELY_SUCCESS) {
                if (x.weight != 0)
                    winner = true;
                w = std::max(w, ld_word_conf(x.result));
            }
        }

        uint16_t chosen = NONODE;
        int best = 0;
        for (uint16_t c = node.child; c != NONODE; c = ld_nodes[c].next) {
            const ld_node& x = ld_nodes[c];
            if (x.weight == 0)
                continue;
            int kind = ld_word_kind(x.result);
            if (winner) {
                if (w < 80 && x.evaluated && kind < LD_LIKELY_SUCCESS)
                    continue;
                if (!x.evaluated && depth != 1)
                    continue;
            }
            int v = ld_boosted_weight(c);
            if (depth == 1 && !x.evaluated)
                v += 20;
            if (!x.evaluated)
                v += ld_history[x.move] >> 3;
            if (winner && (!x.evaluated || kind == LD_KO))
                v /= 2;
            if (chosen == NONODE || v > best) {
                chosen = c;
                best = v;
            }
        }
        if (chosen == NONODE)
            return 0;
        n = chosen;
    }
}

uint16_t ld_play_path(uint16_t root, cell_list& path, cell_list& played, int color, int& count)
{
    count = 1;
    if (head_node(path) == head_node(played))
        return head_node(played);
    ld_take_back_line(played);
    list_reverse(path);

    int side = color;
    uint16_t p = root;
    // The path runs from the root down now; its first cell is the root.
    for (uint16_t c = list_next[path]; c != EOL; c = list_next[c]) {
        uint16_t n = list_value[c];
        ld_node& pn = ld_nodes[p];
        int move = ld_nodes[n].move;
        if (move != PASS && point_string[move] != NOSTRING) {
            ld_free_children(p);
            pn.evaluated = 0;
            pn.visits = 0;
            pn.ko_color = EMPTY;
            return p;
        }
        if (move == ko_point) {
            if (pn.ko_color != EMPTY && pn.ko_color != side) {
                ld_remove_child(p, n);
                return p;
            }
            ld_nodes[n].ko_color = static_cast<uint8_t>(side);
        }
        ld_move_result placed = ld_place(move, side);
        if (placed == ld_move_result::NO_ROOM) {
            ld_halted = true;
            return p;
        }
        if (placed == ld_move_result::ILLEGAL) {
            ld_remove_child(p, n);
            return p;
        }
        if (!ld_push_played(n, played))
            return p;
        if (pn.child != NONODE && ld_nodes[pn.child].next != NONODE)
            count++;
        side = 1 - side;
        p = n;
    }
    return p;
}

int ld_eval_leaf(uint16_t node, cell_list& played, uint16_t key, cell_list strings, int aim, int depth, int color,
                 int count)
{
    if (list_length(played) % 2 == 1)
        aim = 1 - aim;
    else
        color = 1 - color;
    int level = count;
    int evaluated = 0;
    for (;;) {
        if (changed_count != 0)
            run_eval_passes(0);
        int s = ld_string_now(key);
        if (s != NOSTRING && string_active[s])
            s = army_key_string(strings);
        evaluated++;

        int category;
        int conf;
        if (aim == LD_AIM_KILL) {
            category = kill_category(s);
            conf = ld_kill_confidence(s);
        } else {
            category = ld_leaf_kind(s);
            conf = ld_save_confidence(s);
        }
        conf = std::clamp(conf, 0, 100);
        int kind = ld_kind_by_category[std::clamp(category, 0, LD_CATEGORIES - 1)];
        if (level == 1) {
            if (kind == LD_SUCCESS)
                kind = LD_LIKELY_SUCCESS;
            else if (kind == LD_FAILURE)
                kind = LD_LIKELY_FAILURE;
        }
        set_kind(node, kind, conf);
        ld_set_serial(node, ld_serial);
        aim = 1 - aim;

        if (kind == LD_SUCCESS || kind == LD_FAILURE)
            return evaluated;
        if (count > depth / 2 && (kind == LD_LIKELY_SUCCESS || kind == LD_LIKELY_FAILURE)) {
            ld_expand(node, s, strings, aim, color, count);
            unknown_if_cut_short(node, conf);
            return evaluated;
        }
        if (count > depth)
            return evaluated;
        ld_expand(node, s, strings, aim, color, count);
        if (ld_halted) {
            unknown_if_cut_short(node, conf);
            return evaluated;
        }

        // Probe the likeliest reply.
        uint16_t x = NONODE;
        for (;;) {
            x = ld_nodes[node].child;
            if (x == NONODE)
                break;
            ld_node& xn = ld_nodes[x];
            if (xn.move == ko_point) {
                if (ld_nodes[node].ko_color == EMPTY || ld_nodes[node].ko_color == color)
                    xn.ko_color = static_cast<uint8_t>(color);
                else
                    xn.move = PASS;
            } else if (xn.move != PASS && point_string[xn.move] != NOSTRING) {
                ld_remove_child(node, x);
                continue;
            }
            ld_move_result placed = ld_place(xn.move, color);
            if (placed == ld_move_result::NO_ROOM) {
                ld_halted = true;
                return evaluated;
            }
            if (placed == ld_move_result::ILLEGAL) {
                ld_remove_child(node, x);
                continue;
            }
            break;
        }
        if (x == NONODE) {
            if (kind == LD_UNKNOWN)
                set_kind(node, LD_LIKELY_SUCCESS, conf);
            return evaluated;
        }
        if (!ld_push_played(x, played))
            return evaluated;
        if (ld_nodes[x].next != NONODE || ld_nodes[x].move == PASS)
            count++;
        level++;
        color = 1 - color;
        node = x;
    }
}

void ld_expand(uint16_t node, int s, cell_list strings, int aim, int, int count)
{
    // The move lists read the analysis and write none of it; the fight moves of the
    // weak neighbours ask for the same race counts and link reads again and again, so
    // those are kept over the lists.
    cell_list moves = EOL;
    {
        race_memo_scope races;
        link_break_scope link_reads;
        moves = aim == LD_AIM_KILL ? kill_moves(s) : live_moves_union(strings);
    }
    if (list_pool_exhausted)
        ld_halted = true;
    bool no_pass = string_libcount[s] > 2;
    bool after_pass = ld_nodes[node].move == PASS;
    int added = 0;
    for (uint16_t c = moves; c != EOL && !ld_halted; c = list_next[c]) {
        pct_move m = list_value[c];
        int q = pct_point(m);
        int p = ld_chance(m);
        if (q == NOSQUARE || (q == PASS && (no_pass || after_pass)))
            continue;
        if (q != PASS && (q >= num_points || point_string[q] != NOSTRING))
            continue;
        if (count > 2 && ((p < 10 && added >= 5) || (p < 50 && added >= 7)))
            continue;
        if (ld_add_child(node, q, std::max(p, 1)) == NONODE) {
            ld_halted = true;
            break;
        }
        added++;
    }
    list_free(moves);
}

void ld_backup(cell_list played)
{
    int d = list_length(played);
    uint16_t cell = played;
    if (cell == EOL)
        return;
    uint16_t deepest = list_value[cell];
    if (ld_nodes[deepest].child == NONODE) {
        ld_nodes[deepest].weight = 0;
        cell = list_next[cell];
    }
    for (; cell != EOL; cell = list_next[cell]) {
        uint16_t p = list_value[cell];
        // The root has no parent: its refutations bump nothing.
        uint16_t parent = list_next[cell] == EOL ? NONODE : list_value[list_next[cell]];
        ld_node& pn = ld_nodes[p];
        d--;
        int c1 = 2, c2 = 2;
        int k = 0;
        int wc = 0;
        int ww = 0;
        int u = 0;
        int b = 0;
        bool ko_child = false;
        for (uint16_t x = pn.child; x != NONODE; x = ld_nodes[x].next) {
            const ld_node& xn = ld_nodes[x];
            int conf = ld_word_conf(xn.result);
            int weight = xn.weight;
            if (pn.ko_color == EMPTY && xn.ko_color != EMPTY) {
                conf /= 3;
                weight /= 3;
                ko_child = true;
            }
            if (conf > c1) {
                c2 = c1;
                c1 = conf;
            } else if (conf > c2) {
                c2 = conf;
            }
            if (xn.evaluated) {
                int kind = ld_word_kind(xn.result);
                if (kind >= LD_LIKELY_SUCCESS)
                    wc = std::max(wc, conf);
                if (kind > k) {
                    k = kind;
                    if (k >= LD_LIKELY_SUCCESS) {
                        ww = std::max(ww, weight);
                        if (parent != NONODE)
                            ld_bump_visits(parent, xn.move);
                    }
                }
            } else {
                u = std::max(u, static_cast<int>(xn.weight));
            }
            b = std::max(b, ld_boosted_weight(x));
        }
        if (k >= LD_LIKELY_SUCCESS) {
            c1 = std::min(c1, wc);
            c2 = std::min(c2, wc);
        }
        int conf = std::min(100, (100 - c1) * (100 - c2) / 100);
        int weight = k >= LD_LIKELY_SUCCESS ? ((100 - u) * ww + 99) / 100 : b;
        if (k >= LD_LIKELY_SUCCESS && ko_child)
            k = LD_KO;
        int kind = ld_flip[k];
        int before = pn.evaluated ? ld_word_kind(pn.result) : -1;
        if (kind >= LD_LIKELY_SUCCESS && before < kind && d < 10)
            ld_history[pn.move] += 10 - d;
        pn.weight = static_cast<uint8_t>(std::clamp(weight, 0, 100));
        set_kind(p, kind, conf);
    }
}
