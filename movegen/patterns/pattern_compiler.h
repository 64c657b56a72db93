// The pattern compiler: reads pattern sources in the notation described at the top of
// shapes.txt, checks every record, and builds the little-endian tables of the pattern
// database (records, move trees, kind index, key chains and their start tables).
// Header-only, so that the build-time compiler program and the tests share it.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pattern_compiler {

inline constexpr int RECORD_BYTES = 44;
inline constexpr int KIND_SLOTS = 11;
inline constexpr int KIND_BYTES = 12;
inline constexpr int KEYS = 256;
inline constexpr int WINDOW = 8;
inline constexpr int MAX_CONDITIONS = 8;
inline constexpr int LAST_BOARD_KIND = 8;        // kinds 1..8 are matched board-wide
inline constexpr int KIND_REPLY = 9;
inline constexpr int KIND_CONNECTION = 10;
inline constexpr int CENTRE = 3;                 // centre kinds: the given point is (3, 3)
inline constexpr int MAX_ENTRIES = 0xFFFF;       // 0xFFFF is "no moves" and "end of chain"

// The pattern sources in the order the build compiles them (patterns.cmake lists the
// same files); records of one kind are numbered in this order.
inline constexpr const char* SOURCE_FILES[] = {"shapes.txt", "links.txt",   "attack.txt",  "groups.txt",
                                                "edge.txt",   "tesuji.txt",  "shape.txt",   "replies.txt",
                                                "connections.txt"};

enum placement_kind { PLACE_ANYWHERE = 0, PLACE_EDGE = 1, PLACE_CORNER = 2 };

struct source_file {
    std::string name;
    std::string text;
};

// One entry of a move tree as written: children in source order.
struct move_node {
    int side = 0; // 0 X, 1 O
    int x = 0, y = 0;
    int priority = 0;
    int line = 0;
    int indent = 0;
    std::vector<int> children;
};

struct record {
    std::string name;
    std::string file;
    int line = 0;
    int kind = 0;
    int cls = -1;
    int placement = PLACE_ANYWHERE;
    int width = 0, height = 0; // diagram size
    int walls = 0;             // leading off-board columns of a centre edge record
    std::vector<std::string> rows;
    std::map<char, std::pair<int, int>> labels;
    std::vector<std::pair<int, int>> conditions; // packed point, code
    std::vector<int> condition_lines;
    std::vector<move_node> nodes;
    std::vector<int> roots;
    bool has_kind = false;
};

// The built tables, each a little-endian byte image, and what the tests want to know.
struct database {
    std::vector<uint8_t> records, moves, chains, index;
    std::vector<uint8_t> start_general, start_edge, start_corner;
    int record_count = 0, move_count = 0, chain_count = 0;
    std::vector<std::string> names; // by record number
    std::array<int, KIND_SLOTS> kind_first{}, kind_end{};
};

