// Stand-ins for the army values until they are built: no army is worth anything to
// save or to kill, and its neighbours value it as the tests set.
#include "lifedeath/lifedeath.h"

int army_save_value(int, int)
{
    return 0;
}

int army_kill_value(int, int, int)
{
    return 0;
}

int army_neighbour_value(int)
{
    return army_neighbour_value_standin;
}
