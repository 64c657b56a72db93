// The front end's MPI calls: cluster start-up, the command-line broadcast, the gather
// and broadcast of a generated move, the end.
//
// The search's worker thread 0 exchanges tree statistics while the main thread waits
// for the workers, so MPI is called from more than one thread but never from two at
// once: the serialized thread level is what the cluster needs.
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
    return MPI_Bcast(line, size, MPI_CHAR, 0, MPI_COMM_WORLD) == MPI_SUCCESS ? 0 : 1;
}

void mpi_finish()
{
    // The search's send buffer goes back first; a detach waits for buffered sends.
    mpi_detach_buffer();
    MPI_Finalize();
}

int mpi_gather_move(int16_t move, int16_t* moves)
{
    return MPI_Gather(&move, 1, MPI_SHORT, moves, 1, MPI_SHORT, 0, MPI_COMM_WORLD) == MPI_SUCCESS ? 0 : 1;
}

int mpi_broadcast_move(int16_t& move)
{
    return MPI_Bcast(&move, 1, MPI_SHORT, 0, MPI_COMM_WORLD) == MPI_SUCCESS ? 0 : 1;
}
