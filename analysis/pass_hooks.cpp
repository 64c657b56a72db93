// Stand-ins for the evaluation passes not built yet: each leaves its records as they
// are. Each goes when its pass is built.
#include "analysis/analysis.h"

void update_distance_map()
{
}

void update_connections(int)
{
}

void update_edges()
{
}

void update_eyes()
{
}

void pass_armies()
{
}

void update_point_owners()
{
}

void update_influence(cell_list)
{
}

void merge_armies(int, int)
{
}

void split_army(int)
{
}
