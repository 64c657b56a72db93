// The move generator's part of a new game.
#include "movegen/movegen.h"
#include "movegen/lookahead.h"
#include "movegen/reasons.h"

void movegen_new_game()
{
    pattern_clear();
    reasons_new_game();
    lookahead_new_game();
}
