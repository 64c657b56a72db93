// The GTP command loop: reading a line, cleaning and splitting it, running it on every
// cluster rank and framing the reply; the reply channel and the text routines.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gtp/gtp.h"

namespace {

bool on_socket()
{
    return listen_mode || talk_mode;
}

// Every line read ends in a zero inside gtp_line and the loop clears the last byte
// after each read, so a buffer whose last byte is set can only be this mark: rank 0
// broadcasts it at the end of input so that the other ranks end as well.
void mark_end_of_input()
{
    gtp_line.fill('\0');
    gtp_line.back() = '\n';
}

bool is_end_of_input()
{
    return gtp_line.back() != '\0';
}

// Rank 0's next line into gtp_line, or the end mark; every rank then holds the same
// line. Returns false at the end of input or when the broadcast fails.
bool next_line()
{
    if (mpi_rank == 0) {
        if (gtp_read_line(gtp_line.data()))
            gtp_line.back() = '\0';
        else
            mark_end_of_input();
    }
    if (mpi_enabled && mpi_broadcast_line(gtp_line.data(), GTP_LINE_SIZE) != 0) {
        log_message("MPI_Bcast failed\n");
        return false;
    }
    return !is_end_of_input();
}

// Cleans the line in place and splits it into gtp_id, gtp_command and gtp_args.
// Returns false for a line that gets no reply: a comment, or no command word.
bool split_line(char* line)
{
    text_remove_char(line, '\r');
    text_remove_char(line, '\n');
    if (line[0] == '#')
        return false;
    if (char* comment = std::strchr(line, '#'))
        *comment = '\0';
    text_tabs_to_spaces(line);

    gtp_id = 0;
    if (std::isdigit(static_cast<unsigned char>(line[0]))) {
        gtp_id = gtp_number(line);
        if (char* blank = std::strchr(line, ' '))
            std::memmove(line, blank + 1, std::strlen(blank + 1) + 1);
    }
    text_trim_left(line);

    gtp_command = line;
    if (char* blank = std::strchr(line, ' ')) {
        *blank = '\0';
        gtp_args = blank + 1;
        text_trim_left(gtp_args);
    } else {
        gtp_args = line + std::strlen(line);
    }
    return gtp_command[0] != '\0';
}

} // namespace

char* gtp_read_line(char* buffer)
{
    if (on_socket())
        return gtp_socket_read_line(buffer, GTP_LINE_SIZE);
    return std::fgets(buffer, GTP_LINE_SIZE, stdin);
}

void gtp_send(const char* text)
{
    if (mpi_rank == 0) {
        if (on_socket()) {
            if (gtp_socket_send(text, std::strlen(text)) != 0) {
                log_message("send error\n");
                gtp_socket_close();
                gtp_exit(1);
            }
        } else {
            std::fputs(text, stdout);
            std::fflush(stdout);
        }
    }
    if (log_gtp)
        log_append(text);
}

void gtp_exit(int code)
{
    if (mpi_enabled) {
        if (mpi_rank == 0) {
            mark_end_of_input();
            (void)mpi_broadcast_line(gtp_line.data(), GTP_LINE_SIZE);
        }
        mpi_finish();
    }
    std::exit(code);
}

void gtp_command_loop()
{
    while (next_line()) {
        if (log_gtp)
            log_append(gtp_line.data());
        if (!split_line(gtp_line.data()))
            continue;
        int ok = gtp_dispatch(gtp_id, gtp_command, gtp_args, mpi_rank, mpi_nodes);
        if (gtp_response == GTP_NONE) {
            if (!on_socket())
                std::fflush(stdout);
            continue;
        }
        std::string reply = ok ? "=" : "?";
        if (gtp_id != 0)
            reply += std::to_string(gtp_id);
        if (!gtp_response.empty()) {
            reply += ' ';
            reply += gtp_response;
        }
        reply += "\n\n";
        if (mpi_rank == 0)
            gtp_send(reply.c_str());
        else
            log_format("not sending: %s\n", reply.c_str());
        if (gtp_quit)
            break;
    }
}

void text_upper(char* text)
{
    for (; *text; text++)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

void text_remove_char(char* text, char c)
{
    char* out = text;
    for (; *text; text++)
        if (*text != c)
            *out++ = *text;
    *out = '\0';
}

void text_trim_left(char* text)
{
    size_t blanks = std::strspn(text, " ");
    if (blanks > 0)
        std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
}

void text_trim_right(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' '))
        text[--n] = '\0';
}

void text_tabs_to_spaces(char* text)
{
    for (; *text; text++)
        if (*text == '\t')
            *text = ' ';
}
