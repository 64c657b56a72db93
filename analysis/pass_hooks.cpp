// Stand-ins for the evaluation passes not built yet: each leaves its records as they
// are, and the passes that drain a queue give it back, so that the queue does not grow
// from move to move. Each goes when its pass is built.
#include "analysis/analysis.h"

void pass_armies()
{
}
