// Neutral stand-ins for the services of board/services.h whose subsystems are not built
// yet. Each goes when its subsystem defines the real one.
#include "board/services.h"

std::array<ld_node, LD_NODE_COUNT> ld_nodes{};
uint16_t ld_node_free = 0;
std::array<life_cache_entry, LIFE_CACHE_ENTRIES> life_cache{};
bool ld_pool_built = false;

void ld_free_nodes(uint16_t)
{
}

void joseki_new_game()
{
}

int tac_read(int, int, int, int, int, int, int, int& out, int)
{
    out = NOSQUARE;
    return 0;
}

void uct_new_game(int, int, int)
{
}

void dist_clear()
{
}

void eye_clear_records()
{
}

void army_clear_values()
{
}

void influence_clear()
{
}

void edge_clear()
{
}

void conn_clear_records()
{
}
