// Connection records: the new game's reset, finding the record of a pair, adding a
// link point of one kind, freeing an emptied record, and the check that recomputes the
// line-of-sight table and every link from the stones.
//
// Queue rules of the adder: a new record is always queued; a new shared liberty queues
// its record while the count is 1 or 2 (a third is left to the dirty pass); a new line
// or diagonal link queues it from the second on.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/analysis.h"
#include "analysis/cut_memo.h"
#include "platform/log.h"

// Each record joins a pair of strings and holds a sorted point list and a count for each link
// kind, while strings and points hold sorted lists of record numbers that lead back to it.
// conn_add_link keeps both directions in step and takes a number from free_conns for a new pair;
// free_connection gives the number back. New and changed records wait in conn_dirty_list until the
// connections pass judges them. conn_check derives the links a second time from the strings on the
// points and stops at the first difference.
void conn_clear_records()
{
    conn_string1.fill(NOSTRING);
    conn_string2.fill(NOSTRING);
    conn_key.fill(NOSTRING);
    conn_type.fill(0);
    conn_strength.fill(0);
    // The heads are overwritten, and their cells are not handed back to the list pool here.
    for (auto* points : conn_points_of)
        points->fill(EOL);
    // NOSQUARE with distance 0 is also what look returns when it sees no stone, so the cleared
    // table matches an empty board.
    for (auto& slots : line_sight_stone)
        slots.fill(NOSQUARE);
    for (auto& slots : line_sight_dist)
        slots.fill(0);
    conn_out_of_records_logged = false;
    cut_memo_clear();
    safe_memo_clear();
}

// Either side of the record may match, so the order of the two strings does not matter. A pair has
// at most one record, which is why the first match is enough. s1 must be a real string, as it is
// used as an index.
int conn_find(int s1, int s2)
{
    for (uint16_t k = string_conns[s1]; k != EOL; k = list_next[k]) {
        uint16_t c = list_value[k];
        if (conn_string1[c] == s2 || conn_string2[c] == s2)
            return c;
    }
    return NOCONN;
}

// The counts are the test because free_connection leaves the string numbers in the record.
bool conn_in_use(int c)
{
    return conn_count_e[c] != 0 || conn_count_a[c] != 0 || conn_count_b[c] != 0 || conn_count_c[c] != 0 ||
           conn_count_d[c] != 0;
}

void conn_add_link(int kind, int s1, int s2, int q)
{
    // A string does not link to itself, even if it reaches q from two sides.
    if (s1 == s2)
        return;
    auto& counts = *conn_counts_of[kind];
    auto& points = *conn_points_of[kind];
    cell_list& at_q = (*point_conns_of[kind])[q];
    int c = conn_find(s1, s2);
    if (c != NOCONN) {
        // The insert reports false when q is already listed, so a repeated call neither raises the
        // count nor queues the record.
        if (list_insert_sorted(static_cast<uint16_t>(q), points[c])) {
            int n = ++counts[c];
            // The count is that of this kind alone. A first line link on a record that already has
            // shared liberties gives n = 1 and does not queue it, while a first shared liberty on
            // a record with line links does.
            if (kind == LINK_E ? n <= 2 : n >= 2)
                list_insert_sorted(static_cast<uint16_t>(c), conn_dirty_list);
        }
        list_insert_sorted(static_cast<uint16_t>(c), at_q);
        return;
    }

    uint16_t id = list_pop_front(free_conns);
    // Nothing has been written yet at this point, so the link is dropped without leaving half a
    // record behind.
    if (id == POP_EMPTY) {
        if (!conn_out_of_records_logged)
            log_message("Out of connection records, link skipped");
        conn_out_of_records_logged = true;
        return;
    }
    list_insert_sorted(id, conn_dirty_list);
    list_insert_sorted(static_cast<uint16_t>(q), points[id]);
    list_insert_sorted(id, at_q);
    list_insert_sorted(id, string_conns[s1]);
    list_insert_sorted(id, string_conns[s2]);
    conn_string1[id] = static_cast<uint16_t>(s1);
    conn_string2[id] = static_cast<uint16_t>(s2);
    // The count is set, not raised, and the other kinds are not touched. A number from free_conns
    // must therefore come with zero counts and empty point lists.
    counts[id] = 1;
    uint16_t army = string_army[s1];
    // This is the old strength that conn_strength_changed compares with after the first judging.
    // Two strings without an army do not count as sharing one, so they start at 0.
    conn_strength[id] = army != NOARMY && army == string_army[s2] ? CONN_ARMY_STRENGTH : 0;
}

