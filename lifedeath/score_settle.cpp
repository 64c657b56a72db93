// Readings at scoring time: the armies whose final status their class leaves in doubt
// are read with the kill and save search, and a reading that finds an army's fate
// decided whichever side moves first is recorded for the score.
//
// Two kinds of unthreatened army are read. One of class 12 or 13 (it lives or dies by
// one move, or fights a weak neighbour), which the score would count alive: read with
// its owner first, it is dead when even that fails. One of a weak class (16 to 18),
// which the score would count dead, beside threatened weak enemy stones that its eyes
// may rest on: read with the attacker first, it is alive when even that fails. Every
// other army keeps what its class says, a threatened one what its tactical status
// gives it.
//
// A valid reading in the cache is taken as it stands, so that the scores of one
// position, and the dead stones listed for it, agree however often they are asked.
#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"

namespace {

// The level whose depth limit the readings use.
constexpr int SETTLE_LEVEL = 5;
// The unsettled classes read for their owner: the army lives or dies by one move, or is
// in a fight with a weak neighbour.
constexpr int SETTLE_ONE_MOVE = 12;
constexpr int SETTLE_FIGHT = 13;
// Positions per reading: the shut-in shapes a finished game leaves in doubt are small,
// and each position costs a run of the evaluation, so a 19x19 score can afford a few
// readings of this size only.
constexpr int SETTLE_BUDGET = 30;

// Some neighbour army of a is threatened without being CAPTURED and is of a weak or
// dead class: enemy stones inside a's space that a may capture.
bool has_threatened_enemy(int a)
{
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        if (army_threatened(n) && !army_captured(n) && aliveness_class(army_aliveness(n, 0)) > UNSETTLED_MAX)
            return true;
    }
    return false;
}

// The reading that can settle the army of its first string s: LD_AIM_SAVE, LD_AIM_KILL,
// or -1 for none. A threatened army is left to its tactical status.
int settle_aim(int s)
{
    int a = string_army[s];
    if (army_threatened(a))
        return -1;
    int cls = aliveness_class(string_aliveness[s]);
    if (cls == SETTLE_ONE_MOVE || cls == SETTLE_FIGHT)
        return LD_AIM_SAVE;
    if (cls > UNSETTLED_MAX && cls < DEAD_MIN && has_threatened_enemy(a))
        return LD_AIM_KILL;
    return -1;
}

// The root kind, in the reader's view, of the cached reading of the army of s for aim,
// or of a new one when the cache holds no valid one; LD_UNKNOWN when no root is had.
int reading_kind(int s, int aim)
{
    int budget = SETTLE_BUDGET;
    int depth = ld_depth_by_level[SETTLE_LEVEL];
    int owner = string_color[s];
    uint16_t root = NONODE;
    if (aim == LD_AIM_SAVE) {
        if (!life_cache_lookup(static_cast<uint16_t>(s), LD_SAVE, owner, root) || root == NONODE)
            root = save_army_search(s, budget, depth);
    } else if (!life_cache_lookup(static_cast<uint16_t>(s), LD_KILL, 1 - owner, root) || root == NONODE) {
        root = kill_army_search(s, budget, depth);
    }
    return root == NONODE ? LD_UNKNOWN : ld_result_kind(root);
}

// Marks every string of the army of s, or s alone when it has no army.
void set_verdict(int s, uint8_t verdict)
{
    score_read[s] = verdict;
    int a = string_army[s];
    if (a == NOARMY)
        return;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
        score_read[list_value[k]] = verdict;
}

} // namespace

void ld_score_settle()
{
    cell_list save = EOL;
    cell_list kill = EOL;
    // The armies are listed before any reading, which may renumber them.
    for (int s = string_count - 1; s >= 0; s--) {
        if (!string_active[s] || string_army[s] == NOARMY || army_first_string(string_army[s]) != s)
            continue;
        int aim = settle_aim(s);
        if (aim >= 0 && !list_push_front(static_cast<uint16_t>(s), aim == LD_AIM_SAVE ? save : kill))
            break;
    }
    for (uint16_t k = save; k != EOL; k = list_next[k])
        if (reading_kind(list_value[k], LD_AIM_SAVE) == LD_FAILURE)
            set_verdict(list_value[k], SCORE_READ_DEAD);
    for (uint16_t k = kill; k != EOL; k = list_next[k])
        if (reading_kind(list_value[k], LD_AIM_KILL) == LD_FAILURE)
            set_verdict(list_value[k], SCORE_READ_ALIVE);
    list_free(save);
    list_free(kill);
}
