// The engine log: log_message, the one routine every subsystem reports through, and
// the per-process log file it shares with the GTP traffic log; and the text request
// that stands in for the catalogue of explanation texts.
#pragma once

#include <array>
#include <cstdint>

// "gtpvelm-log%d.txt" with the cluster rank, in the working directory. Start-up names
// and removes it once the rank is known; until then it is empty and no file is written.
inline constexpr int LOG_PATH_SIZE = 256;
inline constinit std::array<char, LOG_PATH_SIZE> log_path{};

// Both switches are set once by the command-line options, before any thread starts.
inline constinit uint8_t send_comments = 0; // "-c": each log line also goes to standard output as "#line"
inline constinit int32_t log_engine = 0;    // "-logengine", "-logsearch": each log line goes to the log file

// Logs text as one line: trailing CR, LF and blanks removed, one line feed added, and
// "#" before it; written to standard output (flushed) with send_comments and appended
// to log_path with log_engine. The text is written as it stands, never read as a
// format. Keeps no state and takes no lock, so worker threads may call it too.
void log_message(const char* text);

// Formats with a format written in the code (outside texts go in as "%s" arguments)
// and logs the result with log_message.
void log_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends text verbatim to log_path: open, write, close. A file that cannot be opened
// loses the text without a message.
void log_append(const char* text);

// The text request: the buffer a catalogue sentence is written into, read by the callers
// as a log line or character by character at fixed indices. Main thread only (or a
// search worker holding the knowledge engine's lock).
inline constexpr int TEXT_BUFFER_SIZE = 500;
inline constinit std::array<char, TEXT_BUFFER_SIZE> text_buffer{};
// Writes the request's stand-in sentence for page and string, "Go engine asked for page
// %d, string %d\n", into text_buffer, every byte after it zero, and returns it.
const char* engine_text(int page, int string);
