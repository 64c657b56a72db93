// The defence dispatch: the defender's moves at a search node.
#include "tactics/tactics.h"

void tac_gen_defence(int d, int, uint16_t, int, uint16_t, int, int, int, int, int)
{
    td_first[d] = td_last[d - 1];
    td_last[d] = td_first[d];
}
