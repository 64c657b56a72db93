// Stand-in for the evaluator of a junction of several dead ends, not built yet. It
// notes its call in the evaluation trace and values nothing: the record keeps the
// values it had when handed over. It goes when the evaluator is built.
#include "analysis/analysis.h"

void eval_dead_ends_junction(int e, int j, int, int, int, uint16_t, int, int)
{
    eval_trace_call("eval_dead_ends_junction", e, j);
}
