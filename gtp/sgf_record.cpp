// The game record: the front end's own list of the moves that stood, and the SGF file
// "clear_board" writes from it.
#include <cerrno>
#include <cstdio>
#include <string>

#include "gtp/gtp.h"
#include "platform/platform.h"

namespace {

// Names tried for one record: the calendar time, then the same with a suffix.
constexpr int SGF_NAME_TRIES = 100;

// The colour letter of an SGF node, by colour.
constexpr const char* color_letters = "BWx";

std::string sgf_name(int64_t seconds, int attempt)
{
    char name[64];
    if (attempt == 1)
        std::snprintf(name, sizeof name, "games/gtpgame%lld.sgf", static_cast<long long>(seconds));
    else
        std::snprintf(name, sizeof name, "games/gtpgame%lld-%d.sgf", static_cast<long long>(seconds), attempt);
    return name;
}

// Creates a new record file; null after logging when none can be created.
std::FILE* open_new_record()
{
    int64_t seconds = calendar_seconds();
    std::string name;
    for (int attempt = 1; attempt <= SGF_NAME_TRIES; attempt++) {
        name = sgf_name(seconds, attempt);
        // "x": created here or not at all, so an earlier record is never replaced.
        if (std::FILE* file = std::fopen(name.c_str(), "wx"))
            return file;
        if (errno != EEXIST)
            break;
    }
    log_message("Can't open file:");
    log_message(name.c_str());
    return nullptr;
}

} // namespace

void gtp_record_move(int point, int color)
{
    if (gtp_record_closed || gtp_record_count >= MAX_MOVES)
        return;
    gtp_record_points[gtp_record_count] = static_cast<int16_t>(point);
    gtp_record_colors[gtp_record_count] = static_cast<int8_t>(color);
    gtp_record_count++;
}

void gtp_record_undo()
{
    if (!gtp_record_closed && gtp_record_count > 0)
        gtp_record_count--;
}

void gtp_record_close()
{
    if (gtp_record_closed || gtp_record_count == 0)
        return;
    gtp_record_closed = 1;
    gtp_record_size = gtp_board_size;
    gtp_record_komi50 = gtp_komi50;
    gtp_record_engine_white = engine_is_white;
}

void gtp_record_clear()
{
    gtp_record_count = 0;
    gtp_record_closed = 0;
}

void write_game_sgf()
{
    std::FILE* file = open_new_record();
    if (!file)
        return;
    bool closed = gtp_record_closed;
    int size = closed ? gtp_record_size : gtp_board_size;
    int komi50 = closed ? gtp_record_komi50 : gtp_komi50;
    int engine_white = closed ? gtp_record_engine_white : engine_is_white;
    std::fprintf(file, "(;GM[1]FF[4]VW[]AP[Veldmoor:11.0]SZ[%d]HA[0]ST[1]KM[%3.1f]\n", size, komi50 / 50.0);
    std::fprintf(file, "%s[Veldmoor 11 on CGOS]\n", engine_white ? "PW" : "PB");
    for (int m = 0; m < gtp_record_count; m++) {
        int point = gtp_record_points[m];
        char x = 't';
        char y = 't';
        if (point != PASS) {
            x = static_cast<char>('a' + point % size);
            y = static_cast<char>('a' + point / size);
        }
        std::fprintf(file, ";%c[%c%c]\n", color_letters[gtp_record_colors[m]], x, y);
    }
    std::fprintf(file, ")\n");
    std::fclose(file);
}
