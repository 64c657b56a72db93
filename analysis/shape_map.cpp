// The shape map, kept exact by the game path: a stone put down or about to leave
// changes only its own class and its neighbours' classes.
//
// An enclosed class counts 2 per wall (a stone or the board edge) and 1 per empty
// neighbour enclosed by the same colour, so the +1 counts come in pairs: whenever a
// point starts or stops being enclosed by a colour, every neighbour enclosed by that
// colour gains or loses its 1 with it. A point whose class is recomputed holds
// SHAPE_MARK meanwhile, which no test of "enclosed" accepts.
#include "analysis/analysis.h"
#include "board/board.h"
#include "analysis/analysis.h"

namespace {

bool shape_enclosed(int cls)
{
    return cls >= 2 && cls <= 8;
}

// The walls the board edge gives: 2 on the first line, 4 at a corner point.
int shape_edge_base(int p)
{
    return point_edge[p] == 0 ? 4 : point_edge[p] == 1 ? 2 : 0;
}

int shape_owner_color(int p)
{
    return string_color[point_owner[p]];
}

bool shape_enclosed_by(int p, int color)
{
    return shape_enclosed(point_shape[p]) && shape_owner_color(p) == color;
}

// p stops counting for its neighbours enclosed by color.
void shape_uncount(int p, int color)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        if (shape_enclosed_by(n, color))
            point_shape[n]--;
    }
}

// p is open: no owner, no territory.
void shape_open(int p)
{
    point_shape[p] = SHAPE_OPEN;
    point_owner[p] = NOSTRING;
    territory_total -= point_territory[p];
    point_territory[p] = 0;
}

// The contested n loses the stone on p of colour: it stays contested while another
// stone of that colour is next to it, else the other colour encloses it.
void shape_contested_loses(int n, int p, int color)
{
    int start = point_nbr_start[n];
    for (int i = start; i < nbr_end[start]; i++) {
        int m = n + nbr_offset[i];
        uint16_t s = point_string[m];
        if (m == p || s == NOSTRING)
            continue;
        if (string_color[s] == color) {
            point_shape[n] = 1;
            point_owner[n] = s;
            break;
        }
        if (point_shape[n] == 1) {
            point_shape[n] = SHAPE_MARK;
            point_owner[n] = s;
        }
    }
    if (point_shape[n] == SHAPE_MARK)
        shape_update_point(n, p);
}

// The enclosed n loses its wall on p and is recomputed from its other stones, or opens.
void shape_enclosed_loses(int n, int p)
{
    shape_uncount(n, shape_owner_color(n));
    int start = point_nbr_start[n];
    for (int i = start; i < nbr_end[start]; i++) {
        int m = n + nbr_offset[i];
        if (m != p && point_string[m] != NOSTRING) {
            point_shape[n] = SHAPE_MARK;
            point_owner[n] = point_string[m];
            shape_update_point(n, p);
            return;
        }
    }
    shape_open(n);
}

} // namespace

void shape_update_point(int p, int skip)
{
    int color = shape_owner_color(p);
    int cls = shape_edge_base(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        if (n == skip)
            continue;
        if (point_string[n] != NOSTRING)
            cls += 2;
        else if (shape_enclosed_by(n, color))
            cls++;
    }
    point_shape[p] = static_cast<int8_t>(cls);
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        if (n != skip && point_string[n] == NOSTRING && shape_enclosed_by(n, color))
            point_shape[n]++;
    }
}

void shape_stone_added(int p)
{
    uint16_t s = point_string[p];
    int color = string_color[s];
    if (shape_enclosed(point_shape[p]))
        shape_uncount(p, shape_owner_color(p));
    point_shape[p] = 0;
    point_owner[p] = s;

    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        int cls = point_shape[n];
        if (cls == SHAPE_OPEN) {
            point_owner[n] = s;
            point_shape[n] = static_cast<int8_t>(shape_edge_base(n) + 2);
            int nstart = point_nbr_start[n];
            for (int k = nstart; k < nbr_end[nstart]; k++) {
                int m = n + nbr_offset[k];
                if (shape_enclosed_by(m, color)) {
                    point_shape[m]++;
                    point_shape[n]++;
                }
            }
        } else if (shape_enclosed(cls)) {
            point_shape[n] = static_cast<int8_t>(cls + 2);
            int old = shape_owner_color(n);
            if (old != color) {
                shape_uncount(n, old);
                point_shape[n] = 1;
            }
        }
    }
}

void shape_stone_removed(int p)
{
    int color = string_color[point_string[p]];
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        if (point_string[n] != NOSTRING)
            continue;
        int cls = point_shape[n];
        if (cls == 2)
            shape_open(n);
        else if (cls == 1)
            shape_contested_loses(n, p, color);
        else if (shape_enclosed(cls))
            shape_enclosed_loses(n, p);
    }

    // p itself, about to be empty.
    bool walled = false;
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t s = point_string[p + nbr_offset[i]];
        if (s == NOSTRING)
            continue;
        if (!walled) {
            walled = true;
            point_shape[p] = SHAPE_MARK;
            point_owner[p] = s;
        } else if (string_color[s] != shape_owner_color(p)) {
            point_shape[p] = 1;
        }
    }
    if (!walled)
        shape_open(p);
    else if (point_shape[p] == SHAPE_MARK)
        shape_update_point(p, NOSQUARE);
}
