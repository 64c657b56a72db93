// The GTP command dispatcher: runs one command and leaves its answer in gtp_response.
#include <cstring>

#include "gtp/gtp.h"

void gtp_set_response(const char* text)
{
    gtp_response = text;
}

void gtp_clear_response()
{
    gtp_response.clear();
}

int gtp_dispatch([[maybe_unused]] int id, const char* command, [[maybe_unused]] char* args,
                 [[maybe_unused]] int rank, [[maybe_unused]] int nodes)
{
    gtp_clear_response();
    gtp_quit = 0;
    // "quit": no arguments; empty answer, and the loop ends after the reply.
    if (std::strcmp(command, "quit") == 0) {
        gtp_quit = 1;
        return 1;
    }
    gtp_set_response("unknown command");
    return 0;
}
