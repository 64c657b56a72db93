// The move generator's entry: a stand-in until the move generator and the search are
// built.
#include "board/board.h"
#include "movegen/movegen.h"

// No move chooser exists yet: every request is answered as out of resources, with a
// pass as the move.
int16_t generate_move(int32_t, int32_t, int32_t, int32_t, int16_t* move, int16_t, uint32_t, int32_t,
                      int32_t, int32_t, int32_t, const int16_t*, int32_t, int32_t, int32_t)
{
    *move = PASS;
    return GENERATE_NO_MOVE;
}
