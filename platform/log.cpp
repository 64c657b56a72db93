// The engine log: log lines to the console as GTP comments and to the log file; the
// text request.
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void log_message(const char* text)
{
    std::string line = "#";
    line += text;
    while (line.size() > 1 && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    line += '\n';
    if (send_comments) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    if (log_engine)
        log_append(line.c_str());
}

void log_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    log_message(text.c_str());
}

void log_append(const char* text)
{
    if (log_path[0] == '\0')
        return;
    std::FILE* file = std::fopen(log_path.data(), "a");
    if (!file)
        return;
    std::fputs(text, file);
    std::fclose(file);
}

const char* engine_text(int page, int string)
{
    // Callers read characters at fixed indices: nothing of an earlier, longer request
    // may be left behind the terminating zero.
    text_buffer.fill('\0');
    std::snprintf(text_buffer.data(), text_buffer.size(), "Go engine asked for page %d, string %d\n", page, string);
    return text_buffer.data();
}