void conn_add_link_e(int s1, int s2, int q)
{
    conn_add_link(LINK_E, s1, s2, q);
}

void conn_add_link_a(int s1, int s2, int q)
{
    conn_add_link(LINK_A, s1, s2, q);
}

void conn_add_link_b(int s1, int s2, int q)
{
    conn_add_link(LINK_B, s1, s2, q);
}

void conn_add_link_c(int s1, int s2, int q)
{
    conn_add_link(LINK_C, s1, s2, q);
}

void conn_add_link_d(int s1, int s2, int q)
{
    conn_add_link(LINK_D, s1, s2, q);
}

// The caller must have removed the links first, because the point lists and counts are not touched
// here. The number may also remain in conn_dirty_list, which reeval_connection copes with through
// conn_in_use.
void free_connection(int c)
{
    uint16_t id = static_cast<uint16_t>(c);
    list_remove_sorted(id, string_conns[conn_string1[c]]);
    list_remove_sorted(id, string_conns[conn_string2[c]]);
    // Freed numbers go to the front, so the last one freed is the next one reused.
    list_push_front(id, free_conns);
    drop_dependencies(static_cast<uint16_t>(RESULT_CONN_BASE + c));
    // The strength has not been cleared yet and still tells whether this link held the strings
    // together. Board points are queued, not string numbers.
    if (conn_strength[c] > 5) {
        list_insert_sorted(static_cast<uint16_t>(move_point[string_first_stone[conn_string1[c]]]), army_rebuild_points);
        list_insert_sorted(static_cast<uint16_t>(move_point[string_first_stone[conn_string2[c]]]), army_rebuild_points);
    }
}

// ---- The check ------------------------------------------------------------------

namespace {

using link_key = std::tuple<int, int, int>; // lower string, higher string, point

// The size limit ends the walk on a list that loops back on itself, so the check can report damage
// and not hang.
std::vector<uint16_t> list_values(cell_list head)
{
    std::vector<uint16_t> v;
    for (uint16_t k = head; k != EOL && v.size() <= LIST_CELLS; k = list_next[k])
        v.push_back(list_value[k]);
    return v;
}

// Equal neighbours fail as well, so this also finds duplicates. Empty and one-element lists pass.
bool ascending(const std::vector<uint16_t>& v)
{
    for (size_t i = 1; i < v.size(); i++)
        if (v[i - 1] >= v[i])
            return false;
    return true;
}

// The point one step from p in direction slot, NOSQUARE off the board.
int step_from(int p, int slot)
{
    // Slots 0, 1, 2 and 3 are up, left, right and down. The range is tested on coordinates, not on
    // the index: on a board of size 19, a step right from point 18 would otherwise give 19, the
    // start of the next row.
    int x = point_x[p] + (slot == 1 ? -1 : slot == 2 ? 1 : 0);
    int y = point_y[p] + (slot == 0 ? -1 : slot == 3 ? 1 : 0);
    if (x < 0 || y < 0 || x >= board_size || y >= board_size)
        return NOSQUARE;
    return y * board_size + x;
}

// The defaults stand for no stone in sight. dist counts the empty points between the viewer and
// the stone, so a neighbouring stone has 0.
struct sight {
    int stone = NOSQUARE;
    int dist = 0;
};

sight look(int p, int slot)
{
    int q = p;
    // Four points are tried, so the largest distance is 3. A stone three steps away is found at k
    // = 2 and gets distance 2.
    for (int k = 0; k <= 3; k++) {
        q = step_from(q, slot);
        if (q == NOSQUARE)
            break;
        if (point_string[q] != NOSTRING)
            return {q, k};
    }
    return {};
}

// The distinct strings on the points around p of the run (neighbours or diagonals).
std::vector<int> strings_around(int p, bool diagonal)
{
    std::vector<int> out;
    int start = point_nbr_start[p];
    int end = diagonal ? diag_end[start] : nbr_end[start];
    for (int i = start; i < end; i++) {
        int y = p + (diagonal ? diag_offset[i] : nbr_offset[i]);
        uint16_t s = point_string[y];
        // A string that touches p at several points is listed once, so the pair loops in
        // conn_check do not pair a string with itself.
        if (s != NOSTRING && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    }
    return out;
}

// Strings 7 and 3 give the same key as 3 and 7, since a record may hold its pair in either order.
link_key key_of(int s, int t, int q)
{
    return {std::min(s, t), std::max(s, t), q};
}

} // namespace

// The stored tables are checked first, then the records, then the lists leading back to them, and
// last the links against the stones. The result is the code of the first failure.
int conn_check(std::string* what)
{
    auto fail = [what](int code, const std::string& text) {
        // The text is written on failure alone; on success the caller's string keeps its content.
        if (what != nullptr)
            *what = text;
        return code;
    };
    auto at = [](const char* name, int i) { return std::string(name) + " " + std::to_string(i); };

    for (int p = 0; p < num_points; p++)
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
            sight s = look(p, slot);
            if (line_sight_stone[p][slot] != s.stone || line_sight_dist[p][slot] != s.dist)
                return fail(CONN_CHECK_SIGHT, at("line of sight at point", p) + " slot " + std::to_string(slot));
        }

