// Stand-ins for the reason generators not yet built: each adds no reason and answers 0
// or EOL, so that the pipeline runs its steps in order around them.
#include "movegen/movegen.h"

void scan_side(int, int, int, int) {}
