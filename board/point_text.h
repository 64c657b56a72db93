// Point texts: a point of the engine board as the vertex text of the replies and logs.
#pragma once

// Room for the longest text, "a19 " and its terminating zero.
inline constexpr int POINT_TEXT_SIZE = 5;

// Writes the vertex text of p into out (POINT_TEXT_SIZE characters) and returns out: a
// lower-case column letter skipping "i", the row counted from the bottom and a blank;
// "NO  " for NOSQUARE and "BAD " for any other point off the board, PASS included.
char* point_text(int p, char* out);
