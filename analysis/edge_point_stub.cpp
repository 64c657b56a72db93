// Stand-in for the edge analysis's point test until that pass is merged: no weakness,
// no reach and no mark.
#include "analysis/analysis.h"

int edge_point_eval(int, int, int, int, int, int)
{
    return 0;
}
