// Dependency marks: results register the points they looked at, and the dirty pass
// turns the points the game path changed into re-evaluation marks on strings,
// connection records and eye points.
//
// Design: point_deps[p] holds the result ids registered at p and result_points[id] the
// reverse, so a result can drop all its registrations at once. A dependency on a string
// is registered at its anchor point (the point of its first stone), which stays put
// while the string stands. Marking never changes what a later mark reads, so marking a
// point twice in one pass only repeats pushes onto eye_dirty_points; the local walk
// marks each point once.
#include <array>
#include <cstdint>
#ifdef VELM_DEP_FROM_VERIFY
#include <cstdio>
#endif

#include "board/board.h"
#ifdef VELM_DEP_FROM_VERIFY
#include "board/verify_tally.h"
#endif

namespace {

int anchor_point(uint16_t s)
{
    return move_point[string_first_stone[s]];
}

// The ranges of result ids: strings, connection records, eye records.
enum dep_range : int { RANGE_STRING, RANGE_CONN, RANGE_EYE };

template <int Range>
uint16_t* dep_walk_from(int p, uint16_t id);

// Queues the first point of eye record e for the eye pass; an empty record queues nothing.
void queue_eye(int e)
{
    cell_list points = eye_points[e];
    if (points != EOL)
        list_push_front(list_value[points], eye_dirty_points);
}

// The mark that one registered string or eye record receives; mark_string_changed
// queues the connections itself.
void mark_result(uint16_t r)
{
    if (r < RESULT_CONN_BASE) {
        if (r == NOSTRING)
            return;
        string_aliveness[r] |= REEVAL_BIT;
        for (int st = string_first_stone[r]; st != -1; st = stone_next[st])
            for (uint16_t c = *dep_walk_from<RANGE_EYE>(move_point[st], RESULT_EYE_BASE); c != EOL; c = list_next[c])
                if (list_value[c] >= RESULT_EYE_BASE)
                    queue_eye(list_value[c] - RESULT_EYE_BASE);
    } else {
        queue_eye(r - RESULT_EYE_BASE);
    }
}

// Steps shared by mark_point_changed and mark_point_changed_near.
void mark_point_itself(int p)
{
    if (point_eye[p] != 0)
        queue_eye(point_eye[p]);
    list_merge(point_conns_e[p], conn_dirty_list);
    list_merge(point_conns_a[p], conn_dirty_list);
    list_merge(point_conns_b[p], conn_dirty_list);
    list_merge(point_conns_c[p], conn_dirty_list);
    list_merge(point_deps[p], dirty_list);
    uint16_t s = point_string[p];
    if (s == NOSTRING)
        return;
    string_aliveness[s] |= REEVAL_BIT;
    list_merge(string_conns[s], conn_dirty_list);
    if (string_libcount[s] < 4)
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c])
            string_aliveness[list_value[c]] |= REEVAL_BIT;
}

bool conn_has_links(int c)
{
    return conn_count_e[c] != 0 || conn_count_a[c] != 0 || conn_count_b[c] != 0 ||
           conn_count_c[c] != 0 || conn_count_d[c] != 0;
}

// The results queued by the marks of the previous pass.
void drain_dirty_list()
{
    // dirty_list is sorted: each connection's place is looked for from the last one's.
    uint16_t* conn_link = &conn_dirty_list;
    for (uint16_t c = dirty_list; c != EOL; c = list_next[c]) {
        uint16_t r = list_value[c];
        if (r < RESULT_CONN_BASE) {
            if (r != NOSTRING)
                string_aliveness[r] |= REEVAL_BIT;
        } else if (r < RESULT_EYE_BASE) {
            auto conn = static_cast<uint16_t>(r - RESULT_CONN_BASE);
            if (conn_has_links(conn)) {
                conn_link = list_place_sorted(conn, *conn_link);
                list_insert_at(conn, conn_link);
            }
        } else {
            queue_eye(r - RESULT_EYE_BASE);
        }
    }
    list_free(dirty_list);
}

void mark_whole_board()
{
    for (int p = 0; p < num_points; p++) {
        mark_point_changed(p);
        int shape = point_shape[p];
        if ((shape >= 4 && shape <= 8) ||
            (edge_flags[p] == 0 && edge_count[p] != 0 && shape != SHAPE_OPEN))
            list_push_front(static_cast<uint16_t>(p), eye_dirty_points);
    }
}

