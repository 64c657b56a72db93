// Runs the built program as a child process for the transcript tests: in a working
// directory of its own, with standard input from a text, standard output collected,
// and a time limit after which the child and everything it started are killed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct program_run {
    bool exited = false;     // ended by exit (not by a signal, not killed at the time limit)
    int exit_code = -1;      // its exit code when exited
    int signal = 0;          // the signal that ended it, else 0
    bool timed_out = false;  // killed at the time limit
    std::string output;      // what it wrote to standard output
    std::string errors;      // what it wrote to standard error
};

// The learning files the program reads from its working directory.
inline constexpr const char* learning_files[] = {"learn.dat", "gamedb.dat"};

// A fresh temporary directory holding copies of the learning files found beside the
// program, removed with everything in it at destruction.
class work_dir {
public:
    work_dir();
    ~work_dir();
    work_dir(const work_dir&) = delete;
    work_dir& operator=(const work_dir&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// The argument and environment arrays of a child's exec: this process's environment,
// with the env entries ("NAME=value") replacing or adding variables, and argv.
class exec_image {
public:
    exec_image(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    exec_image(const exec_image&) = delete;
    exec_image& operator=(const exec_image&) = delete;
    char* const* argv() { return argp_.data(); }
    char* const* envp() { return envp_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<std::string> env_text_;
    std::vector<char*> argp_;
    std::vector<char*> envp_;
};

// A started child: argv[0] is looked up in PATH, env entries ("NAME=value") are added
// to this process's environment.
class child_process {
public:
    child_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                  const std::string& input, const std::vector<std::string>& env = {});
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;
    // Waits at most timeout_ms for the child to end, killing it at the limit.
    program_run wait(int timeout_ms = CHILD_TIMEOUT_MS);

    static constexpr int CHILD_TIMEOUT_MS = 30000;

private:
    int pid_ = -1;
    std::filesystem::path dir_;
};

// Starts and waits for one run.
program_run run_program(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                        const std::string& input, const std::vector<std::string>& env = {});

// The built program, from the environment variable VELM_PROGRAM.
std::string velm_program();
// The folder of the transcript files.
std::filesystem::path transcript_dir();
// A whole file as bytes; empty when it cannot be read.
std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
// The environment for a child that starts MPI: Open MPI's own allocations are not
// ours to leak-check under the address sanitizer.
std::vector<std::string> mpi_child_env();
// The launcher's command line for ranks copies of the program with args.
std::vector<std::string> mpi_launch(int ranks, const std::vector<std::string>& args);
