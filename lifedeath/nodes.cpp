// The reading-tree node pool: taking and freeing nodes, linking children, the result
// kinds and their values, and the tree report in the engine log.
#include <cassert>
#include <cstdio>

#include "platform/log.h"
#include "lifedeath/lifedeath.h"

namespace {

// Takes the head of the free chain, links cleared; NONODE when the chain is empty.
uint16_t take_node()
{
    // The head node's own next field holds the rest of the chain, so it must be read into
    // ld_node_free before it is cleared.
    uint16_t n = ld_node_free;
    if (n == NONODE)
        return NONODE;
    ld_node& node = ld_nodes[n];
    ld_node_free = node.next;
    node.next = NONODE;
    node.child = NONODE;
    return n;
}

// Leaves next and child alone, since take_node has just cleared them. p serves both as the
// confidence packed into the result word and as the starting chance and weight. The node starts as
// not evaluated, so it stays out of position counts and reports until ld_set_result is called.
void fill_node(uint16_t n, int move, int p, int kind)
{
    ld_node& node = ld_nodes[n];
    node.move = static_cast<uint16_t>(move);
    node.result = ld_result_word(kind, p);
    node.chance = static_cast<uint8_t>(p);
    node.weight = static_cast<uint8_t>(p);
    node.evaluated = 0;
    node.visits = 0;
    node.ko_color = EMPTY;
    node.serial = -1;
}

// Overwrites next and does not look at child, so the caller must already have unlinked the node
// and dealt with its siblings and subtree.
void give_node(uint16_t n)
{
    ld_nodes[n].next = ld_node_free;
    ld_node_free = n;
}

int free_chain_length()
{
    int length = 0;
    // The length test stops the walk if the chain ever loops back on itself; the result is then
    // LD_NODE_COUNT + 1.
    for (uint16_t n = ld_node_free; n != NONODE && length <= LD_NODE_COUNT; n = ld_nodes[n].next)
        length++;
    return length;
}

// Logs a text of several lines one line at a time.
void log_lines(const char* text)
{
    const char* start = text;
    for (const char* c = text;; c++) {
        if (*c != '\n' && *c != '\0')
            continue;
        // An empty line is logged only when a newline ends it: "a\n\nb" gives "a", "" and "b",
        // while "a\n" gives just "a" and no blank line at the end.
        if (c > start || *c == '\n') {
            std::array<char, LD_SUMMARY_SIZE> line{};
            size_t length = static_cast<size_t>(c - start);
            // Longer lines are cut to leave the last element of the zero-filled array as the
            // terminator.
            if (length >= line.size())
                length = line.size() - 1;
            for (size_t i = 0; i < length; i++)
                line[i] = start[i];
            log_message(line.data());
        }
        if (*c == '\0')
            return;
        start = c + 1;
    }
}

} // namespace

// Relinks the nodes whatever they hold, so a tree still referenced afterwards would share its
// nodes with new ones.
void ld_nodes_init()
{
    for (int i = 0; i < NONODE; i++)
        ld_nodes[i].next = static_cast<uint16_t>(i + 1);
    // The end marker is a real element that links to itself, so following next from it stays
    // there.
    ld_nodes[NONODE].next = NONODE;
    ld_node_free = 0;
}

uint16_t ld_new_root()
{
    // Only roots make room this way. A node added during a reading goes through ld_node_new, which
    // just fails on an empty pool and releases no cached tree.
    while (ld_node_free == NONODE && life_cache_release_oldest()) {
    }
    uint16_t n = take_node();
    if (n != NONODE)
        fill_node(n, NOSQUARE, 0, LD_FAILURE);
    return n;
}

// The new node belongs to no list yet; the caller has to link it into a tree or free it.
uint16_t ld_node_new(int move, int p, int kind)
{
    uint16_t n = take_node();
    if (n != NONODE)
        fill_node(n, move, p, kind);
    return n;
}

