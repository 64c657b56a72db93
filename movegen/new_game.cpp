// The move generator's part of a new game.
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

void movegen_new_game()
{
    pattern_clear();
    reasons_new_game();
    lookahead_new_game();
    candidate_count = 0;
}
