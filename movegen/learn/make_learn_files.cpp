// Writes an empty "gamedb.dat" and "learn.dat" into a folder, the working directory by
// default, so that the engine starts with learning on; a file already there is kept.
#include <cstdio>

#include "movegen/learn.h"

int main(int argc, char** argv)
{
    const char* dir = argc > 1 ? argv[1] : "./";
    if (learn_create_missing_files(dir) != 0) {
        std::fprintf(stderr, "cannot write the learning files in %s\n", dir);
        return 1;
    }
    return 0;
}
