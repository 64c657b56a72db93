// The front end's MPI calls: cluster start-up, the command-line broadcast, the gather
// and broadcast of a generated move, the end.
//
// The search's worker thread 0 exchanges tree statistics while the main thread waits
// for the workers, so MPI is called from more than one thread but never from two at
// once: the serialized thread level is what the cluster needs.
//
// The collectives here are the non-blocking ones, polled with a growing sleep: a rank
// waiting for the next command line or for rank 0's move would otherwise keep a core
// busy inside the MPI library for as long as the controller takes.
#include <mpi.h>

#include <cstdio>

#include "gtp/gtp.h"

int mpi_start(int* argc, char*** argv)
{
    int provided = MPI_THREAD_SINGLE;
    if (MPI_Init_thread(argc, argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) {
        log_message("MPI_Init failed\n");
        return 1;
    }
    MPI_Comm_size(MPI_COMM_WORLD, &mpi_nodes);
    MPI_Comm_rank(MPI_COMM_WORLD, &mpi_rank);
    // The search's own copy, for what only rank 0 writes.
    my_rank = mpi_rank;
    if (mpi_nodes > MAX_CLUSTER_NODES) {
        log_format("Too many node.  Maximum is %d.\n", MAX_CLUSTER_NODES);
        MPI_Finalize();
        return 1;
    }
    // A process started without the launcher is a cluster of one.
    if (mpi_nodes < MIN_CLUSTER_NODES) {
        const char* text = "-mpi requires a cluster using mpiexec";
        log_message(text);
        std::fputs(text, stdout);
        std::fflush(stdout);
        MPI_Finalize();
        return 1;
    }
    if (provided < MPI_THREAD_SERIALIZED) {
        log_format("MPI thread level %d is too low for the search\n", provided);
        MPI_Finalize();
        return 1;
    }
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    return 0;
}

int mpi_broadcast_line(char* line, int size)
{
    MPI_Request request = MPI_REQUEST_NULL;
    if (MPI_Ibcast(line, size, MPI_CHAR, 0, MPI_COMM_WORLD, &request) != MPI_SUCCESS)
        return 1;
    return mpi_wait_polled(request);
}

void mpi_finish()
{
    mpi_release_sends();
    MPI_Finalize();
}

int mpi_gather_move(int16_t move, int16_t* moves)
{
    MPI_Request request = MPI_REQUEST_NULL;
    if (MPI_Igather(&move, 1, MPI_SHORT, moves, 1, MPI_SHORT, 0, MPI_COMM_WORLD, &request) != MPI_SUCCESS)
        return 1;
    return mpi_wait_polled(request);
}

int mpi_broadcast_move(int16_t& move)
{
    MPI_Request request = MPI_REQUEST_NULL;
    if (MPI_Ibcast(&move, 1, MPI_SHORT, 0, MPI_COMM_WORLD, &request) != MPI_SUCCESS)
        return 1;
    return mpi_wait_polled(request);
}
