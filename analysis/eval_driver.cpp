// The evaluation driver: runs the evaluation passes in their fixed order.
#include "analysis/analysis.h"

void run_eval_passes(int)
{
}
