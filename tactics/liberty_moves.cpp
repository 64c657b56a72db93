// The defender's liberty moves: extensions, connections and liberty-gaining moves.
#include "tactics/tactics.h"

int tac_add_shared_lib_moves(uint16_t, int count)
{
    return count;
}

int tac_add_liberty_moves(uint16_t, int count, int, int, uint16_t, int)
{
    return count;
}
