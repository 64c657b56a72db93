// Stand-ins for the services of the army pass that are not built yet: the raising of
// sources by running room and the life evaluation. Each leaves the army as the pass
// left it (the life evaluation leaves it undecided) and goes when the real one is built.
#include "analysis/analysis.h"

int army_upgrade_weak_nbr_sources(int)
{
    return 0;
}

int army_link_run_sources(int)
{
    return 0;
}

int army_unshared_run(int, int)
{
    return 0;
}

// Undecided: class ALIVE_UNDECIDED with base 0.
int army_life_by_eyes(int army)
{
    army_set_alive(army, ALIVE_UNDECIDED, 0, -50);
    return 0;
}

void army_second_look(int, cell_list&)
{
}

void army_final_status(int)
{
}

int capture_eye_value(int, int, int& best)
{
    best = 0;
    return 0;
}
