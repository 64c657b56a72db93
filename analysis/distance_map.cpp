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
#include <array>

#include "analysis/analysis.h"
#include "board/board.h"
#include "analysis/analysis.h"

namespace {

// No eye held at the point before the run.
constexpr uint8_t DIST_NOT_HELD = EMPTY;

int dist_opponent_nbrs(int p, int color)
{
    return point_color_nbrs[2 * p + 1 - color];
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
        int opponents = dist_opponent_nbrs(f, color);
        if (d >= 4 && opponents != 0)
            continue;
        if (d >= 3 && (opponents >= 2 || (opponents == 1 && point_edge[f] == 1)))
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
}

void update_distance_map()
{
    // The eye points held before the run, with the opponent's distance then.
    std::array<uint8_t, MAX_POINTS> held;
    std::array<uint8_t, MAX_POINTS> held_other;
    for (int p = 0; p < num_points; p++) {
        held[p] = DIST_NOT_HELD;
        int e = point_eye[p];
        if (e == 0)
            continue;
        int c = eye_color[e];
        if (dist_eye_like(p, c)) {
            held[p] = static_cast<uint8_t>(c);
            held_other[p] = dist_to_color[2 * p + 1 - c];
        }
    }

    cell_list sources = EOL;
    for (int p = 0; p < num_points; p++) {
        list_free(dist_frontier[p]);
        dist_to_color[2 * p] = dist_to_color[2 * p + 1] = DIST_NONE;
        dist_source[2 * p] = dist_source[2 * p + 1] = NOSQUARE;
        uint16_t s = point_string[p];
        if (s != NOSTRING && string_aliveness[s] != CAPTURED) {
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
