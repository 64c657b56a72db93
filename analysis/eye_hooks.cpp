// Stand-ins for the eye shape evaluators not built yet. Each notes its call in the
// evaluation trace and values nothing: the record keeps type EYE_NEW and claims no
// point, so the eye pass gives it back. eval_eye_space also gives back the region it
// was handed (after noting its points), since its caller sets the type. Each goes when
// its evaluator is built.
#include "analysis/analysis.h"

void eval_single_point_eye(int p, int c, int, uint16_t, int, int)
{
    eval_trace_call("eval_single_point_eye", p, c);
}

void eval_two_point_eye(int p, int q, int, int, uint16_t, int, int)
{
    eval_trace_call("eval_two_point_eye", p, q);
}

void eval_between_armies_eye(int p, int s, int, int, uint16_t, int)
{
    eval_trace_call("eval_between_armies_eye", p, s);
}

void eval_capture_eye(int p, int s, int, int, uint16_t, int)
{
    eval_trace_call("eval_capture_eye", p, s);
}

void eval_dead_end_eye(int D, int J, int, int, int, uint16_t, int, int)
{
    eval_trace_call("eval_dead_end_eye", D, J);
}

void eval_eye_space(int e, int c, uint16_t, int, int)
{
    eval_trace_call("eval_eye_space", e, c);
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k])
        eval_trace_call("eval_eye_space point", list_value[k]);
    list_free(eye_points[e]);
}
