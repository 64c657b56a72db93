// Knowledge priors: the knowledge engine's verdict on a tree node's position, kept in a
// record shared by every worker and turned into pruning, RAVE priors or a proven pass.
// Everything here runs under velm_lock.
#pragma once

#include <cstdint>

#include "mcsearch/mcsearch.h"

// Whether the knowledge call runs at all; a benchmark or test turns it off to measure
// or search without priors. The program never changes it.
inline constinit bool velm_priors_enabled = true;

// Whether a position none of whose candidates has a positive value is taken for one
// with nothing left to play (a single proven pass). Off: on small boards the reason
// generators add nothing in open positions (a lone stone on 9x9 gives no reason at
// all), and the proven pass, though lost, is then the root's only child, so the search
// would pass at its first move. Such positions get the priors like any other. A test
// sets it to check the proven pass.
inline constinit bool velm_no_urgent_move_passes = false;

// Virtual RAVE visits the priors add to each candidate.
inline constexpr int VELM_PRIOR_VISITS = 2000;

// 1 when the engine point holds a reason that marks the position unsettled: code 0,
// code 113, or code 94 with a value above 249.
int board_has_unsettled(int point);
// Prunes candidate i of the node (its prior found worthless in an unsettled position):
// an untried candidate leaves the list, the last one taking its place (result 1); an
// expanded child is weakened on 9x9 (wins and rates halved) and elsewhere proven lost
// with value 0 (result 0).
int node_prune_candidate(uct_node& node, int i);
// node_prune_candidate for every candidate other than the pass whose prior in the
// node's record is below 1; nothing when the node has no record or it is settled.
void node_prune_unsettled(uct_node& node);
// Pulls the RAVE counts of the node's candidates towards the record's priors with
// VELM_PRIOR_VISITS virtual visits each; b is the board positioned at the node.
void node_apply_velm_priors(const mc_board& b, uct_node& node);
// A candidate's prior from its move value, held in 16 bits: a sum beyond them keeps
// its sign and stays the largest (or smallest) prior.
int16_t velm_prior_value(int32_t value);
// The proven value of a pass child from the record's score in fiftieths and the base
// (0.1 or 0.9), held in [0.001, 1] so that a lost pass never reads as pruned.
double velm_pass_value(int score, double base);
