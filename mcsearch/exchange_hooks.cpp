// Sharing between threads and the cluster exchange, until they are built: every
// worker keeps its own tree, and each rank of a cluster keeps its own move.
#include "mcsearch/mcsearch.h"

void share_step(int)
{
}

void share_merge(int)
{
}

int mpi_gather_move(int move, const uct_node*)
{
    return move;
}
