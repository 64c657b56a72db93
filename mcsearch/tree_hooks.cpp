// Widening steps of the tree that new-node candidates call; filled in with the tree.
#include "mcsearch/mcsearch.h"

int node_best_untried(const uct_node& node)
{
    (void)node;
    return UCT_MAX_CANDIDATES;
}

int node_expand_child(uct_node& node, int i, int children)
{
    (void)node;
    (void)i;
    (void)children;
    return 0;
}
