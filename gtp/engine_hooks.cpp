// Start-up and shut-down services of the engine that are not built yet: each does
// nothing and reports success.
#include "gtp/gtp.h"

int init_engine([[maybe_unused]] const char* dir, [[maybe_unused]] int memory_mb,
                [[maybe_unused]] int exchange)
{
    return 0;
}
