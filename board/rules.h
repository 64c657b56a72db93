// Rules kinds, handed to play, undo, move generation, scoring and the search.
#pragma once

// Rules kinds: territory counting with prisoners, area counting, and area counting
// with every dead stone captured before passing (kinds 1 and 3 have no option).
inline constexpr int RULES_JAPANESE = 0;
inline constexpr int RULES_CHINESE = 2;
inline constexpr int RULES_CGOS = 4;