    std::set<uint16_t> free_ids;
    for (uint16_t id : list_values(free_conns))
        if (!free_ids.insert(id).second || id >= MAX_CONNS)
            return fail(CONN_CHECK_FREE, at("free_conns repeats or holds", id));

    std::map<std::pair<int, int>, int> pairs;
    std::array<std::set<link_key>, NUM_LINK_KINDS> actual;
    for (int c = 0; c < MAX_CONNS; c++) {
        bool used = conn_in_use(c);
        // Equality is the error in both directions: a record both used and free, or one neither
        // used nor free and so lost to the pool.
        if (used == (free_ids.count(static_cast<uint16_t>(c)) != 0))
            return fail(CONN_CHECK_FREE, at("free_conns disagrees on record", c));
        for (int kind = 0; kind < NUM_LINK_KINDS; kind++) {
            // Unused records are checked too: their count of 0 requires an empty list.
            std::vector<uint16_t> pts = list_values((*conn_points_of[kind])[c]);
            if (pts.size() != (*conn_counts_of[kind])[c] || !ascending(pts))
                return fail(CONN_CHECK_RECORD, at("count or order of record", c) + " kind " + std::to_string(kind));
            for (uint16_t q : pts) {
                if (point_string[q] != NOSTRING)
                    return fail(CONN_CHECK_LINKS, at("occupied link point", q) + at(" of record", c));
                if (!list_contains_sorted(static_cast<uint16_t>(c), (*point_conns_of[kind])[q]))
                    return fail(CONN_CHECK_INDEX, at("point list lacks record", c) + at(" at", q));
                actual[kind].insert(key_of(conn_string1[c], conn_string2[c], q));
            }
        }
        // The strings of an unused record may be left over from earlier use, so they are not
        // judged.
        if (!used)
            continue;
        int s1 = conn_string1[c];
        int s2 = conn_string2[c];
        if (s1 == s2 || s1 >= string_count || s2 >= string_count || string_color[s1] != string_color[s2])
            return fail(CONN_CHECK_RECORD, at("strings of record", c));
        // The link sets are keyed by pair and would hide a second record of the same two strings,
        // so it has to be caught here.
        if (!pairs.emplace(std::make_pair(std::min(s1, s2), std::max(s1, s2)), c).second)
            return fail(CONN_CHECK_RECORD, at("second record of a pair", c));
        if (!list_contains_sorted(static_cast<uint16_t>(c), string_conns[s1]) ||
            !list_contains_sorted(static_cast<uint16_t>(c), string_conns[s2]))
            return fail(CONN_CHECK_INDEX, at("string_conns lacks record", c));
        if (!string_active[s1] || !string_active[s2])
            return fail(CONN_CHECK_RECORD, at("record of a string off the board", c));
    }
    // The loop above went from records to lists; this one goes back and finds entries that no
    // record accounts for. It covers all MAX_STRINGS, including strings past string_count.
    for (int s = 0; s < MAX_STRINGS; s++) {
        std::vector<uint16_t> v = list_values(string_conns[s]);
        if (!ascending(v))
            return fail(CONN_CHECK_INDEX, at("string_conns order of string", s));
        for (uint16_t c : v)
            if (c >= MAX_CONNS || !conn_in_use(c) || (conn_string1[c] != s && conn_string2[c] != s))
                return fail(CONN_CHECK_INDEX, at("string_conns of string", s) + at(" holds", c));
    }
    // The same backward test for points runs to MAX_POINTS, so leftovers beyond the current board
    // size are found as well.
    for (int p = 0; p < MAX_POINTS; p++)
        for (int kind = 0; kind < NUM_LINK_KINDS; kind++) {
            std::vector<uint16_t> v = list_values((*point_conns_of[kind])[p]);
            if (!ascending(v))
                return fail(CONN_CHECK_INDEX, at("point list order at", p));
            for (uint16_t c : v)
                if (c >= MAX_CONNS || !list_contains_sorted(static_cast<uint16_t>(p), (*conn_points_of[kind])[c]))
                    return fail(CONN_CHECK_INDEX, at("point list at", p) + at(" holds", c));
        }

