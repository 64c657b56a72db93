// The distance map: a breadth-first wave from every stone that is not CAPTURED, all
// sources stepping together, each over its own frontier list.
//
// A point takes the step's distance when it is no farther than what it holds, so a
// point reached at the same step by several sources of one colour joins each of their
// frontiers and names the source processed last (sources run in descending point
// order). Opponent stones hold the waves back: from step 3 a point touching two of
// them, or one on the first line, passes nothing on; from step 4 a point touching any;
// and a step-2 point next to an opponent stone is reached but not passed on when the
// step came from a point that touches one too.
//
// The waves of one colour reach the same points whether they step one by one or
// together, and a point names the lowest source that reached it at its step (sources
// run in descending order, so the lowest is processed last). So the map is made from
// one joined set of points a step for each colour, each point with the lowest source
// whose own wave holds it. Only a colour some of whose waves still go on after the
// last step holds frontier cells until the next run: its waves are stepped again
// source by source over the pool's cells, as are both colours' on a pool that has run
// down.
#include <array>

#include "analysis/analysis.h"
#include "board/board.h"
#ifdef VELM_DIST_JOINED_VERIFY
#include "board/verify_tally.h"
#endif

namespace {

// No eye held at the point before the run.
constexpr uint8_t DIST_NOT_HELD = EMPTY;

int dist_opponent_nbrs(int p, int color)
{
    return point_color_nbrs[2 * p + 1 - color];
}

// Whether the frontier point f of a wave of color passes it on at step d; opponents is
// set to f's opponent neighbours.
bool dist_passes_on(int f, int color, int d, int& opponents)
{
    opponents = dist_opponent_nbrs(f, color);
    if (d >= 4 && opponents != 0)
        return false;
    return d < 3 || (opponents < 2 && (opponents != 1 || point_edge[f] != 1));
}

// One step d of the wave from source s of colour: the points reached from its frontier
// become its new frontier.
void dist_wave_step(int s, int color, int d)
{
    cell_list next = EOL;
    uint16_t last = EOL; // the frontier's last cell
    for (uint16_t k = dist_frontier[s]; k != EOL; k = list_next[k]) {
        last = k;
        int f = list_value[k];
        int opponents;
        if (!dist_passes_on(f, color, d, opponents))
            continue;
        for (uint16_t e = point_empty_list[f]; e != EOL; e = list_next[e]) {
            int q = list_value[e];
            int slot = 2 * q + color;
            if (d > dist_to_color[slot])
                continue;
            bool q_opposed = dist_opponent_nbrs(q, color) != 0;
            // Set by this source at this step already, and so on its frontier: the
            // one case where it may not be is the step-2 hold-back.
            if (d == dist_to_color[slot] && dist_source[slot] == s && (d != 2 || !q_opposed))
                continue;
            dist_to_color[slot] = static_cast<uint8_t>(d);
            dist_source[slot] = static_cast<uint16_t>(s);
            if (d == 2 && q_opposed && opponents != 0)
                continue;
            list_push_front(static_cast<uint16_t>(q), next);
        }
    }
    // The old frontier goes back to the pool as list_free gives it, without a second
    // walk to its end.
    if (last != EOL) {
        list_next[last] = list_free_head;
        list_free_head = dist_frontier[s];
    }
    dist_frontier[s] = next;
}

// Gives back the cells of the sources whose waves ended.
void dist_drop_finished(cell_list& sources)
{
    uint16_t* link = &sources;
    while (*link != EOL) {
        uint16_t k = *link;
        if (dist_frontier[list_value[k]] == EOL) {
            *link = list_next[k];
            list_give_cell(k);
        } else {
            link = &list_next[k];
        }
    }
}

// Whether a frontier list may hold cells: false while every head is EOL.
bool dist_frontiers_held = false;

// The waves of the sources of color (of both colours for EMPTY) stepped source by
// source, each over its own frontier list.
void dist_waves_by_source(int color)
{
    dist_frontiers_held = true;
    cell_list sources = EOL;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s != NOSTRING && string_aliveness[s] != CAPTURED && (color == EMPTY || string_color[s] == color)) {
            list_push_front(static_cast<uint16_t>(p), sources);
            list_push_front(static_cast<uint16_t>(p), dist_frontier[p]);
        }
    }
    for (int d = 1; d <= DIST_STEPS && sources != EOL; d++) {
        for (uint16_t k = sources; k != EOL; k = list_next[k]) {
            int s = list_value[k];
            dist_wave_step(s, string_color[point_string[s]], d);
        }
        dist_drop_finished(sources);
    }
    list_free(sources);
}

// A point of the next joined set that no wave holds yet.
constexpr uint16_t DIST_NOT_JOINED = UINT16_MAX;
static_assert(DIST_NOT_JOINED > NOSQUARE);

// The sources of each colour, ascending: its stones that are not CAPTURED.
struct dist_sources {
    std::array<std::array<uint16_t, MAX_POINTS>, 2> points;
    std::array<int, 2> count{};
};