namespace detail {

inline bool is_label(char c)
{
    return c >= 'a' && c <= 'z' && c != 'x' && c != 'o';
}

inline bool is_cell(char c)
{
    return c == '.' || c == 'X' || c == 'O' || c == 'x' || c == 'o' || c == '*' || c == '?' ||
           c == '|' || is_label(c);
}

// Mask bits of a cell: not-O, not-X, not-empty.
struct cell_bits {
    bool not_o, not_x, not_empty;
};

inline cell_bits bits_of(char c)
{
    switch (c) {
    case '.': return {true, true, false};
    case 'X': return {true, false, true};
    case 'O': return {false, true, true};
    case 'x': return {true, false, false};
    case 'o': return {false, true, false};
    case '*': return {false, false, true};
    case '?':
    case '|': return {false, false, false};
    default: return {true, true, false}; // a label is a named empty point
    }
}

inline bool constrained(char c)
{
    cell_bits b = bits_of(c);
    return b.not_o || b.not_x || b.not_empty;
}

inline bool may_be_empty(char c)
{
    return constrained(c) && !bits_of(c).not_empty;
}

inline std::vector<std::string> split(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            i++;
        size_t j = i;
        while (j < s.size() && s[j] != ' ')
            j++;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

inline bool parse_int(const std::string& s, int& v)
{
    if (s.empty() || s.size() > 4)
        return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// Condition names and their codes (type in bits 5-7, parameter in bits 0-4).
inline bool condition_code(const std::string& name, int& code)
{
    static const std::map<std::string, int> fixed = {
        {"capturable", 0x01}, {"not-lost", 0x02}, {"army1", 0x03}, {"army2", 0x04},
        {"point1", 0x05},     {"point2", 0x06},   {"point3", 0x07}, {"safe", 0x08},
        {"always", 0xE0},     {"class=8..15", 0x60 | 29}, {"class=16..19", 0x60 | 30}};
    auto it = fixed.find(name);
    if (it != fixed.end()) {
        code = it->second;
        return true;
    }
    auto number_after = [&](const std::string& prefix, int& n) {
        return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
               parse_int(name.substr(prefix.size()), n);
    };
    int n = 0;
    if (number_after("class>=", n)) {
        static const std::map<int, int> special = {{2, 27}, {8, 28}, {16, 29}, {20, 30}, {19, 31}};
        auto s = special.find(n);
        if (s != special.end()) {
            code = 0x20 | s->second;
            return true;
        }
        if (n < 1 || n - 1 > 26)
            return false;
        code = 0x20 | (n - 1);
        return true;
    }
    if (number_after("class<=", n)) {
        static const std::map<int, int> special = {{1, 27}, {7, 29}, {15, 30}, {18, 31}};
        auto s = special.find(n);
        if (s != special.end()) {
            code = 0x40 | s->second;
            return true;
        }
        if (n + 1 > 26)
            return false;
        code = 0x40 | (n + 1);
        return true;
    }
    if (number_after("class>", n)) {
        if (n > 26)
            return false;
        code = 0x20 | n;
        return true;
    }
    if (number_after("class<", n)) {
        if (n > 26)
            return false;
        code = 0x40 | n;
        return true;
    }
    if (number_after("aliveness=", n)) {
        if (n > 26)
            return false;
        code = 0x60 | n;
        return true;
    }
    if (number_after("libs>", n)) {
        if (n > 31)
            return false;
        code = 0x80 | n;
        return true;
    }
    if (number_after("libs<", n)) {
        if (n > 31)
            return false;
        code = 0xA0 | n;
        return true;
    }
    if (number_after("libs=", n)) {
        if (n > 31)
            return false;
        code = 0xC0 | n;
        return true;
    }
    return false;
}

class parser {
public:
    std::vector<record> records;
    std::string error;

    bool parse(const source_file& src)
    {
        file_ = src.name;
        size_t pos = 0;
        int line_no = 0;
        while (pos <= src.text.size()) {
            size_t end = src.text.find('\n', pos);
            if (end == std::string::npos)
                end = src.text.size();
            std::string line = src.text.substr(pos, end - pos);
            pos = end + 1;
            line_no++;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!parse_line(line, line_no))
                return false;
            if (end == src.text.size())
                break;
        }
        return finish_record();
    }

private:
    enum class mode { none, diagram, moves };

    std::string file_;
    int line_ = 0;
    record* cur_ = nullptr;
    mode mode_ = mode::none;
    int moves_indent_ = 0;
    std::vector<std::pair<int, int>> stack_; // indentation, node index

    bool fail(const std::string& message)
    {
        error = file_ + ":" + std::to_string(line_) + ": ";
        if (cur_)
            error += "pattern " + cur_->name + ": ";
        error += message;
        return false;
    }

    bool parse_line(const std::string& line, int line_no)
    {
        line_ = line_no;
        if (line.find('\t') != std::string::npos)
            return fail("tab character; indent with spaces");
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            return true;
        if (line[first] == '#')
            return true;
        int indent = static_cast<int>(first);
        std::vector<std::string> tok = split(line);
        if (tok[0] == "pattern") {
            if (!finish_record())
                return false;
            if (tok.size() != 2)
                return fail("'pattern' takes one name");
            for (char c : tok[1])
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
                    return fail("pattern name '" + tok[1] + "' may hold only letters, digits, - and _");
            records.emplace_back();
            cur_ = &records.back();
            cur_->name = tok[1];
            cur_->file = file_;
            cur_->line = line_no;
            mode_ = mode::none;
            return true;
        }
        if (!cur_)
            return fail("text outside a pattern");
        bool all_cells = std::all_of(tok.begin(), tok.end(), [](const std::string& t) {
            return t.size() == 1 && is_cell(t[0]);
        });
        if (mode_ == mode::diagram && all_cells)
            return diagram_row(tok);
        if (mode_ == mode::moves && (tok[0] == "X" || tok[0] == "O") && indent > moves_indent_)
            return move_line(tok, indent);
        mode_ = mode::none;
        const std::string& key = tok[0];
        if (key == "kind") {
            int v = 0;
            if (tok.size() != 2 || !parse_int(tok[1], v) || v < 1 || v > KIND_CONNECTION)
                return fail("kind must be a number 1..10");
            cur_->kind = v;
            cur_->has_kind = true;
            return true;
        }
        if (key == "class") {
            int v = 0;
            if (tok.size() != 2 || !parse_int(tok[1], v) || v > 63)
                return fail("class must be a number 0..63");
            cur_->cls = v;
            return true;
        }
        if (key == "place") {
            if (tok.size() != 2)
                return fail("'place' takes anywhere, edge or corner");
            if (tok[1] == "anywhere")
                cur_->placement = PLACE_ANYWHERE;
            else if (tok[1] == "edge")
                cur_->placement = PLACE_EDGE;
            else if (tok[1] == "corner")
                cur_->placement = PLACE_CORNER;
            else
                return fail("unknown placement '" + tok[1] + "'");
            return true;
        }
        if (key == "diagram") {
            if (tok.size() != 1)
                return fail("'diagram' stands alone; its rows follow");
            if (!cur_->rows.empty())
                return fail("second diagram");
            mode_ = mode::diagram;
            return true;
        }
        if (key == "cond")
            return condition_line(tok);
        if (key == "moves") {
            if (tok.size() != 1)
                return fail("'moves' stands alone; the move lines follow, indented");
            if (!cur_->nodes.empty())
                return fail("second move tree");
            mode_ = mode::moves;
            moves_indent_ = indent;
            stack_.clear();
            return true;
        }
        if (all_cells)
            return fail("diagram row outside the diagram");
        return fail("unknown keyword '" + key + "'");
    }

    bool diagram_row(const std::vector<std::string>& tok)
    {
        std::string row;
        for (const std::string& t : tok)
            row += t[0];
        if (cur_->rows.size() >= WINDOW)
            return fail("diagram has more than 8 rows");
        if (row.size() > WINDOW)
            return fail("diagram row has more than 8 points");
        if (!cur_->rows.empty() && row.size() != cur_->rows[0].size())
            return fail("diagram rows differ in length");
        int y = static_cast<int>(cur_->rows.size());
        for (int x = 0; x < static_cast<int>(row.size()); x++) {
            char c = row[x];
            if (is_label(c)) {
                if (cur_->labels.count(c))
                    return fail(std::string("label '") + c + "' used twice");
                cur_->labels[c] = {x, y};
            }
        }
        cur_->rows.push_back(row);
        return true;
    }

    bool parse_point(const std::string& t, int& x, int& y)
    {
        if (t.size() == 1 && is_label(t[0])) {
            auto it = cur_->labels.find(t[0]);
            if (it == cur_->labels.end())
                return fail("label '" + t + "' is not in the diagram");
            x = it->second.first;
            y = it->second.second;
            return true;
        }
        size_t comma = t.find(',');
        if (comma == std::string::npos || !parse_int(t.substr(0, comma), x) ||
            !parse_int(t.substr(comma + 1), y))
            return fail("point '" + t + "' is neither x,y nor a label");
        return true;
    }

    bool condition_line(const std::vector<std::string>& tok)
    {
        if (cur_->rows.empty())
            return fail("conditions must follow the diagram");
        if (tok.size() < 3)
            return fail("'cond' takes a point and one or more conditions");
        int x = 0, y = 0;
        if (!parse_point(tok[1], x, y))
            return false;
        if (x >= static_cast<int>(cur_->rows[0].size()) || y >= static_cast<int>(cur_->rows.size()))
            return fail("condition point " + tok[1] + " lies outside the diagram");
        for (size_t i = 2; i < tok.size(); i++) {
            int code = 0;
            if (!condition_code(tok[i], code))
                return fail("unknown condition '" + tok[i] + "'");
            cur_->conditions.push_back({x << 4 | y, code});
            cur_->condition_lines.push_back(line_);
        }
        return true;
    }

    bool move_line(const std::vector<std::string>& tok, int indent)
    {
        if (tok.size() != 3)
            return fail("a move line is: side point priority, as in 'X 3,3 p5'");
        if (cur_->rows.empty())
            return fail("moves must follow the diagram");
        move_node n;
        n.side = tok[0] == "O";
        n.line = line_;
        if (!parse_point(tok[1], n.x, n.y))
            return false;
        if (tok[2].size() < 2 || tok[2][0] != 'p' || !parse_int(tok[2].substr(1), n.priority) ||
            n.priority > 15)
            return fail("priority '" + tok[2] + "' must be p0..p15");
        n.indent = indent;
        while (!stack_.empty() && stack_.back().first >= indent)
            stack_.pop_back();
        const std::vector<int>& level = stack_.empty() ? cur_->roots : cur_->nodes[stack_.back().second].children;
        if (!level.empty() && cur_->nodes[level[0]].indent != indent)
            return fail("move line indented to no earlier level");
        int index = static_cast<int>(cur_->nodes.size());
        cur_->nodes.push_back(n);
        if (stack_.empty())
            cur_->roots.push_back(index);
        else
            cur_->nodes[stack_.back().second].children.push_back(index);
        stack_.push_back({indent, index});
        return true;
    }

    bool finish_record()
    {
        mode_ = mode::none;
        if (!cur_)
            return true;
        record& r = *cur_;
        if (!r.has_kind)
            return fail("no kind given");
        if (r.cls < 0)
            return fail("no class given");
        if (r.rows.empty())
            return fail("no diagram");
        r.height = static_cast<int>(r.rows.size());
        r.width = static_cast<int>(r.rows[0].size());
        cur_ = nullptr;
        return true;
    }
};

} // namespace detail

// A record's cell at window point (x, y); '?' outside the diagram.
inline char cell_at(const record& r, int x, int y)
{
    if (y < 0 || y >= static_cast<int>(r.rows.size()) || x < 0 || x >= static_cast<int>(r.rows[y].size()))
        return '?';
    return r.rows[y][x];
}

namespace detail {

// The board-wide kinds are grouped by reason family: kinds 1..5 hold classes 1..5 and
// kind 7 the shape moves (class 0). -1 where the kind fixes no class.
inline int kind_class(int kind)
{
    if (kind >= 1 && kind <= 5)
        return kind;
    return kind == 7 ? 0 : -1;
}

// Checks one record as placed in the window; returns "" or a message.
inline std::string check_record(record& r)
{
    bool centre = r.kind >= KIND_REPLY;
    // Walls: leading off-board columns, allowed only in centre edge records.
    int walls = 0;
    while (walls < r.width && r.rows[0][walls] == '|')
        walls++;
    for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++) {
            bool wall = r.rows[y][x] == '|';
            if (wall != (x < walls))
                return "off-board points '|' must fill whole leading columns";
        }
    if (walls && !(centre && r.placement == PLACE_EDGE))
        return "off-board points '|' are drawn only in edge records of kinds 9 and 10";
    r.walls = walls;
    if (centre) {
        if (r.placement == PLACE_CORNER)
            return "the centre matchers never match corner records";
        if (r.width <= CENTRE || r.height <= CENTRE)
            return "a diagram of kind 9 or 10 must reach its centre point 3,3";
        if (r.placement == PLACE_EDGE && walls > CENTRE)
            return "the centre point 3,3 lies off the board";
        if (r.kind == KIND_CONNECTION && (r.cls < 1 || r.cls > 8))
            return "a connection shape has class 1..8";
    }
    if (r.kind <= LAST_BOARD_KIND) {
        int wanted = kind_class(r.kind);
        if (wanted >= 0 && r.cls != wanted)
            return "a record of kind " + std::to_string(r.kind) + " has class " + std::to_string(wanted);
    }
    if (r.conditions.size() > MAX_CONDITIONS)
        return "more than 8 conditions";
    for (size_t i = 0; i < r.conditions.size(); i++) {
        int x = r.conditions[i].first >> 4, y = r.conditions[i].first & 15;
        if (!constrained(cell_at(r, x, y)))
            return "condition point " + std::to_string(x) + "," + std::to_string(y) +
                   " must be a constrained point on the board side";
    }
    bool has_point1 = false, has_point2 = false;
    for (auto& c : r.conditions) {
        has_point1 |= c.second == 0x05;
        has_point2 |= c.second == 0x06;
    }
    if (r.kind == KIND_CONNECTION && r.cls >= 6 && (!has_point1 || !has_point2 || r.roots.empty()))
        return "a connection shape of class 6..8 needs point1, point2 and a move tree";
    // Move trees: points, sides, priorities.
    std::string message;
    std::vector<int> line_points;
    auto walk = [&](auto&& self, int index, int parent_side) -> bool {
        const move_node& n = r.nodes[index];
        char c = cell_at(r, n.x, n.y);
        std::string where = "move at line " + std::to_string(n.line) + ": ";
        if (n.x >= r.width || n.y >= r.height) {
            message = where + "point lies outside the diagram";
            return false;
        }
        if (!may_be_empty(c)) {
            message = where + "point " + std::to_string(n.x) + "," + std::to_string(n.y) +
                      " must be a point that may be empty ('.', 'x', 'o' or a label)";
            return false;
        }
        if (parent_side >= 0 && n.side == parent_side) {
            message = where + "sides must alternate down a line of play";
            return false;
        }
        if (n.priority == 0 && !n.children.empty()) {
            message = where + "a forbidden move (p0) has no continuation";
            return false;
        }
        int packed = n.x << 4 | n.y;
        if (std::find(line_points.begin(), line_points.end(), packed) != line_points.end()) {
            message = where + "point already played on this line";
            return false;
        }
        line_points.push_back(packed);
        for (int child : n.children)
            if (!self(self, child, n.side))
                return false;
        line_points.pop_back();
        return true;
    };
    for (int root : r.roots)
        if (!walk(walk, root, -1))
            return message;
    return "";
}

// A record's shape as the matchers see it, the same for every orientation and binding
// under which they try it: the constrained cells (labels read as empty) and the
// conditions, turned, mirrored and with X and O exchanged, the least text of all kept.
// Board-wide shapes tried anywhere are also moved to their cells' top-left corner. The
// class is part of it: connection shapes alike but for their class read a sequence
// both ways.
inline std::string shape_key(const record& r)
{
    struct cell {
        int x, y;
        char c;
    };
    std::vector<cell> cells;
    for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++) {
            char c = cell_at(r, x, y);
            if (constrained(c))
                cells.push_back({x, y, is_label(c) ? '.' : c});
        }
    bool centre = r.kind >= KIND_REPLY;
    // (swap, flip x, flip y) as allowed by the placement; flips are about the centre
    // point for the centre kinds and about the origin (then moved back) otherwise.
    std::vector<std::array<int, 3>> turns;
    for (int swap = 0; swap < 2; swap++)
        for (int fx = 0; fx < 2; fx++)
            for (int fy = 0; fy < 2; fy++) {
                bool keeps_edge = !swap && !fx;
                if (r.placement == PLACE_EDGE && !keeps_edge)
                    continue;
                if (r.placement == PLACE_CORNER && (fx || fy))
                    continue;
                turns.push_back({swap, fx, fy});
            }
    std::string best;
    for (const auto& t : turns)
        for (int binding = 0; binding < 2; binding++) {
            auto map = [&](int x, int y) {
                if (t[0])
                    std::swap(x, y);
                int c = centre ? CENTRE : 0;
                if (t[1])
                    x = 2 * c - x;
                if (t[2])
                    y = 2 * c - y;
                return std::pair<int, int>(x, y);
            };
            int min_x = 1 << 20, min_y = 1 << 20;
            for (const cell& c : cells) {
                auto [x, y] = map(c.x, c.y);
                min_x = std::min(min_x, x);
                min_y = std::min(min_y, y);
            }
            if (centre || r.placement == PLACE_CORNER)
                min_x = min_y = 0;
            if (r.placement == PLACE_EDGE)
                min_x = 0;
            std::vector<std::string> items;
            for (const cell& c : cells) {
                auto [x, y] = map(c.x, c.y);
                char ch = c.c;
                if (binding)
                    ch = ch == 'X' ? 'O' : ch == 'O' ? 'X' : ch == 'x' ? 'o' : ch == 'o' ? 'x' : ch;
                std::string item(1, 'c');
                item += std::to_string(x - min_x) + "," + std::to_string(y - min_y) + ch;
                items.push_back(std::move(item));
            }
            for (const auto& cond : r.conditions) {
                auto [x, y] = map(cond.first >> 4, cond.first & 15);
                std::string item(1, 'k');
                item += std::to_string(x - min_x) + "," + std::to_string(y - min_y) + ":" + std::to_string(cond.second);
                items.push_back(std::move(item));
            }
            std::sort(items.begin(), items.end());
            std::string text = std::to_string(r.kind) + "/" + std::to_string(r.cls) + "/" +
                               std::to_string(r.placement) + "/" + std::to_string(r.walls);
            for (const std::string& item : items)
                text += " " + item;
            if (best.empty() || text < best)
                best = text;
        }
    return best;
}