    // The links the stones define.
    std::array<std::set<link_key>, NUM_LINK_KINDS> expected;
    for (int q = 0; q < num_points; q++) {
        if (point_string[q] != NOSTRING)
            continue;
        std::vector<int> nbrs = strings_around(q, false);
        // Each same-coloured pair gives its own link: three such strings around q give three.
        for (size_t i = 0; i < nbrs.size(); i++)
            for (size_t j = i + 1; j < nbrs.size(); j++)
                if (string_color[nbrs[i]] == string_color[nbrs[j]])
                    expected[LINK_E].insert(key_of(nbrs[i], nbrs[j], q));
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
            sight s = look(q, slot);
            // Distance 0 is a neighbour of q, and the shared liberties above already cover it.
            if (s.stone == NOSQUARE || s.dist == 0)
                continue;
            int u = point_string[s.stone];
            for (int t : nbrs)
                if (t != u && string_color[t] == string_color[u])
                    expected[s.dist].insert(key_of(t, u, q));
        }
        int empty_nbrs = 0;
        int start = point_nbr_start[q];
        for (int i = start; i < nbr_end[start]; i++)
            empty_nbrs += point_string[q + nbr_offset[i]] == NOSTRING;
        // Diagonal links need at least two empty neighbours of q. In a corner, that means both of
        // them.
        if (empty_nbrs >= 2) {
            std::vector<int> diags = strings_around(q, true);
            for (size_t i = 0; i < diags.size(); i++)
                for (size_t j = i + 1; j < diags.size(); j++)
                    if (string_color[diags[i]] == string_color[diags[j]])
                        expected[LINK_D].insert(key_of(diags[i], diags[j], q));
        }
    }
    auto describe = [](int kind, const link_key& k) {
        return "kind " + std::to_string(kind) + " strings " + std::to_string(std::get<0>(k)) + "," +
               std::to_string(std::get<1>(k)) + " point " + std::to_string(std::get<2>(k));
    };
    // Both directions are needed: the first loop finds links the records lack, the second finds
    // links the stones no longer support. A link skipped because the records ran out shows up as
    // missing.
    for (int kind = 0; kind < NUM_LINK_KINDS; kind++) {
        for (const link_key& k : expected[kind])
            if (!actual[kind].count(k))
                return fail(CONN_CHECK_LINKS, "missing link " + describe(kind, k));
        for (const link_key& k : actual[kind])
            if (!expected[kind].count(k))
                return fail(CONN_CHECK_LINKS, "stale link " + describe(kind, k));
    }
    return CONN_CHECK_OK;
}
