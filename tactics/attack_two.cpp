// The attacker's shape-based candidates against a string with two liberties.
#include "tactics/tactics.h"

int tac_gen_attack_two(int, int, uint16_t, int, uint16_t, uint16_t, int)
{
    return 0;
}
