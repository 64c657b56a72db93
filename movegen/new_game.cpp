// The move generator's part of a new game.
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

void movegen_new_game()
{
    pattern_clear();
    reasons_new_game();
    // The pool was rebuilt: the expected lines' cells are free cells now.
    expected_sequence.fill(EOL);
    candidate_count = 0;
}
