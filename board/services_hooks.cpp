// Neutral stand-ins for the services of board/services.h whose subsystems are not built
// yet. Each goes when its subsystem defines the real one.
#include "analysis/analysis.h"
#include "board/services.h"

// Only the eye colours declared so far.
void eye_clear_records()
{
    eye_color.fill(0);
}

// Only the territory figures declared so far.
void influence_clear()
{
    territory_total = 0;
    point_territory.fill(0);
}

void edge_clear()
{
}

// Only the strings of the records declared so far.
void conn_clear_records()
{
    conn_string1.fill(NOSTRING);
    conn_string2.fill(NOSTRING);
}

void conn_stone_added(int)
{
}

void conn_string_links(int, int)
{
}

void conn_point_filled(int)
{
}

void conn_rebuild(int, int)
{
}

void conn_remove_link_d(int, int)
{
}

void conn_stone_removed(int, int)
{
}

void conn_restore_after_removal(int, int)
{
}

void conn_drop_stale_links(int, int)
{
}

void conn_add_link_d(int, int, int)
{
}

void conn_rescan_point(int, int, int)
{
}

// No reader yet: no candidates.
cell_list live_moves(int)
{
    return EOL;
}

cell_list kill_moves_above(int, int)
{
    return EOL;
}
