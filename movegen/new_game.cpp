// The move generator's part of a new game.
#include "movegen/movegen.h"

void movegen_new_game()
{
    pattern_clear();
}