uint16_t ld_add_child(uint16_t parent, int move, int p)
{
    uint16_t n = ld_node_new(move, p, LD_UNKNOWN);
    if (n == NONODE)
        return NONODE;
    // Walking a pointer to the link, not to the node, lets an empty list and the end of a long one
    // be handled by the same store. The child goes last, so children stay in the order they were
    // added.
    uint16_t* link = &ld_nodes[parent].child;
    while (*link != NONODE)
        link = &ld_nodes[*link].next;
    *link = n;
    ld_nodes[n].ko_color = ld_nodes[parent].ko_color;
    return n;
}

// Keeps the children in falling order of result word, provided they were in that order before. The
// node must be unlinked, as its next field is overwritten.
void ld_insert_child_sorted(uint16_t parent, uint16_t node)
{
    uint16_t word = ld_nodes[node].result;
    uint16_t first = ld_nodes[parent].child;
    // Only a strictly greater word displaces the first child; on a tie with it the node goes
    // somewhere behind.
    if (first == NONODE || ld_nodes[first].result < word) {
        ld_nodes[node].next = first;
        ld_nodes[parent].child = node;
        return;
    }
    // Counting a subtree is a full recursive walk, so the node's own size is worked out at the
    // first tie and then kept.
    int own_size = -1;
    uint16_t prev = first;
    for (uint16_t cur = ld_nodes[first].next; cur != NONODE; prev = cur, cur = ld_nodes[cur].next) {
        uint16_t other = ld_nodes[cur].result;
        if (other < word)
            break;
        if (other == word && word > 3) {
            if (own_size < 0)
                own_size = ld_chain_size(ld_nodes[node].child);
            // Among equal words the node goes in front of the first later child with a larger
            // subtree: with own size 4 and tied children of sizes 3 and 9, it lands between them.
            if (ld_chain_size(ld_nodes[cur].child) > own_size)
                break;
        }
    }
    ld_nodes[node].next = ld_nodes[prev].next;
    ld_nodes[prev].next = node;
}

// Frees one child with its subtree and keeps its siblings. A child that is not in the parent's
// list is left untouched.
void ld_remove_child(uint16_t parent, uint16_t child)
{
    uint16_t* link = &ld_nodes[parent].child;
    while (*link != NONODE && *link != child)
        link = &ld_nodes[*link].next;
    if (*link == NONODE)
        return;
    ld_node& node = ld_nodes[child];
    *link = node.next;
    // The siblings were joined up just before, so the link can be cut; only the part below the
    // child is then handed to ld_free_nodes, which would also free whatever follows along next.
    node.next = NONODE;
    ld_free_nodes(node.child);
    node.child = NONODE;
    give_node(child);
}

// Frees n, all its descendants and all siblings after it. The caller must drop its own link to n
// first, or it is left pointing into the free chain.
void ld_free_nodes(uint16_t n)
{
    if (n == NONODE)
        return;
    ld_node& node = ld_nodes[n];
    ld_free_nodes(node.child);
    node.child = NONODE;
    ld_free_nodes(node.next);
    node.next = NONODE;
    // The node goes back last because give_node reuses next, which the recursion above still
    // needs.
    give_node(n);
}

void ld_free_children(uint16_t node)
{
    uint16_t c = ld_nodes[node].child;
    ld_nodes[node].child = NONODE;
    while (c != NONODE) {
        uint16_t next = ld_nodes[c].next;
        // With the sibling link cut, each call frees just one child's subtree, and the recursion
        // does not run along this whole list.
        ld_nodes[c].next = NONODE;
        ld_free_nodes(c);
        c = next;
    }
}

// Counts n, its later siblings and everything below them. To get the size of the tree under one
// node, pass that node's child.
int ld_chain_size(uint16_t n)
{
    int size = 0;
    for (; n != NONODE; n = ld_nodes[n].next)
        size += 1 + ld_chain_size(ld_nodes[n].child);
    return size;
}

// Same walk as ld_chain_size, but adds the evaluated flag, so nodes that were created and not yet
// given a result count as 0.
int ld_chain_evaluated(uint16_t n)
{
    int size = 0;
    for (; n != NONODE; n = ld_nodes[n].next)
        size += ld_nodes[n].evaluated + ld_chain_evaluated(ld_nodes[n].child);
    return size;
}

