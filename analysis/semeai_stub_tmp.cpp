// Temporary stand-ins for the capturing-race class and value until the race code is
// merged: no race between the two armies, and a race worth nothing.
#include "analysis/analysis.h"

int semeai_classify(int, int)
{
    return 6;
}

int semeai_value(int, int, int, int)
{
    return 0;
}
