// Neutral stand-ins for the position analysis services the reader calls. Each goes
// when the analysis defines the real one.
#include "analysis/analysis.h"

// Leaves army_nbrs as it is: without the army pass no neighbours are known.
void army_find_nbrs(int)
{
}
