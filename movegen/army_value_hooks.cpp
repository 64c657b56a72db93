// Stand-ins for the army values of the move generator until they are built: no army
// is worth anything to save or to kill.
#include "analysis/analysis.h"

int army_save_value(int, int)
{
    return 0;
}

int army_kill_value(int, int, int)
{
    return 0;
}
