// Program entry: options, cluster start-up, the log file, the TCP connection, the
// engine and its first game, then the GTP command loop and the shut-down.
#include <cstdio>

#include "board/state.h"
#include "gtp/gtp.h"
#include "movegen/learn.h"
#include "engine/engine.h"

namespace {

void log_start_lines()
{
    log_format("Start new game, level %d, rank %d, nodes %d\n", gtp_level, mpi_rank, mpi_nodes);
    log_message("MPI Enabled");
    if (gtp_rules == RULES_JAPANESE)
        log_message("Japanese rules\n");
    else if (gtp_rules == RULES_CHINESE)
        log_message("Chinese rules\n");
    else if (gtp_rules == RULES_CGOS)
        log_message("CGOS rules\n");
    if (randomize)
        log_message("randomize\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Options come first because gtp_level and mpi_enabled decide whether MPI starts at all; help
    // returns before there is any cluster to shut down.
    if (gtp_read_options(argc, argv) == OPTIONS_HELP)
        return 0;
    // The cluster serves the level-6 search only.
    if (gtp_level != MAX_LEVEL)
        mpi_enabled = 0;
    if (mpi_enabled && mpi_start(&argc, &argv) != 0)
        return 1;

    // The file name carries the rank, so this has to follow mpi_start; each rank then removes and
    // writes a log of its own.
    std::snprintf(log_path.data(), log_path.size(), "gtpvelm-log%d.txt", mpi_rank);
    std::remove(log_path.data());
    log_start_lines();

    // Only rank 0 holds the connection, since the other ranks get their lines by broadcast. A
    // failure leaves through gtp_exit, not a plain return, because that broadcasts the end mark
    // that stops the ranks waiting in next_line. Listening wins when both modes are set.
    if (mpi_rank == 0 && (listen_mode || talk_mode)) {
        int failed = listen_mode ? gtp_listen(gtp_port) : gtp_talk(talk_address, gtp_port);
        if (failed)
            gtp_exit(1);
    }
    // Without a socket, GTP runs over stdin and stdout. The flush pushes out anything option
    // reading printed before buffering is turned off.
    if (!listen_mode && !talk_mode) {
        std::fflush(stdout);
        std::setvbuf(stdin, nullptr, _IONBF, 0);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }

    log_message("About to init engine\n");
    if (init_engine("./", memory_mb, exchange_playouts) != 0) {
        log_message("Engine failed to init\n");
        std::fputs("Engine failed to init\n", stdout);
        if (mpi_enabled)
            mpi_finish();
        return 1;
    }
    log_message("Go engine initialized\n");
    new_game(gtp_board_size, gtp_komi50, max_threads, max_playouts);
    log_message("game initialized\n");
    gtp_cur_level = gtp_level;

    gtp_command_loop();

    if (mpi_rank == 0 && (listen_mode || talk_mode))
        gtp_socket_close();
    uct_shutdown();
    learn_free();
    if (mpi_enabled)
        mpi_finish();
    return 0;
}
