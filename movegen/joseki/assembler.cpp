// Joseki book assembler: parses the move lines into a tree of nodes, merging common
// beginnings, replays every line on a board to check that each move is legal, lays the
// tree out in preorder as bytes, patches the jumps and checks the bytes it wrote.
//
// Each source line is one walk from the root (or from a labelled node) down the tree;
// a move already present among the children of the current node is reused, so lines
// that begin alike share their nodes and children keep the order of first appearance.
// A node's type and flags may be given on any line that names it; two lines that give
// different values are an error.
#include "movegen/joseki/assembler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <sstream>

#include "movegen/joseki/joseki_format.h"

namespace {

// Nodes refer to each other by index into the assembler's vector, because references would not
// survive its growth. A node has either children or a jump, which check enforces, and a tenuki
// node has exactly one child.
struct src_node {
    int x = 0;              // corner distances; 0, 0 for the root and a tenuki
    int y = 0;
    bool tenuki = false;
    int type = -1;          // -1 not given (type 0)
    int type_line = 0;
    bool undecided = false;
    std::string jump;       // label whose continuations the node takes; empty none
    bool swap = false;
    int jump_line = 0;
    int line = 0;           // first line naming the node
    std::vector<int> children;
    int32_t offset = 0;
};

// Holds the tree while it passes through parsing, checking, replaying and layout. Each stage
// relies on the one before having reported no error. Messages are appended to the caller's string,
// and name is only a view, so both must outlive the assembler.
struct assembler {
    assembler(std::string_view source_name, std::string& messages) : name(source_name), errors(messages) {}

    std::string_view name;
    std::string& errors;
    int error_count = 0;
    std::vector<src_node> nodes;
    std::map<std::string, std::pair<int, int>> labels; // name -> node, line

    // Records the message and goes on, so one run can report faults on several lines. error_count
    // is what stops the later stages.
    void error(int line, const std::string& message)
    {
        std::ostringstream out;
        out << name << ':' << line << ": " << message << '\n';
        errors += out.str();
        error_count++;
    }

    static std::string move_text(const src_node& n)
    {
        return n.tenuki ? std::string("tenuki") : std::to_string(n.x) + "-" + std::to_string(n.y);
    }

    // The child of parent on x-y, made when new.
    int add_child(int parent, int x, int y, int line)
    {
        // Reuse of an existing child is what merges lines with a common beginning. Tenuki children
        // are skipped here because their coordinates are 0, 0 and tenuki_child looks after them.
        for (int c : nodes[parent].children)
            if (!nodes[c].tenuki && nodes[c].x == x && nodes[c].y == y)
                return c;
        src_node n;
        n.x = x;
        n.y = y;
        n.line = line;
        // The push may move the vector, so a reference to a node taken before this call must not
        // be used after it; callers keep the returned index.
        nodes.push_back(n);
        int id = static_cast<int>(nodes.size()) - 1;
        nodes[parent].children.push_back(id);
        return id;
    }

    // The tenuki child of parent whose one continuation is x-y; each tenuki stands
    // for a move elsewhere followed by exactly one move here.
    int tenuki_child(int parent, int x, int y, int line)
    {
        for (int c : nodes[parent].children) {
            // Reading children[0] is valid because parse_line adds the move under a new tenuki
            // node at once, before another lookup can meet it.
            const src_node& t = nodes[c];
            if (t.tenuki && nodes[t.children[0]].x == x && nodes[t.children[0]].y == y)
                return c;
        }
        // The new node has no child yet. The caller must follow with add_child on the returned
        // index, since the later stages read its first child without a test.
        src_node t;
        t.tenuki = true;
        t.line = line;
        nodes.push_back(t);
        int id = static_cast<int>(nodes.size()) - 1;
        nodes[parent].children.push_back(id);
        return id;
    }

