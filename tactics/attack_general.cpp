// The attacker's general candidate generator.
#include "tactics/tactics.h"

void tac_gen_attack_general(int, int, uint16_t, int, uint16_t, uint16_t, int, int)
{
}
