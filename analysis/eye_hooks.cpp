// Stand-ins for the eye shape evaluators not built yet. Each notes its call in the
// evaluation trace and values nothing: the record keeps type EYE_NEW and claims no
// point, so the eye pass gives it back. Each goes when its evaluator is built.
#include "analysis/analysis.h"

void eval_single_point_eye(int p, int c, int, uint16_t, int, int)
{
    eval_trace_call("eval_single_point_eye", p, c);
}

void eval_between_armies_eye(int p, int s, int, int, uint16_t, int)
{
    eval_trace_call("eval_between_armies_eye", p, s);
}

void eval_capture_eye(int p, int s, int, int, uint16_t, int)
{
    eval_trace_call("eval_capture_eye", p, s);
}