    // Parses "x-y" with optional ":type" and "~"; false with a message when malformed.
    bool parse_move(const std::string& tok, int& x, int& y, int& type, bool& undecided, std::string& why)
    {
        size_t i = 0;
        auto number = [&](int& value) {
            size_t start = i;
            value = 0;
            // At most three digits are read, so the value cannot overflow an int. A fourth digit
            // is left in the token and makes it malformed.
            while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i])) && i - start < 3)
                value = value * 10 + (tok[i++] - '0');
            return i > start;
        };
        type = -1;
        undecided = false;
        // The comma expression steps over the hyphen before y is read, and the short circuit keeps
        // tok[i] from being read past the end.
        if (!number(x) || i >= tok.size() || tok[i] != '-' || (++i, !number(y))) {
            why = "'" + tok + "' is neither a move (x-y) nor a keyword";
            return false;
        }
        while (i < tok.size()) {
            if (tok[i] == '~') {
                undecided = true;
                i++;
            } else if (tok[i] == ':') {
                i++;
                if (!number(type) || type >= JOSEKI_NODE_TYPES) {
                    why = "bad node type in '" + tok + "': types are 0 to 15";
                    return false;
                }
            } else {
                why = "unexpected '" + tok.substr(i) + "' after the move in '" + tok + "'";
                return false;
            }
        }
        // Both distances have to fit in four bits, as the tree stores a pair in one byte. The sum
        // is a further limit: 9-9 passes with 18, 10-9 fails with 19.
        if (x < 1 || y < 1 || x > JOSEKI_MAX_DIST || y > JOSEKI_MAX_DIST || x + y > JOSEKI_MAX_DIST_SUM) {
            why = tok.substr(0, tok.find_first_of(":~")) +
                  " is outside the corner: distances run from 1 to 15 with a sum of at most 18";
            return false;
        }
        return true;
    }

    // Walks one source line with cur as the node reached so far, 0 being the root. A tenuki is
    // only remembered in after_tenuki, because its node cannot be looked up until the move after
    // it is known. The first error ends the line, but nodes made before it stay in the tree.
    void parse_line(const std::vector<std::string>& toks, int line)
    {
        int cur = 0;
        int moves = 0;
        bool after_tenuki = false;
        size_t i = 0;
        if (toks[0][0] == '@') {
            // A starting label must come from an earlier line, since it is looked up while
            // parsing. The target of a jump is resolved after the whole source is read and may be
            // defined later.
            auto it = labels.find(toks[0].substr(1));
            if (it == labels.end()) {
                error(line, "the line starts at " + toks[0] + ", which no earlier line defines");
                return;
            }
            cur = it->second.first;
            i = 1;
        }
        for (; i < toks.size(); i++) {
            const std::string& tok = toks[i];
            if (tok == "tenuki") {
                if (after_tenuki) {
                    error(line, "two tenuki in a row: a tenuki is followed by a move in the corner");
                    return;
                }
                if (cur == 0) {
                    error(line, "a line cannot begin with tenuki");
                    return;
                }
                after_tenuki = true;
            } else if (tok[0] == '@') {
                // Counting the moves of this line also means that a label can never name the root.
                if (moves == 0 || after_tenuki) {
                    error(line, "label " + tok + " must follow a move");
                    return;
                }
                std::string label = tok.substr(1);
                if (label.empty()) {
                    error(line, "a label needs a name");
                    return;
                }
                // emplace leaves an existing entry alone, so repeating a label on the same node is
                // accepted and its first line is kept for messages.
                auto [it, fresh] = labels.emplace(label, std::make_pair(cur, line));
                if (!fresh && it->second.first != cur) {
                    error(line, "label " + tok + " is already defined on line " + std::to_string(it->second.second));
                    return;
                }
            } else if (tok == "." || tok == "=>") {
                if (after_tenuki) {
                    error(line, "tenuki at the end of a line: a tenuki is followed by a move in the corner");
                    return;
                }
                if (moves == 0) {
                    error(line, "the line has no move");
                    return;
                }
                size_t rest = i + 1;
                if (tok == "=>") {
                    if (rest >= toks.size() || toks[rest][0] != '@' || toks[rest].size() < 2) {
                        error(line, "=> needs a label (@name) to jump to");
                        return;
                    }
                    std::string label = toks[rest].substr(1);
                    bool swap = rest + 1 < toks.size() && toks[rest + 1] == "swap";
                    // rest is moved past the label and an optional "swap", so whatever follows can
                    // be reported as left over.
                    rest += swap ? 2 : 1;
                    src_node& n = nodes[cur];
                    // Several lines may end in the same node. They may repeat its jump, but both
                    // the label and the swap mark must agree.
                    if (!n.jump.empty() && (n.jump != label || n.swap != swap)) {
                        error(line, move_text(n) + " already jumps elsewhere on line " + std::to_string(n.jump_line));
                        return;
                    }
                    n.jump = label;
                    n.swap = swap;
                    n.jump_line = line;
                }
                if (rest < toks.size())
                    error(line, "'" + toks[rest] + "' after the end of the line");
                return;
            } else {
                int x, y, type;
                bool undecided;
                std::string why;
                if (!parse_move(tok, x, y, type, undecided, why)) {
                    error(line, why);
                    return;
                }
                // The tenuki is found by the move that follows it, so "tenuki 3-3" and "tenuki
                // 4-3" after one node become two tenuki children, each with its own move.
                if (after_tenuki)
                    cur = tenuki_child(cur, x, y, line);
                cur = add_child(cur, x, y, line);
                src_node& n = nodes[cur];
                if (type >= 0) {
                    // Leaving out the type on a later line is no conflict, because -1 means not
                    // given. An explicit 0 does count as given and clashes with another type.
                    if (n.type >= 0 && n.type != type) {
                        error(line, move_text(n) + " has type " + std::to_string(n.type) + " on line " +
                                        std::to_string(n.type_line));
                        return;
                    }
                    n.type = type;
                    n.type_line = line;
                }
                // The mark accumulates: one line with "~" is enough, and other lines through the
                // node need not repeat it.
                n.undecided = n.undecided || undecided;
                moves++;
                after_tenuki = false;
            }
        }
        // A closed line returns from inside the loop, so coming here means the tokens ran out
        // first.
        error(line, "line not closed: end it with '.' or with '=> @label'");
    }

    void parse(std::string_view source)
    {
        // Node 0 is the root and has no move. The test for 0 in parse_line and the start of every
        // later walk depend on it.
        nodes.assign(1, src_node{});
        int line = 0;
        size_t pos = 0;
        while (pos < source.size()) {
            size_t end = source.find('\n', pos);
            if (end == std::string_view::npos)
                end = source.size();
            std::string_view text = source.substr(pos, end - pos);
            pos = end + 1;
            line++;
            // Everything from '#' is a comment. Without one, find gives npos and the substr keeps
            // the whole line.
            text = text.substr(0, text.find('#'));
            std::vector<std::string> toks;
            std::istringstream in{std::string(text)};
            for (std::string tok; in >> tok;)
                toks.push_back(tok);
            if (!toks.empty())
                parse_line(toks, line);
        }
        if (nodes[0].children.empty() && error_count == 0)
            error(line, "the book has no lines");
    }

    // The node whose first child a jump to label lands on; -1 with a message when none.
    int jump_target(const std::string& label, int line)
    {
        std::vector<std::string> seen;
        std::string at = label;
        for (;;) {
            auto it = labels.find(at);
            if (it == labels.end()) {
                error(line, "jump to @" + at + ", which no line defines");
                return -1;
            }
            const src_node& n = nodes[it->second.first];
            // A label whose node has continuations ends the search. A node that itself jumps is
            // followed through, so the stored jump leads straight to the final target and a reader
            // never lands on an empty node.
            if (!n.children.empty())
                return n.children[0];
            if (n.jump.empty()) {
                error(line, "jump to @" + at + ", which ends its line: nothing to continue with");
                return -1;
            }
            // Each label passed is remembered. If a leads to b and b back to a, the third step
            // finds a in the list and the circle is reported instead of being followed forever.
            if (std::find(seen.begin(), seen.end(), at) != seen.end()) {
                error(line, "jump to @" + label + " runs in a circle of jumps");
                return -1;
            }
            seen.push_back(at);
            at = n.jump;
        }
    }

    // While the orientation is open, a child and its mirror image match the same moves:
    // the later one could never be reached.
    void check_mirrors(int id, bool open)
    {
        const std::vector<int>& kids = nodes[id].children;
        // A tenuki is judged by the move after it, and is compared only with other tenuki
        // children.
        auto move_of = [&](int c) { return nodes[c].tenuki ? nodes[c].children[0] : c; };
        for (size_t a = 0; open && a < kids.size(); a++)
            for (size_t b = 0; b < a; b++) {
                const src_node& later = nodes[move_of(kids[a])];
                const src_node& first = nodes[move_of(kids[b])];
                // With 3-4 first and 4-3 later under an open orientation, a stone on either point
                // matches 3-4, so the line through 4-3 is reported.
                if (nodes[kids[a]].tenuki == nodes[kids[b]].tenuki && later.x == first.y && later.y == first.x)
                    error(later.line, move_text(later) + " cannot be reached: while the orientation is open " +
                                          move_text(first) + " of line " + std::to_string(first.line) +
                                          " matches first");
            }
        for (int c : kids) {
            int g = nodes[c].tenuki ? nodes[c].children[0] : c;
            // The walk continues from the move after a tenuki, not from the tenuki itself, because
            // that move decides whether the orientation stays open.
            check_mirrors(g, child_open(g, open));
        }
    }

    bool child_open(int id, bool parent_open) const
    {
        const src_node& n = nodes[id];
        // From an open parent, 4-4 keeps the orientation open because it is its own mirror image,
        // while 3-4 settles it. An undecided mark opens it whatever the parent was.
        return n.undecided || (parent_open && n.x == n.y);
    }

    void check()
    {
        for (src_node& n : nodes) {
            if (n.jump.empty())
                continue;
            // A jump supplies the node's continuations, so children of its own would compete with
            // it. This can be tested only after parsing, as any line may add either one.
            if (!n.children.empty()) {
                const src_node& c = nodes[n.children[0]];
                error(n.jump_line, move_text(n) + " jumps to @" + n.jump + " but line " + std::to_string(c.line) +
                                       " continues it");
                continue;
            }
            jump_target(n.jump, n.jump_line);
        }
        // The root starts open, since nothing has been played to tell a corner from its mirror
        // image.
        check_mirrors(0, true);
    }

    // ---- Replaying the lines ----------------------------------------------------------
    // Every line is played out on an empty board, in the upper left corner with x as
    // the column: through each tenuki (the player to move plays elsewhere, which lifts
    // a ko) and through each jump (its continuations played on the position the line
    // has reached, by the colour the jump gives). A move on an occupied point, a suicide
    // or the immediate retaking of a ko is an error on the line that made the move.

    static constexpr int REPLAY_SIZE = 19;
    // Bounds the recursion when a jump leads back into its own line. Such a line passes the jump
    // checks, which look only at chains of jumps with no move between them.
    static constexpr int REPLAY_MAX_MOVES = 400;
    // Lies outside the colours 0 and 1, so 1 - colour never matches an empty cell.
    static constexpr int8_t NO_STONE = -1;

    struct replay_board {
        std::array<int8_t, REPLAY_SIZE * REPLAY_SIZE> cell;
        int ko = -1; // the point the player to move may not take at once; -1 none
    };

    static void neighbours(int p, int out[4], int& n)
    {
        int col = p % REPLAY_SIZE;
        int row = p / REPLAY_SIZE;
        n = 0;
        if (col > 0)
            out[n++] = p - 1;
        if (col < REPLAY_SIZE - 1)
            out[n++] = p + 1;
        if (row > 0)
            out[n++] = p - REPLAY_SIZE;
        if (row < REPLAY_SIZE - 1)
            out[n++] = p + REPLAY_SIZE;
    }

    // The stones of the string on p and its number of liberties.
    static int string_at(const replay_board& b, int p, std::vector<int>& stones)
    {
        std::vector<bool> seen(b.cell.size(), false);
        std::vector<bool> lib(b.cell.size(), false);
        int libs = 0;
        stones.assign(1, p);
        seen[p] = true;
        for (size_t i = 0; i < stones.size(); i++) {
            int nb[4];
            int n;
            neighbours(stones[i], nb, n);
            for (int k = 0; k < n; k++) {
                int q = nb[k];
                if (b.cell[q] == NO_STONE) {
                    if (!lib[q])
                        libs++;
                    lib[q] = true;
                } else if (b.cell[q] == b.cell[p] && !seen[q]) {
                    seen[q] = true;
                    stones.push_back(q);
                }
            }
        }
        return libs;
    }

    // Plays colour's stone at x-y; an empty string, or why the move is not legal.
    static std::string replay_move(replay_board& b, int x, int y, int colour)
    {
        // Both distances count from 1: 3-4 is column 2, row 3, which gives 3 * 19 + 2 = 59.
        int p = (y - 1) * REPLAY_SIZE + (x - 1);
        if (b.cell[p] != NO_STONE)
            return "is played on an occupied point";
        if (p == b.ko)
            return "retakes the ko at once";
        b.cell[p] = static_cast<int8_t>(colour);
        int nb[4];
        int n;
        neighbours(p, nb, n);
        int captured = 0;
        int captured_at = -1;
        std::vector<int> stones;
        // Captures are taken off before the new stone's own liberties are counted, otherwise a
        // move that lives by capturing would be called a suicide.
        for (int k = 0; k < n; k++) {
            int q = nb[k];
            // If two neighbours belong to one captured string, the second is already empty when
            // its turn comes, so its stones are not counted twice.
            if (b.cell[q] != 1 - colour || string_at(b, q, stones) != 0)
                continue;
            for (int s : stones)
                b.cell[s] = NO_STONE;
            captured += static_cast<int>(stones.size());
            captured_at = q;
        }
        int libs = string_at(b, p, stones);
        if (libs == 0)
            return "is a suicide";
        // A ko needs one stone taken by a lone stone whose single liberty is the point just
        // emptied. Taking two stones, or taking with a stone that joins others, leaves no point
        // barred.
        b.ko = captured == 1 && stones.size() == 1 && libs == 1 ? captured_at : -1;
        return {};
    }

    // The node whose children a jump to label continues with; -1 when there is none
    // (the jump checks have reported it).
    int continuation_of(const std::string& label) const
    {
        std::string at = label;
        // A chain longer than the number of labels must have repeated one, so the count ends a
        // circle without a list of labels seen.
        for (int steps = 0; steps <= static_cast<int>(labels.size()); steps++) {
            auto it = labels.find(at);
            if (it == labels.end())
                return -1;
            const src_node& n = nodes[it->second.first];
            if (!n.children.empty())
                return it->second.first;
            if (n.jump.empty())
                return -1;
            at = n.jump;
        }
        return -1;
    }

    // The message goes to the line that first named the node. The jump is added because the same
    // move can be legal on its own line and illegal in the position a jump brings.
    void replay_error(const src_node& n, const std::string& why, int via)
    {
        std::string text = move_text(n) + " " + why;
        if (via != 0)
            text += " (reached through the jump on line " + std::to_string(via) + ")";
        error(n.line, text);
    }

    // Plays the continuations of node id, colour to move, on board b. via is the line
    // of the last jump taken, 0 for none.
    void replay_children(int id, const replay_board& b, int colour, int moves, int via)
    {
        const src_node& n = nodes[id];
        int from = id;
        // The node's own children and a jump's children are alternatives; from is where the
        // continuations are read, while board and colour stay those of the line being played.
        if (!n.jump.empty()) {
            from = continuation_of(n.jump);
            if (from < 0)
                return;
            via = n.jump_line;
        }
        if (moves > REPLAY_MAX_MOVES) {
            error(via, "the lines through the jumps run past " + std::to_string(REPLAY_MAX_MOVES) +
                           " moves: a jump leads back into its own line");
            return;
        }
        for (int c : nodes[from].children) {
            // Each child gets its own copy of the board, so siblings all start from the same
            // position.
            replay_board next = b;
            int mover = colour;
            int g = c;
            if (nodes[c].tenuki) {
                next.ko = -1;
                // If colour 0 is to move and plays elsewhere, the move after the tenuki belongs to
                // colour 1.
                mover = 1 - colour;
                g = nodes[c].children[0];
            }
            const src_node& m = nodes[g];
            std::string why = replay_move(next, m.x, m.y, mover);
            if (!why.empty()) {
                replay_error(m, why, via);
                // The lines below an illegal move have no valid position to be played on, so they
                // are skipped while the siblings are still checked.
                continue;
            }
            // A swapped jump gives the move back to the player of its node: the other
            // side has played elsewhere, which lifts a ko.
            int after = 1 - mover;
            if (!m.jump.empty() && m.swap) {
                after = mover;
                next.ko = -1;
            }
            replay_children(g, next, after, moves + 1, via);
        }
    }

    void replay()
    {
        replay_board b;
        b.cell.fill(NO_STONE);
        replay_children(0, b, 0, 0, 0);
    }

    // Writes a node and then its whole subtree, so a first child follows its parent directly and
    // needs no pointer. sibling tells whether another child of the same parent comes later. The
    // nodes must not change while this runs, because n is a reference into them.
    void emit(int id, bool sibling, int depth, joseki_book& book, std::vector<std::pair<size_t, int>>& patches)
    {
        src_node& n = nodes[id];
        std::vector<uint8_t>& out = book.bytes;
        n.offset = static_cast<int32_t>(out.size());
        // Six is the longest node: one leading byte, a coordinate byte, an attribute byte and
        // three jump bytes. The table grows ahead of the output, and layout cuts it back to the
        // final length.
        book.node_line.resize(out.size() + 6, 0);
        book.node_line[out.size()] = n.line;
        book.stats.nodes++;
        if (n.tenuki) {
            out.push_back(JOSEKI_TENUKI);
            book.stats.tenuki++;
            // A tenuki byte has no room for a kind, so the sibling mark is passed to the move
            // after it, which carries it for the pair. Depth stays the same, as a tenuki is not
            // counted as a move in the longest line.
            emit(n.children[0], sibling, depth, book, patches);
            return;
        }
        book.stats.longest = std::max(book.stats.longest, depth);
        uint8_t pair = joseki_pair(n.x, n.y);
        auto in_table = std::find(JOSEKI_COORD_TABLE.begin(), JOSEKI_COORD_TABLE.end(), pair);
        // A pair found in the table fits in the leading byte. Any other is announced by
        // JOSEKI_CODE_BYTE and written out in the next byte.
        uint8_t code = in_table != JOSEKI_COORD_TABLE.end()
                           ? static_cast<uint8_t>(in_table - JOSEKI_COORD_TABLE.begin())
                           : JOSEKI_CODE_BYTE;
        bool jump = !n.jump.empty();
        bool leaf = n.children.empty() && !jump;
        // The leading byte can say end or sibling but not both, so a leaf with a later sibling
        // needs an attribute byte. So do a type above 0, an undecided mark and a jump.
        bool attr = n.type > 0 || n.undecided || jump || (leaf && sibling);
        uint8_t kind = attr ? JOSEKI_KIND_ATTR
                       : leaf ? JOSEKI_KIND_END
                       : sibling ? JOSEKI_KIND_SIBLING
                                 : JOSEKI_KIND_PLAIN;
        out.push_back(static_cast<uint8_t>(kind | code));
        if (code == JOSEKI_CODE_BYTE) {
            out.push_back(pair);
            book.stats.coord_bytes++;
        }
        if (attr) {
            uint8_t a = static_cast<uint8_t>(std::max(n.type, 0));
            if (sibling)
                a |= JOSEKI_ATTR_SIBLING;
            if (n.undecided)
                a |= JOSEKI_ATTR_UNDECIDED;
            if (jump)
                a |= JOSEKI_ATTR_JUMP | (n.swap ? JOSEKI_ATTR_SWAP : 0);
            else if (leaf)
                a |= JOSEKI_ATTR_END;
            out.push_back(a);
            book.stats.attr_bytes++;
        }
        if (jump) {
            // The target may not have been laid out yet, so its index is kept and three zero bytes
            // hold the place until layout fills them in.
            patches.emplace_back(out.size(), jump_target(n.jump, n.jump_line));
            out.insert(out.end(), 3, 0);
            book.stats.jumps++;
        }
        for (size_t i = 0; i < n.children.size(); i++)
            emit(n.children[i], i + 1 < n.children.size(), depth + 1, book, patches);
    }

    void layout(joseki_book& book)
    {
        book = joseki_book{};
        std::vector<std::pair<size_t, int>> patches;
        // The root takes up offset 0, so no other node can have it and readers can use 0 to mean
        // none.
        book.bytes.push_back(JOSEKI_TENUKI);
        book.node_line.assign(1, 0);
        book.stats.nodes = 1;
        const std::vector<int>& first = nodes[0].children;
        for (size_t i = 0; i < first.size(); i++)
            emit(first[i], i + 1 < first.size(), 1, book, patches);
        // Drops the spare entries that emit left at the end, giving one entry per byte; those
        // inside a node stay 0.
        book.node_line.resize(book.bytes.size());
        for (auto [at, target] : patches) {
            int32_t to = nodes[target].offset;
            // The offset is stored with the high byte first: 70000 becomes 1, 17, 112, since 65536
            // + 17 * 256 + 112 = 70000.
            book.bytes[at] = static_cast<uint8_t>(to >> 16);
            book.bytes[at + 1] = static_cast<uint8_t>(to >> 8);
            book.bytes[at + 2] = static_cast<uint8_t>(to);
        }
    }
};