// Marks q unless this pass has marked it already.
void mark_once(int q, cell_list& done)
{
    if (list_insert_sorted(static_cast<uint16_t>(q), done))
        mark_point_changed_near(q);
}

// Marks a changed point, the empty points up to three steps away along empty points and
// every stone met on the way, passing over the point's own string.
void mark_around(int x, cell_list& done)
{
    mark_once(x, done);
    uint16_t own = point_string[x];
    auto foreign_stone = [own](int q) {
        return point_string[q] != NOSTRING && point_string[q] != own;
    };
    auto own_stone = [own](int q) { return own != NOSTRING && point_string[q] == own; };

    int xs = point_nbr_start[x];
    for (int i = xs; i < nbr_end[xs]; i++) {
        int y = x + nbr_offset[i];
        if (foreign_stone(y)) {
            mark_once(y, done);
            continue;
        }
        if (point_string[y] != NOSTRING)
            continue;
        mark_once(y, done);
        int ys = point_nbr_start[y];
        for (int j = ys; j < nbr_end[ys]; j++) {
            int z = y + nbr_offset[j];
            if (z == x)
                continue;
            if (foreign_stone(z)) {
                mark_once(z, done);
                continue;
            }
            if (point_string[z] != NOSTRING)
                continue;
            mark_once(z, done);
            int zs = point_nbr_start[z];
            for (int k = zs; k < nbr_end[zs]; k++) {
                int w = z + nbr_offset[k];
                if (w != y && !own_stone(w))
                    mark_once(w, done);
            }
        }
    }
}

uint16_t& known_slot(int p, uint16_t id)
{
    return dep_known[static_cast<size_t>(p)][id % DEP_KNOWN_SLOTS];
}

#ifdef VELM_DEP_FROM_VERIFY
// Built with VELM_DEP_FROM_VERIFY, every start cell a walk takes is checked to be a
// cell of the list below the id's range (counts on stderr at exit).
verify_tally dep_from_verify{"DEP FROM VERIFY checks"};

// The start cell from of a walk for id must be a cell of point_deps[p] below id's range.
void dep_from_check(int p, uint16_t id, uint16_t from)
{
    dep_from_verify.checks++;
    uint16_t c = point_deps[static_cast<size_t>(p)];
    while (c != EOL && c != from)
        c = list_next[c];
    uint16_t below = id >= RESULT_EYE_BASE ? RESULT_EYE_BASE : RESULT_CONN_BASE;
    if (c == EOL || list_value[from] >= below) {
        dep_from_verify.bad++;
        fprintf(stderr, "DEP FROM VERIFY mismatch: point %d id %d cell %d\n", p, id, from);
    }
}
#endif

// The link of point_deps[p] from which a walk finds the place of id, of range Range:
// after the start cell known for the range, or the head.
template <int Range>
uint16_t* dep_walk_from(int p, [[maybe_unused]] uint16_t id)
{
    uint16_t from = EOL;
    if constexpr (Range == RANGE_EYE)
        from = dep_eye_from[static_cast<size_t>(p)];
    else if constexpr (Range == RANGE_CONN)
        from = dep_conn_from[static_cast<size_t>(p)];
    if (from == EOL)
        return &point_deps[static_cast<size_t>(p)];
#ifdef VELM_DEP_FROM_VERIFY
    dep_from_check(p, id, from);
#endif
    return &list_next[from];
}

// Cell c of point_deps[p], holding id of range Range, was added: it becomes the start
// cell of the ranges above where it is higher than the one known.
template <int Range>
void dep_cell_added(int p, uint16_t id, uint16_t c)
{
    if constexpr (Range == RANGE_EYE)
        return;
    uint16_t& eye_from = dep_eye_from[static_cast<size_t>(p)];
    if (eye_from == EOL || list_value[eye_from] < id)
        eye_from = c;
    if constexpr (Range == RANGE_CONN)
        return;
    uint16_t& conn_from = dep_conn_from[static_cast<size_t>(p)];
    if (conn_from == EOL || list_value[conn_from] < id)
        conn_from = c;
}

// dep_insert_at for an id of range Range.
template <int Range>
void insert_in_range(int p, uint16_t id, uint16_t& slot)
{
    uint16_t* link = list_place_sorted_far(id, *dep_walk_from<Range>(p, id));
    if (list_insert_at(id, link)) {
        dep_cell_added<Range>(p, id, *link);
        list_push_front(static_cast<uint16_t>(p), result_points[id]);
        slot = static_cast<uint16_t>(id + 1);
    } else if (!list_pool_exhausted) {
        slot = static_cast<uint16_t>(id + 1);
    }
}

