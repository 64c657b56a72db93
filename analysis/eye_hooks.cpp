// Stand-ins for the eye shape evaluators not built yet. Each notes its call in the
// evaluation trace and values nothing: the record keeps type EYE_NEW and claims no
// point, so the eye pass gives it back. eval_eye_space also gives back the region it
// was handed (after noting its points), since its caller sets the type. Each goes when
// its evaluator is built.
#include "analysis/analysis.h"

void eval_two_point_eye(int p, int q, int, int, uint16_t, int, int)
{
    eval_trace_call("eval_two_point_eye", p, q);
}

void eval_dead_end_eye(int D, int J, int, int, int, uint16_t, int, int)
{
    eval_trace_call("eval_dead_end_eye", D, J);
}

void eval_line_eye(int S0, int J, int, int, int, uint16_t, int, int)
{
    eval_trace_call("eval_line_eye", S0, J);
}

void eval_corridor_eye(int p, int c, int, uint16_t, int, int)
{
    eval_trace_call("eval_corridor_eye", p, c);
}

void eval_eye_space(int e, int c, uint16_t, int, int)
{
    eval_trace_call("eval_eye_space", e, c);
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k])
        eval_trace_call("eval_eye_space point", list_value[k]);
    list_free(eye_points[e]);
}