// The waves of colour's sources stepped together, one set of points a step (the
// sources' list is taken as the first set, and written over); via holds for each point
// of a set the lowest source whose own wave holds it. False when a wave still goes on
// after the last step.
bool dist_joined_waves(int color, dist_sources& sources)
{
    std::array<uint16_t, MAX_POINTS> via;
    std::array<uint16_t, MAX_POINTS> other;
    uint16_t* set = sources.points[static_cast<size_t>(color)].data();
    uint16_t* next = other.data();
    int n = sources.count[static_cast<size_t>(color)];
    for (int i = 0; i < n; i++)
        via[set[i]] = set[i];
    for (int d = 1; d <= DIST_STEPS && n > 0; d++) {
        int m = 0;
        for (int i = 0; i < n; i++) {
            int f = set[i];
            int opponents;
            if (!dist_passes_on(f, color, d, opponents))
                continue;
            uint16_t src = via[f];
            for (uint16_t e = point_empty_list[f]; e != EOL; e = list_next[e]) {
                int q = list_value[e];
                int slot = 2 * q + color;
                int dq = dist_to_color[slot];
                if (d > dq)
                    continue;
                if (d != dq) {
                    dist_to_color[slot] = static_cast<uint8_t>(d);
                    dist_source[slot] = src;
                    via[q] = DIST_NOT_JOINED;
                } else if (src < dist_source[slot]) {
                    dist_source[slot] = src;
                }
                if (d == 2 && opponents != 0 && dist_opponent_nbrs(q, color) != 0)
                    continue;
                if (via[q] == DIST_NOT_JOINED) {
                    next[m++] = static_cast<uint16_t>(q);
                    via[q] = src;
                } else if (src < via[q]) {
                    via[q] = src;
                }
            }
        }
        std::swap(set, next);
        n = m;
    }
    return n == 0;
}

// Clears the map of color (of both colours for EMPTY).
void dist_reset_map(int color)
{
    for (int c = BLACK; c <= WHITE; c++)
        if (color == EMPTY || c == color)
            for (int p = 0; p < num_points; p++) {
                dist_to_color[2 * p + c] = DIST_NONE;
                dist_source[2 * p + c] = NOSQUARE;
            }
}

#ifdef VELM_DIST_JOINED_VERIFY
// Built with VELM_DIST_JOINED_VERIFY, every map is made again with both colours' waves
// stepped source by source and the two compared, with the frontier cells each run
// holds; counts on stderr at exit.
verify_tally dist_verify{"VERIFY distance map runs"};

std::array<int, DIST_FRONTIER_HEADS> dist_held_lengths()
{
    std::array<int, DIST_FRONTIER_HEADS> held{};
    for (int p = 0; p < DIST_FRONTIER_HEADS; p++)
        held[static_cast<size_t>(p)] = list_length(dist_frontier[static_cast<size_t>(p)]);
    return held;
}

void dist_verify_joined()
{
    auto made_dist = dist_to_color;
    auto made_source = dist_source;
    auto made_held = dist_held_lengths();
    auto made_frontier = dist_frontier;
    dist_frontier.fill(EOL);
    dist_reset_map(EMPTY);
    dist_waves_by_source(EMPTY);
    auto held = dist_held_lengths();
    for (cell_list& f : dist_frontier)
        list_free(f);
    dist_frontier = made_frontier;
    dist_verify.checks++;
    if ((made_dist != dist_to_color || made_source != dist_source || made_held != held) && dist_verify.bad++ < 10)
        fprintf(stderr, "VERIFY distance map mismatch\n");
    dist_to_color = made_dist;
    dist_source = made_source;
}
#endif

bool dist_eye_like(int p, int color)
{
    return dist_to_color[2 * p + color] <= 2 && dist_to_color[2 * p + 1 - color] >= 6;
}

} // namespace

void dist_clear()
{
    dist_to_color.fill(DIST_NONE);
    dist_source.fill(NOSQUARE);
    dist_frontier.fill(EOL);
    dist_frontiers_held = false;
}

void update_distance_map()
{
    // The eye points held before the run, with the opponent's distance then.
    std::array<uint8_t, MAX_POINTS> held;
    std::array<uint8_t, MAX_POINTS> held_other;
    dist_sources sources;
    if (dist_frontiers_held) {
        for (int p = 0; p < num_points; p++)
            list_free(dist_frontier[p]);
        dist_frontiers_held = false;
    }
    for (int p = 0; p < num_points; p++) {
        held[p] = DIST_NOT_HELD;
        int e = point_eye[p];
        if (e != 0) {
            int c = eye_color[e];
            if (dist_eye_like(p, c)) {
                held[p] = static_cast<uint8_t>(c);
                held_other[p] = dist_to_color[2 * p + 1 - c];
            }
        }
        dist_to_color[2 * p] = dist_to_color[2 * p + 1] = DIST_NONE;
        dist_source[2 * p] = dist_source[2 * p + 1] = NOSQUARE;
        uint16_t s = point_string[p];
        if (s != NOSTRING && string_aliveness[s] != CAPTURED) {
            auto c = static_cast<size_t>(string_color[s]);
            sources.points[c][static_cast<size_t>(sources.count[c]++)] = static_cast<uint16_t>(p);
        }
    }
    // The colours' waves are apart: each colour whose joined waves still go on after
    // the last step steps its own waves again source by source.
    if (list_pool_exhausted) {
        dist_waves_by_source(EMPTY);
    } else {
        for (int c = BLACK; c <= WHITE; c++)
            if (!dist_joined_waves(c, sources)) {
                dist_reset_map(c);
                dist_waves_by_source(c);
            }
#ifdef VELM_DIST_JOINED_VERIFY
        dist_verify_joined();
#endif
    }

    for (int p = 0; p < num_points; p++) {
        int c = held[p];
        bool queue;
        if (c == DIST_NOT_HELD)
            queue = dist_eye_like(p, BLACK) || dist_eye_like(p, WHITE);
        else
            queue = !dist_eye_like(p, c) || dist_to_color[2 * p + 1 - c] != held_other[p];
        if (queue)
            list_push_front(static_cast<uint16_t>(p), eye_dirty_points);
    }
}
