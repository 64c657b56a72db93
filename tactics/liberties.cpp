// The liberty judges out of line: the effective liberty count (tactics/eff_liberties.h)
// and the poor-point test (tactics/poor_point.h), for callers outside the reader.
#include "tactics/tactics.h"
#include "tactics/noted_board.h"
#include "tactics/eff_liberties.h"
#include "tactics/poor_point.h"

int eff_liberties(uint16_t s, int limit, uint16_t id, int& second)
{
    return tac_eff_liberties(s, limit, id, second);
}

int bad_liberty_test(int p, int c, int ko_owner)
{
    return tac_poor_point(p, c, ko_owner);
}
