// Position analysis: the incremental evaluation passes and the position score.
#pragma once

// Brings the analysis up to date by the ten evaluation passes; returns at once when
// nothing changed and force is 0, else runs them in mode force (2 re-examines all).
void run_eval_passes(int force);
