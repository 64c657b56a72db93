// The GTP command dispatcher: the command table, and the commands that answer about
// the program itself ("protocol_version", "name", "version", "known_command",
// "list_commands", "quit").
#include <cstdio>
#include <cstring>

#include "gtp/commands.h"
#include "gtp/gtp.h"

namespace {

using gtp_handler = int (*)(int id, char* args, int rank, int nodes);

// "protocol_version": answers "2".
int cmd_protocol_version(int, char*, int, int)
{
    gtp_set_response("2");
    return 1;
}

// "name": answers the program's name.
int cmd_name(int, char*, int, int)
{
    gtp_set_response("Veldmoor");
    return 1;
}

// "version": the version number and the kyu strength of the playing level.
int cmd_version(int, char*, int, int)
{
    int level = gtp_level < 0 ? 0 : gtp_level > MAX_LEVEL ? MAX_LEVEL : gtp_level;
    char text[128];
    std::snprintf(text, sizeof text,
                  "12, playing at level %d kyu.  Uses Veldmoor' knowledge combined with Monte Carlo evaluation.",
                  level_kyu[level]);
    gtp_set_response(text);
    return 1;
}

// "known_command name": "true" when name is a command exactly as spelled, else "false".
int cmd_known_command(int, char* args, int, int)
{
    size_t length = std::strlen(args);
    bool known = false;
    for (const char* name : gtp_commands)
        known = known || (std::strncmp(args, name, length) == 0 && std::strcmp(name + length, "\n") == 0);
    gtp_set_response(known ? "true" : "false");
    return 1;
}

// "list_commands": writes the reply itself, one command per line.
int cmd_list_commands(int id, char*, int, int)
{
    gtp_send_reply_start(id);
    for (const char* name : gtp_commands)
        gtp_send(name);
    gtp_send("\n");
    gtp_set_response(GTP_NONE);
    return 1;
}

// "quit": empty answer; the loop ends after the reply.
int cmd_quit(int, char*, int, int)
{
    gtp_quit = 1;
    return 1;
}

// The handlers in the order of gtp_commands.
constexpr std::array<gtp_handler, GTP_COMMAND_COUNT> gtp_handlers = {
    cmd_protocol_version, cmd_name, cmd_version, cmd_known_command, cmd_list_commands, cmd_quit,
    gtp_cmd_boardsize, gtp_cmd_clear_board, gtp_cmd_komi, gtp_cmd_play, gtp_cmd_genmove,
    gtp_cmd_undo, gtp_cmd_time_settings, gtp_cmd_time_left, gtp_cmd_final_score,
    gtp_cmd_final_status_list, gtp_cmd_fixed_handicap, gtp_cmd_place_free_handicap,
    gtp_cmd_set_free_handicap, gtp_cmd_genmove_cleanup, gtp_cmd_kgs_time_settings,
    gtp_cmd_showboard};
static_assert(gtp_handlers.size() == gtp_commands.size());

} // namespace

void gtp_set_response(const char* text)
{
    gtp_response.assign(text, std::strlen(text));
}

void gtp_clear_response()
{
    gtp_response.clear();
}

void gtp_send_reply_start(int id)
{
    char start[16];
    if (id != 0)
        std::snprintf(start, sizeof start, "=%d ", id);
    else
        std::snprintf(start, sizeof start, "= ");
    gtp_send(start);
}

int gtp_dispatch(int id, const char* command, char* args, int rank, int nodes)
{
    gtp_clear_response();
    gtp_quit = 0;
    for (size_t i = 0; i < gtp_commands.size(); i++) {
        const char* name = gtp_commands[i];
        size_t length = std::strlen(name) - 1;
        if (std::strncmp(command, name, length) == 0 && command[length] == '\0')
            return gtp_handlers[i](id, args, rank, nodes);
    }
    gtp_set_response("unknown command");
    return 0;
}