// drop_dependencies for an id of range Range.
template <int Range>
void drop_in_range(uint16_t id)
{
    // The removals give back cells of point_deps only, so the walk's last cell is the
    // list's last.
    uint16_t last = EOL;
    for (uint16_t c = result_points[id]; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        uint16_t& slot = known_slot(p, id);
        if (slot == id + 1)
            slot = 0;
        uint16_t* link = list_place_sorted_far(id, *dep_walk_from<Range>(p, id));
        uint16_t d = *link;
        if (list_value[d] == id) {
            if constexpr (Range != RANGE_EYE)
                if (d == dep_eye_from[static_cast<size_t>(p)])
                    dep_eye_from[static_cast<size_t>(p)] = EOL;
            if constexpr (Range == RANGE_STRING)
                if (d == dep_conn_from[static_cast<size_t>(p)])
                    dep_conn_from[static_cast<size_t>(p)] = EOL;
            list_remove_at(id, link);
        }
        last = c;
    }
    list_free_walked(result_points[id], last);
}

} // namespace

[[gnu::noinline]] void dep_insert_at(int p, uint16_t id, uint16_t& slot)
{
    if (id >= RESULT_EYE_BASE)
        insert_in_range<RANGE_EYE>(p, id, slot);
    else if (id >= RESULT_CONN_BASE)
        insert_in_range<RANGE_CONN>(p, id, slot);
    else
        insert_in_range<RANGE_STRING>(p, id, slot);
}

void forget_dependency_marks()
{
    for (auto& slots : dep_known)
        slots.fill(0);
    dep_eye_from.fill(EOL);
    dep_conn_from.fill(EOL);
}

void add_dependency(int p, uint16_t id)
{
    if (id == NOSTRING)
        return;
    const dep_registrar reg{id};
    reg.at(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t s = point_string[p + nbr_offset[i]];
        if (s != NOSTRING)
            reg.at(anchor_point(s));
    }
}

void dep_record_start(uint16_t id)
{
    if (++dep_record_serial == 0) {
        dep_record_at.fill(0);
        dep_record_serial = 1;
    }
    dep_record_id = id;
    dep_record_foreign = false;
    dep_record_count = 0;
}

void dep_record_stop()
{
    dep_record_id = NOSTRING;
}

void add_move_dependency(int m, uint16_t id)
{
    if (move_point[m] != PASS && id != NOSTRING)
        add_dependency(move_point[m], id);
}

void drop_dependencies(uint16_t id)
{
    if (id == NOSTRING)
        return;
    if (id >= RESULT_EYE_BASE)
        drop_in_range<RANGE_EYE>(id);
    else if (id >= RESULT_CONN_BASE)
        drop_in_range<RANGE_CONN>(id);
    else
        drop_in_range<RANGE_STRING>(id);
}

void mark_string_changed(int p)
{
    // The connection ids come in ascending order and no other mark touches
    // conn_dirty_list, so each one's place is looked for from the last one's.
    uint16_t* conn_link = &conn_dirty_list;
    for (uint16_t c = point_deps[p]; c != EOL; c = list_next[c]) {
        uint16_t r = list_value[c];
        if (r >= RESULT_CONN_BASE && r < RESULT_EYE_BASE) {
            auto conn = static_cast<uint16_t>(r - RESULT_CONN_BASE);
            conn_link = list_place_sorted(conn, *conn_link);
            list_insert_at(conn, conn_link);
        } else {
            mark_result(r);
        }
    }
}

void mark_point_changed(int p)
{
    mark_point_itself(p);
    mark_string_changed(p);
}

void mark_point_changed_near(int p)
{
    mark_point_itself(p);
    uint16_t s = point_string[p];
    if (s == NOSTRING) {
        mark_string_changed(p);
        return;
    }
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
        mark_string_changed(move_point[st]);
}

void pass_dirty(int mode)
{
    drain_dirty_list();
    if (mode == DIRTY_FULL || changed_count > DIRTY_LOCAL_LIMIT) {
        mark_whole_board();
        return;
    }
    cell_list seen = EOL;
    cell_list done = EOL;
    for (int i = 0; i < changed_count; i++) {
        int x = changed_points[i];
        if (list_insert_sorted(static_cast<uint16_t>(x), seen))
            mark_around(x, done);
    }
    list_free(seen);
    list_free(done);
}
