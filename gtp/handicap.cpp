// Handicap placement, not built yet: the three handicap commands are still answered as
// unknown.
#include "gtp/commands.h"
#include "gtp/gtp.h"

int gtp_cmd_fixed_handicap(int, char*, int, int)
{
    gtp_set_response("unknown command");
    return 0;
}

int gtp_cmd_place_free_handicap(int, char*, int, int)
{
    gtp_set_response("unknown command");
    return 0;
}

int gtp_cmd_set_free_handicap(int, char*, int, int)
{
    gtp_set_response("unknown command");
    return 0;
}