// One decoded node; false when it runs past the end of the data.
struct decoded_node {
    // next is the offset just past the node. jump stays -1 when there is none, because 0 would be
    // a readable offset.
    int32_t next = 0;
    uint8_t kind = 0;
    uint8_t code = 0;
    uint8_t pair = 0;
    uint8_t attr = 0;
    int32_t jump = -1;
};

// The caller must pass an o inside the data; the bytes after the first are each tested against the
// length here. A code with no coordinate leaves pair at 0, which joseki_verify refuses unless it
// is a tenuki.
bool decode(const std::vector<uint8_t>& t, int32_t o, decoded_node& d)
{
    int32_t len = static_cast<int32_t>(t.size());
    d = decoded_node{};
    d.kind = t[o] & JOSEKI_KIND_MASK;
    d.code = t[o] & JOSEKI_CODE_MASK;
    int32_t p = o + 1;
    if (d.code == JOSEKI_CODE_BYTE) {
        if (p >= len)
            return false;
        d.pair = t[p++];
    } else if (d.code < JOSEKI_COORD_CODES) {
        d.pair = JOSEKI_COORD_TABLE[d.code];
    }
    if (d.kind == JOSEKI_KIND_ATTR) {
        if (p >= len)
            return false;
        d.attr = t[p++];
        if (d.attr & JOSEKI_ATTR_JUMP) {
            if (p + 3 > len)
                return false;
            d.jump = (t[p] << 16) | (t[p + 1] << 8) | t[p + 2];
            p += 3;
        }
    }
    d.next = p;
    return true;
}

} // namespace