int ld_nodes_in_use()
{
    return LD_NODE_COUNT - free_chain_length();
}

int ld_nodes_unaccounted()
{
    // The free chain is walked from end to end on each call, so the cost grows with the number of
    // free nodes.
    return LD_USABLE_NODES - ld_cached_nodes() - free_chain_length();
}

const char* ld_result_text_of(uint16_t node, int& conf)
{
    int kind = ld_result_kind(node);
    assert(kind < LD_KINDS);
    conf = ld_result_conf(node);
    return ld_result_text[kind];
}

const char* ld_result_text_other(uint16_t node, int& conf)
{
    int kind = ld_result_kind(node);
    assert(kind < LD_KINDS);
    // The opponent's view mirrors both parts: the kind goes through ld_flip, and a confidence of
    // 70 becomes 30.
    conf = 100 - ld_result_conf(node);
    return ld_result_text[ld_flip[kind]];
}

// Setting the flag along with the word is what makes the node count in ld_chain_evaluated and
// appear in ld_print_tree.
void ld_set_result(uint16_t node, int conf, int kind)
{
    ld_nodes[node].result = ld_result_word(kind, conf);
    ld_nodes[node].evaluated = 1;
}

void ld_set_ko_color(uint16_t node, int color)
{
    ld_nodes[node].ko_color = static_cast<uint8_t>(color);
}

void ld_set_serial(uint16_t node, int serial)
{
    ld_nodes[node].serial = static_cast<int16_t>(serial);
}

// Maps kind and confidence to one number by integer arithmetic. At confidence 50 a failure gives
// 25 - 50 = -25, a ko 33 - 33 = 0, a likely success 47 - 50 = -3 and a success 37 - 25 = 12. The
// sign is turned when own_view is 0.
int ld_result_value(uint16_t node, int dflt, int own_view)
{
    int c = ld_result_conf(node);
    int value;
    switch (ld_result_kind(node)) {
    case LD_FAILURE:
    case LD_LIKELY_FAILURE:
        value = c / 2 - 50;
        break;
    case LD_UNKNOWN:
        // An unknown result returns the default directly, without the change of sign for the other
        // view.
        return dflt;
    case LD_KO:
        value = 66 * c / 100 - 33;
        break;
    case LD_LIKELY_SUCCESS:
        value = 95 * c / 100 - 50;
        break;
    case LD_SUCCESS:
        value = 75 * c / 100 - 25;
        break;
    default:
        value = dflt;
        break;
    }
    return own_view ? value : -value;
}

// Picks the highest kind, then the highest confidence within it; the earlier child wins a full
// tie. Returns NONODE for a node without children.
uint16_t ld_best_child(uint16_t node, int& pos)
{
    uint16_t best = NONODE;
    int best_kind = -1;
    int best_conf = -1;
    int first_at = 0;
    int at = 0;
    for (uint16_t c = ld_nodes[node].child; c != NONODE; c = ld_nodes[c].next) {
        at++;
        int kind = ld_result_kind(c);
        int conf = ld_result_conf(c);
        if (kind > best_kind) {
            first_at = at;
            best = c;
            best_kind = kind;
            best_conf = conf;
        } else if (kind == best_kind && conf > best_conf) {
            best = c;
            best_conf = conf;
        }
    }
    // pos counts from 1 and names the first child of the best kind, not necessarily the returned
    // one: with two ko children of confidence 40 and 60, the second is returned and pos is 1. If
    // nothing beats LD_FAILURE, pos keeps the caller's value.
    if (best_kind > LD_FAILURE)
        pos = first_at;
    return best;
}

// Negative when a has the higher confidence and so belongs in front: 70 against 40 gives -30.
int ld_compare_confidence(uint16_t a, uint16_t b)
{
    return ld_result_conf(b) - ld_result_conf(a);
}

