// For verify builds of a table worked out once per board size: every value taken from
// the table is compared with the one worked out afresh, the first mismatches printed
// and the counts reported on stderr at exit.
#pragma once

#include <cstdio>

struct table_verify_report {
    const char* name;
    long uses = 0;
    long bad = 0;

    // Counts one use of the table's value kept for point p and step d.
    void check(int kept, int afresh, int p, int d)
    {
        uses++;
        if (kept != afresh && bad++ < 10)
            fprintf(stderr, "VERIFY %s mismatch at %d by %d: %d/%d\n", name, p, d, kept, afresh);
    }
    ~table_verify_report() { fprintf(stderr, "VERIFY %s uses %ld bad %ld\n", name, uses, bad); }
};
