// The positions of pattern_effect: a reader of its text file, one position per line as
// "size komi | moves | accepted moves" (see pattern_effect_positions.txt). Only the text
// is read here; the caller replays the moves and so finds the illegal ones.
#pragma once

#include <cmath>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"

struct effect_position {
    int line = 0;              // line number in the file
    int size = 0;              // 9..19
    int komi50 = 0;            // komi in fiftieths, cut toward zero
    std::vector<int> moves;    // board points or PASS, Black first, colours alternating
    std::vector<int> accepted; // board points the side to move may choose
};

inline constexpr int EFFECT_MIN_SIZE = 9;
inline constexpr int EFFECT_MAX_SIZE = 19;
// Komi beyond this many points is taken as a typing error.
inline constexpr double EFFECT_MAX_KOMI = 100.0;

// The point of vertex text ("D4", "pass"; either case) on a board of the size: column
// letter A.. skipping I, row counted from the bottom. -1 when it is none.
inline int effect_vertex(const std::string& text, int size)
{
    std::string v;
    for (char c : text)
        v += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (v == "PASS")
        return PASS;
    if (v.size() < 2 || v.size() > 3 || v[0] < 'A' || v[0] > 'T' || v[0] == 'I')
        return -1;
    int x = v[0] - 'A' - (v[0] > 'I' ? 1 : 0);
    int row = 0;
    for (size_t i = 1; i < v.size(); i++) {
        if (v[i] < '0' || v[i] > '9')
            return -1;
        row = row * 10 + (v[i] - '0');
    }
    if (x >= size || row < 1 || row > size)
        return -1;
    return (size - row) * size + x;
}

// Reads one line into pos. Returns "" for a position, "-" for a blank or comment line
// (pos untouched), else what is wrong with the line.
inline std::string effect_parse_line(const std::string& text, effect_position& pos)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#')
        return "-";
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(text.substr(start, bar - start));
    fields.push_back(text.substr(start));
    if (fields.size() != 3)
        return "expected \"size komi | moves | accepted moves\"";

    std::istringstream head(fields[0]);
    std::string size_word, komi_word, extra;
    head >> size_word >> komi_word;
    if (komi_word.empty() || (head >> extra))
        return "expected the board size and the komi before the first '|'";
    char* end = nullptr;
    long size = std::strtol(size_word.c_str(), &end, 10);
    if (*end != '\0' || size < EFFECT_MIN_SIZE || size > EFFECT_MAX_SIZE)
        return "board size '" + size_word + "' is not 9..19";
    double komi = std::strtod(komi_word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(komi) || std::fabs(komi) > EFFECT_MAX_KOMI)
        return "komi '" + komi_word + "' is not a number of at most 100 points";

    effect_position out;
    out.size = static_cast<int>(size);
    out.komi50 = static_cast<int>(std::trunc(komi * 50));
    std::istringstream moves(fields[1]);
    for (std::string word; moves >> word;) {
        int p = effect_vertex(word, out.size);
        if (p < 0)
            return "move '" + word + "' is not a vertex of the board";
        out.moves.push_back(p);
    }
    std::istringstream accepted(fields[2]);
    for (std::string word; accepted >> word;) {
        int p = effect_vertex(word, out.size);
        if (p < 0 || p == PASS)
            return "accepted move '" + word + "' is not a point of the board";
        out.accepted.push_back(p);
    }
    if (out.accepted.empty())
        return "no accepted move";
    out.line = pos.line;
    pos = out;
    return "";
}

// Reads every position of the stream into list. Returns "" or the first fault as
// "line N: what".
inline std::string effect_read_positions(std::istream& in, std::vector<effect_position>& list)
{
    list.clear();
    std::string text;
    for (int line = 1; std::getline(in, text); line++) {
        effect_position pos;
        pos.line = line;
        std::string fault = effect_parse_line(text, pos);
        if (fault == "-")
            continue;
        if (!fault.empty())
            return "line " + std::to_string(line) + ": " + fault;
        list.push_back(pos);
    }
    return "";
}