// Orders by confidence alone, whatever the kinds, so an order built by ld_insert_child_sorted may
// change. Nodes are relinked in place and their indices stay valid.
void ld_sort_children(uint16_t node)
{
    uint16_t rest = ld_nodes[node].child;
    if (rest == NONODE || ld_nodes[rest].next == NONODE)
        return;
    // Insertion sort into a new chain; a node goes behind the ones it does not beat.
    uint16_t sorted = NONODE;
    while (rest != NONODE) {
        uint16_t n = rest;
        rest = ld_nodes[n].next;
        uint16_t* link = &sorted;
        // Passing over equals as well keeps children of the same confidence in their earlier
        // order.
        while (*link != NONODE && ld_compare_confidence(*link, n) <= 0)
            link = &ld_nodes[*link].next;
        ld_nodes[n].next = *link;
        *link = n;
    }
    ld_nodes[node].child = sorted;
}

char* ld_summary_text(uint16_t root, std::array<char, LD_SUMMARY_SIZE>& buffer)
{
    int kind = ld_result_kind(root);
    int conf = 0;
    const char* text = ld_result_text_of(root, conf);
    // The count starts at the root's child, so the root itself is not among the positions.
    int positions = ld_chain_evaluated(ld_nodes[root].child);
    const char* format = kind < LD_KO ? "Can't find a solution. %s: %d%% confidence.  Looked at %d positions.\n"
                                      : "%s: %d%% confidence.  Looked at %d positions.\n";
    std::snprintf(buffer.data(), buffer.size(), format, text, conf, positions);
    return buffer.data();
}

// Printing reorders the children at each level it visits. Lines come out bottom up: the recursion
// runs before a child's own lines, so a move is reported after the replies below it.
void ld_print_tree(uint16_t node, int side, int depth)
{
    std::array<char, LD_SUMMARY_SIZE> text{};
    if (depth == 1)
        log_lines(ld_summary_text(node, text));
    ld_sort_children(node);
    for (uint16_t c = ld_nodes[node].child; c != NONODE; c = ld_nodes[c].next) {
        const ld_node& child = ld_nodes[c];
        // Skipping a child also skips its whole subtree.
        if (!child.evaluated || child.move == NOSQUARE)
            continue;
        ld_print_tree(c, 1 - side, depth + 1);
        int kind = ld_result_kind(c);
        int conf = ld_result_conf(c);
        if (child.child == NONODE) {
            std::snprintf(text.data(), text.size(), "Final position, %s\n%d%% confidence.\n",
                          ld_result_text[LD_FINAL_TEXT + kind], conf);
        } else {
            std::snprintf(text.data(), text.size(), "%s: %d%% chance of success.\n%d moves in this tree.\n",
                          ld_result_text[kind], conf, ld_chain_evaluated(child.child));
        }
        log_lines(text.data());
        if (depth == 1 && kind >= LD_LIKELY_SUCCESS)
            log_message("Correct answer");
    }
}

void ld_print_root(uint16_t node, int side)
{
    ld_print_tree(node, side, 1);
}

// Gives every cached reading tree back and empties the cache.
void life_cache_reset()
{
    for (life_cache_entry& entry : life_cache) {
        entry.key = NOSTRING;
        entry.aim = NOSTRING;
        // Roots are followed only once ld_pool_built is set, which happens at the end of this
        // function; before that the entries are merely cleared.
        if (ld_pool_built && entry.root != NONODE) {
            ld_node& root = ld_nodes[entry.root];
            // Everything hanging from the root is freed before its next field is reused to put the
            // root itself on the free chain.
            ld_free_nodes(root.child);
            ld_free_nodes(root.next);
            root.next = ld_node_free;
            ld_node_free = entry.root;
        }
        entry.root = NONODE;
        entry.age = 0;
    }
    ld_pool_built = true;
}

void ld_build_node_pool()
{
    for (int i = 0; i < LD_NODE_COUNT; i++)
        ld_nodes[i].next = static_cast<uint16_t>(i + 1);
    // Set after the loop so that no step of it can overwrite the end marker's link to itself.
    ld_nodes[NONODE].next = NONODE;
    ld_node_free = 0;
}
