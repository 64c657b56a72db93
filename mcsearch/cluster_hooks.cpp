// The cluster exchange, until it is built: each rank of a cluster keeps its own move.
#include "mcsearch/mcsearch.h"

int mpi_gather_move(int move, const uct_node*)
{
    return move;
}