inline void put16(std::vector<uint8_t>& v, size_t at, int value)
{
    v[at] = static_cast<uint8_t>(value & 0xFF);
    v[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Preorder emission of one sibling list.
inline void emit_list(const record& r, const std::vector<int>& list, std::vector<uint8_t>& out)
{
    for (size_t i = 0; i < list.size(); i++) {
        const move_node& n = r.nodes[list[i]];
        uint8_t b1 = static_cast<uint8_t>(n.priority);
        if (n.side)
            b1 |= 0x80;
        if (i + 1 < list.size())
            b1 |= 0x40;
        if (n.children.empty())
            b1 |= 0x20;
        out.push_back(static_cast<uint8_t>(n.x << 4 | n.y));
        out.push_back(b1);
        emit_list(r, n.children, out);
    }
}

// The window keys a record is consistent with, by the eight key points.
inline std::vector<int> consistent_keys(const record& r)
{
    static const int key_x[8] = {2, 1, 2, 1, 0, 2, 1, 0};
    static const int key_y[8] = {0, 0, 2, 2, 2, 1, 1, 1};
    std::vector<int> keys;
    for (int key = 0; key < KEYS; key++) {
        bool ok = true;
        for (int b = 0; b < 8 && ok; b++) {
            char c = cell_at(r, key_x[b], key_y[b]);
            cell_bits cb = bits_of(c);
            bool empty_bit = (key >> b) & 1;
            bool requires_empty = cb.not_o && cb.not_x;
            if (requires_empty && !empty_bit)
                ok = false;
            if (cb.not_empty && empty_bit)
                ok = false;
        }
        if (ok)
            keys.push_back(key);
    }
    return keys;
}

} // namespace detail

// Parses and checks the sources, numbers the records (by kind, in source order within a
// kind) and builds every table into db. Returns "" on success, else the first error as
// "file:line: pattern name: message".
inline std::string compile(const std::vector<source_file>& sources, database& db)
{
    db = database{};
    detail::parser p;
    for (const source_file& src : sources)
        if (!p.parse(src))
            return p.error;
    std::vector<record>& recs = p.records;
    std::set<std::string> names;
    for (record& r : recs) {
        std::string where = r.file + ":" + std::to_string(r.line) + ": pattern " + r.name + ": ";
        if (!names.insert(r.name).second)
            return where + "name used twice";
        std::string message = detail::check_record(r);
        if (!message.empty())
            return where + message;
    }
    std::map<std::string, const record*> shapes;
    for (const record& r : recs) {
        auto [it, fresh] = shapes.insert({detail::shape_key(r), &r});
        if (!fresh)
            return r.file + ":" + std::to_string(r.line) + ": pattern " + r.name +
                   ": the same shape and conditions as pattern " + it->second->name +
                   " in some orientation and binding";
    }
    std::stable_sort(recs.begin(), recs.end(), [](const record& a, const record& b) { return a.kind < b.kind; });
    if (recs.size() >= MAX_ENTRIES)
        return "too many records";
    int n = static_cast<int>(recs.size());
    // Kind ranges; kind 10 must end with the fallback connection shape.
    for (int k = 1; k < KIND_SLOTS; k++) {
        int first = 0;
        while (first < n && recs[first].kind < k)
            first++;
        int end = first;
        while (end < n && recs[end].kind == k)
            end++;
        db.kind_first[k] = first;
        db.kind_end[k] = end;
    }
    if (db.kind_end[KIND_CONNECTION] == db.kind_first[KIND_CONNECTION])
        return "no connection shapes (kind 10); the last of them is the fallback";
    const record& fallback = recs[db.kind_end[KIND_CONNECTION] - 1];
    if (fallback.cls != 1)
        return fallback.file + ":" + std::to_string(fallback.line) + ": pattern " + fallback.name +
               ": the last connection shape is the fallback and must have class 1";
    // Records and move trees.
    db.records.assign(static_cast<size_t>(n) * RECORD_BYTES, 0);
    std::array<int, KIND_SLOTS> kind_moves{};
    for (int i = 0; i < n; i++) {
        const record& r = recs[i];
        uint8_t* out = db.records.data() + static_cast<size_t>(i) * RECORD_BYTES;
        for (int y = 0; y < WINDOW; y++)
            for (int x = 0; x < WINDOW; x++) {
                detail::cell_bits b = detail::bits_of(cell_at(r, x, y));
                uint8_t bit = static_cast<uint8_t>(0x80 >> x);
                if (b.not_o)
                    out[y] |= bit;
                if (b.not_x)
                    out[8 + y] |= bit;
                if (b.not_empty)
                    out[16 + y] |= bit;
            }
        for (int c = 0; c < MAX_CONDITIONS; c++) {
            bool used = c < static_cast<int>(r.conditions.size());
            out[24 + c] = used ? static_cast<uint8_t>(r.conditions[c].first) : 0xFF;
            out[32 + c] = used ? static_cast<uint8_t>(r.conditions[c].second) : 0;
        }
        int first_move = 0xFFFF;
        if (!r.roots.empty()) {
            first_move = static_cast<int>(db.moves.size() / 2);
            detail::emit_list(r, r.roots, db.moves);
            kind_moves[r.kind] += static_cast<int>(db.moves.size() / 2) - first_move;
            if (db.moves.size() / 2 >= MAX_ENTRIES)
                return "too many move entries";
        }
        out[40] = static_cast<uint8_t>(first_move & 0xFF);
        out[41] = static_cast<uint8_t>(first_move >> 8);
        out[42] = static_cast<uint8_t>(r.placement << 6 | r.cls);
        int w = r.width, h = r.height;
        if (r.kind >= KIND_REPLY && r.placement == PLACE_EDGE)
            w = r.walls + 1; // the first line's column, plus one
        out[43] = static_cast<uint8_t>(w << 4 | h);
        db.names.push_back(r.name);
    }
    db.record_count = n;
    db.move_count = static_cast<int>(db.moves.size() / 2);
    // Chains: per placement and key, the consistent records of kinds 1..8 in decreasing
    // order, identical tails shared.
    std::map<std::pair<int, int>, int> node_of; // (record, next) -> entry
    std::array<std::vector<uint8_t>*, 3> starts = {&db.start_general, &db.start_edge, &db.start_corner};
    for (auto* s : starts)
        s->assign(KEYS * 2, 0xFF);
    for (int place = 0; place < 3; place++) {
        std::vector<std::vector<int>> members(KEYS);
        for (int i = 0; i < n; i++) {
            if (recs[i].kind > LAST_BOARD_KIND || recs[i].placement != place)
                continue;
            for (int key : detail::consistent_keys(recs[i]))
                members[key].push_back(i);
        }
        for (int key = 0; key < KEYS; key++) {
            int next = 0xFFFF;
            for (int rec : members[key]) { // ascending, so the head is the highest number
                auto found = node_of.find({rec, next});
                if (found != node_of.end()) {
                    next = found->second;
                    continue;
                }
                int entry = static_cast<int>(db.chains.size() / 4);
                if (entry >= MAX_ENTRIES)
                    return "too many chain entries";
                db.chains.resize(db.chains.size() + 4);
                detail::put16(db.chains, static_cast<size_t>(entry) * 4, rec);
                detail::put16(db.chains, static_cast<size_t>(entry) * 4 + 2, next);
                node_of[{rec, next}] = entry;
                next = entry;
            }
            detail::put16(*starts[place], static_cast<size_t>(key) * 2, next);
        }
    }
    db.chain_count = static_cast<int>(db.chains.size() / 4);
    // The kind index.
    db.index.assign(KIND_SLOTS * KIND_BYTES, 0);
    for (int k = 1; k < KIND_SLOTS; k++) {
        size_t at = static_cast<size_t>(k) * KIND_BYTES;
        detail::put16(db.index, at, db.kind_end[k] - db.kind_first[k]);
        detail::put16(db.index, at + 2, kind_moves[k]);
        detail::put16(db.index, at + 6, db.kind_first[k]);
        detail::put16(db.index, at + 8, db.kind_end[k]);
        detail::put16(db.index, at + 10, kind_moves[k]);
    }
    return "";
}

namespace detail {

inline void emit_bytes(std::string& out, const char* name, const std::vector<uint8_t>& bytes)
{
    static const char* hex = "0123456789abcdef";
    out += "alignas(8) constexpr uint8_t " + std::string(name) + "[" +
           std::to_string(std::max<size_t>(bytes.size(), 1)) + "] = {";
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i % 16 == 0)
            out += "\n   ";
        out += " 0x";
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
        out += ",";
    }
    if (bytes.empty())
        out += "0";
    out += "\n};\n";
}

} // namespace detail

// The C++ source of the built-in database: the tables as byte arrays and
// pattern_builtin_database pointing at them.
inline std::string emit_cpp(const database& db)
{
    std::string out =
        "// The built-in pattern database, generated at build time by the pattern compiler\n"
        "// from movegen/patterns/*.txt. Do not edit.\n"
        "#include \"analysis/patterns.h\"\n\nnamespace {\n\n";
    detail::emit_bytes(out, "records", db.records);
    detail::emit_bytes(out, "moves", db.moves);
    detail::emit_bytes(out, "chains", db.chains);
    detail::emit_bytes(out, "kind_index", db.index);
    detail::emit_bytes(out, "start_general", db.start_general);
    detail::emit_bytes(out, "start_edge", db.start_edge);
    detail::emit_bytes(out, "start_corner", db.start_corner);
    out += "\n} // namespace\n\nconst pattern_database pattern_builtin_database = {\n"
           "    records, moves, chains, kind_index, start_general, start_edge, start_corner,\n    " +
           std::to_string(db.record_count) + ", " + std::to_string(db.move_count) + ", " +
           std::to_string(db.chain_count) + "};\n";
    return out;
}

} // namespace pattern_compiler
