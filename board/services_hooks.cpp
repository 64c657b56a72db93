// Neutral stand-ins for the services of board/services.h whose subsystems are not built
// yet. Each goes when its subsystem defines the real one.
#include "analysis/analysis.h"
#include "board/services.h"

// No reader yet: no candidates.
cell_list live_moves(int)
{
    return EOL;
}

cell_list kill_moves_above(int, int)
{
    return EOL;
}
