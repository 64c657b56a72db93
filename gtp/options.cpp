// Command-line options: matched by their leading characters in a fixed order.
#include <arpa/inet.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gtp/gtp.h"

namespace {

const char* const help_lines[] = {
    "-h: help\n",
    "-r: randomize\n",
    "-lx: level x (0-19k, 5-5k, 6-UCT/MC\n",
    "-logsearch: log search progress\n",
    "-loggtp: log gtp commands\n",
    "-logengine: log engine output\n",
    "-c: send comments to gtp engine (nonstandard)\n",
    "-cgos: cgos rules - capture all stones before pass\n",
    "-japanese: Japanese rules\n",
    "-chinese: Chinese rules\n",
    "-listen port: listen on port for gtp commands\n",
    "-talk ip-address port: connect to server for gtp commands\n",
    "-threads n: use no more than n threads (up to one per CPU)\n",
    "-mpi [nnn]: use the MPI library on a multinode cluster.  nnn nodes share trees (0 or 1 - all nodes share)\n",
    "-playouts n: no more than n playouts total (less if time runs out)\n",
    "-pad_time n: leave n seconds on the clock at the end of the game\n",
    "-memory xxx: use xxx MBytes of total memory\n",
    "-exchange nnn: nodes exchange info every nnn playouts (default 1000)\n",
};

// True when arg begins with option (longer words match too).
bool starts_with(const char* arg, const char* option)
{
    // Only the length of option is compared, so "-threads8" matches "-threads", yet its value is
    // still taken from the next argument and not from the "8".
    return std::strncmp(arg, option, std::strlen(option)) == 0;
}

// Clamps to the int32_t range so that an oversized number becomes the nearest limit instead of
// wrapping to an unrelated value.
int32_t saturate(long long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The options' values: argv[i + 1] up to argv[i + count]. Reports and returns false
// when they run past the end of the command line.
bool have_values(int argc, char** argv, int i, int count)
{
    // With argc 3 and one value wanted, i = 1 passes (2 < 3) and i = 2 fails (3 < 3).
    if (i + count < argc)
        return true;
    std::printf("Missing value for option: %s\n", argv[i]);
    return false;
}

} // namespace

// Parsing stops at the first character that is not part of the number, so "12 play" gives 12, and
// text without a leading number gives 0. strtoll limits values beyond its own range, and saturate
// then narrows the result.
int32_t gtp_number(const char* text)
{
    return saturate(std::strtoll(text, nullptr, 10));
}

// gtp_read_options overwrites only what the command line names, so these defaults must be set
// before it runs; a later call would undo the options. Rank 0 of 1 node lets a process that never
// starts MPI read commands and send replies itself.
void gtp_options_clear()
{
    mpi_enabled = 1;
    mpi_share_nodes = 0;
    mpi_rank = 0;
    mpi_nodes = 1;
    memory_mb = DEFAULT_MEMORY_MB;
    exchange_playouts = 1000;
    pad_time_ms = 0;
    log_gtp = 0;
    log_engine = 0;
    send_comments = 0;
    max_playouts = 1000000000;
    max_threads = 64;
    gtp_rules = RULES_JAPANESE;
    randomize = 0;
    listen_mode = 0;
    talk_mode = 0;
    gtp_port = 0;
    talk_address = 0;
    gtp_level = MAX_LEVEL;
    gtp_cur_level = MAX_LEVEL;
}

// The order of the tests matters: the whole words beginning with "-l" or "-c" must be tried before
// the single-letter cases, or "-loggtp" would be read as a level and "-cgos" as "-c". When an
// option is repeated, the last one wins.
int gtp_read_options(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (arg[0] != '-')
            continue;
        if (arg[1] == 'h') {
            for (const char* line : help_lines)
                std::fputs(line, stdout);
            return OPTIONS_HELP;
        } else if (starts_with(arg, "-mpi")) {
            mpi_enabled = 1;
            // The node count is optional, so the next argument is consumed only if it does not
            // start with a dash; otherwise it is left to be read as an option.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                mpi_share_nodes = gtp_number(argv[++i]);
        } else if (starts_with(arg, "-memory")) {
            if (have_values(argc, argv, i, 1)) {
                memory_mb = gtp_number(argv[++i]);
                if (memory_mb < MIN_MEMORY_MB)
                    memory_mb = MIN_MEMORY_MB;
            }
        } else if (starts_with(arg, "-pad_time")) {
            // The product is formed in 64 bits and then clamped: 3000000 seconds would be
            // 3000000000 ms, which is stored as 2147483647.
            if (have_values(argc, argv, i, 1))
                pad_time_ms = saturate(static_cast<long long>(gtp_number(argv[++i])) * 1000);
        } else if (starts_with(arg, "-exchange")) {
            if (have_values(argc, argv, i, 1))
                exchange_playouts = gtp_number(argv[++i]);
        } else if (starts_with(arg, "-loggtp")) {
            log_gtp = 1;
        } else if (starts_with(arg, "-logsearch") || starts_with(arg, "-logengine")) {
            log_engine = 1;
        } else if (starts_with(arg, "-playouts")) {
            if (have_values(argc, argv, i, 1))
                max_playouts = gtp_number(argv[++i]);
        } else if (starts_with(arg, "-threads")) {
            if (have_values(argc, argv, i, 1))
                max_threads = gtp_number(argv[++i]);
        } else if (starts_with(arg, "-japanese")) {
            gtp_rules = RULES_JAPANESE;
        } else if (std::strcmp(arg, "-chinese") == 0) {
            // This needs the exact word; a longer one such as "-chinese2" falls through to the
            // "-c" case and turns comments on.
            gtp_rules = RULES_CHINESE;
        } else if (starts_with(arg, "-cgos")) {
            gtp_rules = RULES_CGOS;
        } else if (arg[1] == 'r') {
            randomize = 1;
        } else if (starts_with(arg, "-listen")) {
            if (have_values(argc, argv, i, 1)) {
                gtp_port = gtp_number(argv[++i]);
                listen_mode = 1;
            }
        } else if (starts_with(arg, "-talk")) {
            if (have_values(argc, argv, i, 2)) {
                in_addr address{};
                // The address is consumed before the port, matching the order in the help text.
                // inet_pton accepts dotted IPv4 text, not host names, and leaves the address in
                // network byte order, the form gtp_talk puts into the socket address unchanged.
                talk_address = inet_pton(AF_INET, argv[++i], &address) == 1 ? address.s_addr : INADDR_NONE;
                gtp_port = gtp_number(argv[++i]);
                talk_mode = 1;
            }
        } else if (arg[1] == 'l') {
            // The third character is the level; one below "0" (or none) gives level 0.
            int level = arg[2] - '0';
            // "-l9" gives 9 and is cut to MAX_LEVEL, "-l" alone gives 0 - 48 and becomes 0, and
            // "-l10" gives 1 because only one digit is read.
            gtp_level = level > MAX_LEVEL ? MAX_LEVEL : level < 0 ? 0 : level;
        } else if (arg[1] == 'c') {
            send_comments = 1;
        } else {
            // An unknown option is reported but does not stop the start; a value after it is
            // skipped by the dash test above.
            std::printf("Unrecognized option: %s\n", arg);
        }
    }
    return OPTIONS_RUN;
}
