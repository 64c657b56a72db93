// The game record, not built yet: nothing is kept and nothing is written.
#include "gtp/gtp.h"

void gtp_record_move(int, int)
{
}

void gtp_record_undo()
{
}

void gtp_record_close()
{
}

void gtp_record_clear()
{
}

void write_game_sgf()
{
}
