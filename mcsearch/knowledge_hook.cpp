// The knowledge call of the tree, until the knowledge engine is joined to the search.
#include "mcsearch/mcsearch.h"

int node_call_velm(mc_board&, uct_node&, int, int, int)
{
    return -1;
}
