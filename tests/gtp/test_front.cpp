// The front end in-process: log_message's line shape and switches, and the options'
// matching order, missing values and number limits.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gtp/gtp.h"
#include "program_runner.h"

namespace {

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        gtp_options_clear();
        std::snprintf(log_path.data(), log_path.size(), "%s", (dir_.path() / "log.txt").c_str());
    }
    void TearDown() override
    {
        gtp_options_clear();
        log_path.fill('\0');
    }
    std::string log_file() const { return read_bytes(dir_.path() / "log.txt"); }

    work_dir dir_;
};

TEST_F(FrontEnd, LogLineShape)
{
    struct log_case {
        const char* text;
        const char* line;
    };
    const log_case cases[] = {
        {"text \r\n", "#text\n"},
        {"no line feed", "#no line feed\n"},
        {"", "#\n"},
        {"   ", "#\n"},
        {"50% %s %n %d\n", "#50% %s %n %d\n"},
        {"two\nlines \n\n", "#two\nlines\n"},
    };
    log_engine = 1;
    send_comments = 1;
    std::string expected;
    for (const log_case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStdout();
        log_message(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        expected += c.line;
    }
    EXPECT_EQ(log_file(), expected);
}

// The text request writes its stand-in sentence into the buffer the callers read
// characters out of; the longest numbers fit, and a shorter request clears the rest.
TEST_F(FrontEnd, TextRequest)
{
    EXPECT_STREQ(engine_text(25, 54), "Go engine asked for page 25, string 54\n");
    EXPECT_EQ(engine_text(25, 73), text_buffer.data());
    EXPECT_EQ(text_buffer[11], 's');
    EXPECT_STREQ(engine_text(INT32_MIN, INT32_MAX), "Go engine asked for page -2147483648, string 2147483647\n");
    // A shorter request leaves nothing of the longer one behind its end.
    const std::string shorter = engine_text(1, 2);
    for (size_t i = shorter.size(); i < text_buffer.size(); i++)
        ASSERT_EQ(text_buffer[i], '\0') << i;
}

TEST_F(FrontEnd, LogSwitches)
{
    testing::internal::CaptureStdout();
    log_message("nowhere\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "log.txt"));

    log_engine = 1;
    testing::internal::CaptureStdout();
    log_format("rank %d of %s\n", 3, "100%");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log_file(), "#rank 3 of 100%\n");
}

TEST_F(FrontEnd, Options)
{
    struct option_case {
        std::vector<std::string> args;
        std::function<bool()> holds;
    };
    const option_case cases[] = {
        {{"-memory", "50"}, [] { return memory_mb == MIN_MEMORY_MB; }},
        {{"-memory", "150"}, [] { return memory_mb == 150; }},
        {{"-memory"}, [] { return memory_mb == DEFAULT_MEMORY_MB; }},
        {{"-memory", "99999999999"}, [] { return memory_mb == INT32_MAX; }},
        {{"-pad_time", "3"}, [] { return pad_time_ms == 3000; }},
        {{"-pad_time", "5000000"}, [] { return pad_time_ms == INT32_MAX; }},
        {{"-playouts", "-99999999999"}, [] { return max_playouts == INT32_MIN; }},
        {{"-threads", " 12abc"}, [] { return max_threads == 12; }},
        {{"-threads", "abc"}, [] { return max_threads == 0; }},
        {{"-exchange", "-5"}, [] { return exchange_playouts == -5; }},
        {{"-threads"}, [] { return max_threads == 64; }},
        {{"-listen"}, [] { return listen_mode == 0; }},
        {{"-talk", "127.0.0.1"}, [] { return talk_mode == 0 && gtp_port == 0; }},
        {{"-talk", "127.0.0.1", "5000"},
         [] { return talk_mode == 1 && talk_address == htonl(0x7f000001) && gtp_port == 5000; }},
        {{"-talk", "localhost", "5000"}, [] { return talk_mode == 1 && talk_address == 0xffffffffu; }},
        {{"-listen", "6000", "-talk", "127.0.0.1", "7000"},
         [] { return listen_mode == 1 && talk_mode == 1 && gtp_port == 7000; }},
        {{"-mpi"}, [] { return mpi_enabled == 1 && mpi_share_nodes == 0; }},
        {{"-mpi", "3"}, [] { return mpi_share_nodes == 3; }},
        {{"-mpi", "-l2"}, [] { return mpi_share_nodes == 0 && gtp_level == 2; }},
        {{"-l3"}, [] { return gtp_level == 3; }},
        {{"-l9"}, [] { return gtp_level == MAX_LEVEL; }},
        {{"-l"}, [] { return gtp_level == 0; }},
        {{"-l-"}, [] { return gtp_level == 0; }},
        {{"-l2", "-logfoo"}, [] { return gtp_level == MAX_LEVEL && log_engine == 0; }},
        {{"-logsearch"}, [] { return log_engine == 1 && log_gtp == 0; }},
        {{"-logengine"}, [] { return log_engine == 1; }},
        {{"-loggtp"}, [] { return log_gtp == 1 && log_engine == 0; }},
        {{"-chinese"}, [] { return gtp_rules == RULES_CHINESE && send_comments == 0; }},
        {{"-chinesex"}, [] { return gtp_rules == RULES_JAPANESE && send_comments == 1; }},
        {{"-cgos"}, [] { return gtp_rules == RULES_CGOS && send_comments == 0; }},
        {{"-chinese", "-japanese"}, [] { return gtp_rules == RULES_JAPANESE; }},
        {{"-comments"}, [] { return send_comments == 1; }},
        {{"-rand"}, [] { return randomize == 1; }},
        {{"3", "-x"}, [] { return gtp_level == MAX_LEVEL; }},
    };
    for (const option_case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        gtp_options_clear();
        std::vector<std::string> args = {"gtpvelm"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        int result = gtp_read_options(static_cast<int>(args.size()), argv.data());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, OPTIONS_RUN);
        EXPECT_TRUE(c.holds());
    }
}

} // namespace
