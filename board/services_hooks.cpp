// Neutral stand-ins for the services of board/services.h whose subsystems are not built
// yet. Each goes when its subsystem defines the real one.
#include "analysis/analysis.h"
#include "board/services.h"

void dist_clear()
{
}

void eye_clear_records()
{
}

// Only the army figures declared so far.
void army_clear_values()
{
    army_run_value.fill(0);
    army_link_run.fill(0);
    army_eye_total.fill(0);
    army_eye_gain1.fill(0);
    army_eye_gain3.fill(0);
}

void influence_clear()
{
}

void edge_clear()
{
}

void shape_stone_added(int)
{
}

void shape_stone_removed(int)
{
}

void mark_string_results(int)
{
}

// No reader yet: no candidates.
cell_list live_moves(int)
{
    return EOL;
}

cell_list kill_moves_above(int, int)
{
    return EOL;
}
