// Stand-in for what the edge pass reads of the eye records before they keep their
// types: no record has a type yet. It goes when the eye records are built.
#include "analysis/analysis.h"

int edge_eye_type(int)
{
    return 0;
}
