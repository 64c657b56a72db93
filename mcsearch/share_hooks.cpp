// Sharing between threads, until it is built: every worker keeps its own tree.
#include "mcsearch/mcsearch.h"

void share_step(int)
{
}

void share_merge(int)
{
}
