// Program entry: reads GTP lines from standard input until "quit" or the end of input.
#include <cstdio>
#include <cstring>

int main()
{
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        char word[64] = "";
        if (std::sscanf(line, "%63s", word) != 1)
            continue;
        if (std::strcmp(word, "quit") == 0) {
            std::fputs("=\n\n", stdout);
            break;
        }
        std::fputs("? unknown command\n\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}
