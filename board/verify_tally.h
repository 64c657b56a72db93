// For verify builds: how many kept answers were checked against fresh ones and how many
// differed, on stderr at exit as "<name> <checks> bad <bad>" (the name ends with what
// was counted).
#pragma once

#include <cstdio>

struct verify_tally {
    const char* name;
    long checks = 0;
    long bad = 0;
    ~verify_tally() { fprintf(stderr, "%s %ld bad %ld\n", name, checks, bad); }
};