// Returns 0 on success and otherwise a count of errors. The stages are gated: following a jump
// assumes the checks have passed, and layout assumes the replay has too. book is not touched when
// parsing, checking or replaying fails.
int joseki_assemble(std::string_view source, std::string_view name, joseki_book& book, std::string& errors)
{
    assembler a(name, errors);
    a.parse(source);
    if (a.error_count == 0)
        a.check();
    if (a.error_count == 0)
        a.replay();
    if (a.error_count != 0)
        return a.error_count;
    a.layout(book);
    // Checked before the bytes are verified, because a jump has just three bytes for its offset.
    if (static_cast<int64_t>(book.bytes.size()) > JOSEKI_MAX_LENGTH) {
        a.error(0, "the tree has " + std::to_string(book.bytes.size()) + " bytes, more than jumps can reach");
        return a.error_count;
    }
    return joseki_verify(book.bytes, book.node_line, name, errors);
}

// Reads the bytes alone, without the assembler's nodes, and stops at the first fault. node_line
// only serves the messages: where it has no line for an offset, the offset is named instead.
int joseki_verify(const std::vector<uint8_t>& bytes, const std::vector<int>& node_line, std::string_view name,
                  std::string& errors)
{
    int32_t len = static_cast<int32_t>(bytes.size());
    auto fail = [&](int32_t at, const std::string& message) {
        std::ostringstream out;
        out << name << ':';
        if (at >= 0 && at < static_cast<int32_t>(node_line.size()) && node_line[at] != 0)
            out << node_line[at] << ": ";
        else
            out << " offset " << at << ": ";
        out << message << '\n';
        errors += out.str();
        return 1;
    };
    if (len < 2 || bytes[0] != JOSEKI_TENUKI)
        return fail(0, "the tree must begin with the root's tenuki byte and a first move");
    std::vector<bool> node_start(len, false);
    std::vector<std::pair<int32_t, int32_t>> jumps;
    // Counts the siblings still owed. A sibling mark adds one, an end or a jump pays one off, and
    // the tree is complete when the count drops below 0. Two first moves that are both leaves go 0
    // - 1 + 1 = 0, then -1.
    int depth = 0;
    int32_t last = 0;
    bool after_tenuki = false;
    bool ended = false;
    for (int32_t o = 1; o < len;) {
        if (ended)
            return fail(o, "bytes after the end of the tree");
        decoded_node d;
        if (!decode(bytes, o, d))
            return fail(o, "the node runs past the end of the data");
        // Tenuki bytes are marked as well, because the first child a jump lands on may be a
        // tenuki.
        node_start[o] = true;
        if (d.code == JOSEKI_CODE_TENUKI) {
            // The byte must match exactly: a kind here would be lost, as the move after the tenuki
            // carries the marks for both.
            if (bytes[o] != JOSEKI_TENUKI)
                return fail(o, "a tenuki byte carries a kind");
            if (after_tenuki)
                return fail(o, "two tenuki bytes in a row");
            after_tenuki = true;
            last = o;
            o = d.next;
            continue;
        }
        after_tenuki = false;
        int x = d.pair >> 4;
        int y = d.pair & 15;
        if (x < 1 || y < 1 || x + y > JOSEKI_MAX_DIST_SUM)
            return fail(o, "coordinate " + std::to_string(x) + "-" + std::to_string(y) + " is outside the corner");
        if (d.kind == JOSEKI_KIND_SIBLING)
            depth++;
        else if (d.kind == JOSEKI_KIND_END)
            depth--;
        else if (d.kind == JOSEKI_KIND_ATTR) {
            // The end is taken off before the sibling is added, and completion is tested after
            // both, so a leaf with a later sibling does not close the tree.
            if (d.attr & (JOSEKI_ATTR_JUMP | JOSEKI_ATTR_END))
                depth--;
            if (d.attr & JOSEKI_ATTR_SIBLING)
                depth++;
        }
        if (d.jump >= 0)
            jumps.emplace_back(o, d.jump);
        ended = depth < 0;
        last = o;
        o = d.next;
    }
    // Tested before the check for an open line, so that a tenuki without its move gets the more
    // exact message.
    if (after_tenuki)
        return fail(last, "a tenuki byte ends the data");
    if (!ended)
        return fail(last, "line not closed at the end of the data");
    for (auto [from, to] : jumps)
        if (to < 1 || to >= len || !node_start[to])
            return fail(from, "jump to offset " + std::to_string(to) + ", which is not a node of the tree");
    return 0;
}
