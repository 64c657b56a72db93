// Stand-ins for the reason generators not yet built: each adds no reason and answers 0
// or EOL, so that the pipeline runs its steps in order around them.
#include "movegen/movegen.h"

void scan_side(int, int, int, int) {}

int opening_corner_moves(int, int, int)
{
    return 0;
}

void corner_approach_moves(int) {}

void corner_invasion_reasons(int) {}

void joseki_move_reasons(int) {}

int point_near_active_joseki(int)
{
    return 0;
}

int breaks_joseki(int)
{
    return 0;
}
