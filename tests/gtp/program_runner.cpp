// Child processes for the transcript tests: fork, exec, a time limit, collected output.
#include "program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

// Makes a fresh directory under the system's temporary one. mkdtemp writes the final name over the
// X's, so it needs a writable buffer; if it fails, dir_ stays empty and the destructor removes
// nothing.
work_dir::work_dir()
{
    std::string pattern = (fs::temp_directory_path() / "velm-gtp-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    dir_ = pattern;
    // The program reads its learning files from its working directory; the build
    // leaves them beside the program.
    fs::path program = velm_program();
    // A learning file that is not beside the program, or that fails to copy, is skipped without an
    // error.
    for (const char* name : learning_files) {
        std::error_code ignored;
        if (!program.empty() && fs::exists(program.parent_path() / name))
            fs::copy_file(program.parent_path() / name, dir_ / name, ignored);
    }
}

// The error code overload keeps a failed removal from throwing out of the destructor.
work_dir::~work_dir()
{
    std::error_code ignored;
    if (!dir_.empty())
        fs::remove_all(dir_, ignored);
}

// A file that cannot be opened reads as an empty string.
std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Builds the null-terminated arrays that exec takes: the current environment with the entries of
// env replacing those of the same name. Each entry needs its '=', which is kept in the compared
// prefix so that "PATH=" does not also remove "PATH_X=...".
exec_image::exec_image(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    : args_(argv)
{
    for (char** e = environ; *e; e++)
        env_text_.emplace_back(*e);
    for (const std::string& add : env) {
        std::string name = add.substr(0, add.find('=') + 1);
        std::erase_if(env_text_, [&](const std::string& e) { return e.starts_with(name); });
        env_text_.push_back(add);
    }
    // Pointers are taken only once the strings are final, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (std::string& e : env_text_)
        envp_.push_back(e.data());
    envp_.push_back(nullptr);
    for (std::string& a : args_)
        argp_.push_back(a.data());
    argp_.push_back(nullptr);
}

// Starts the program with its streams tied to files in dir, so large output cannot block on a full
// pipe. Paths and the exec image are built before the fork, leaving the child only system calls to
// make. A child that cannot set up its files exits with 126, one that cannot exec with 127.
child_process::child_process(const std::vector<std::string>& argv, const fs::path& dir,
                             const std::string& input, const std::vector<std::string>& env)
    : dir_(dir)
{
    write_bytes(dir / ".stdin", input);
    std::string in_path = (dir / ".stdin").string();
    std::string out_path = (dir / ".stdout").string();
    std::string err_path = (dir / ".stderr").string();
    std::string dir_path = dir.string();

    exec_image image(argv, env);

    pid_ = fork();
    if (pid_ == 0) {
        // A group of its own, so that the time limit also reaches what it starts.
        setpgid(0, 0);
        // Opened before the chdir, so a relative dir still resolves from the parent's directory.
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir_path.c_str()) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvpe(image.argv()[0], image.argv(), image.envp());
        _exit(127);
    }
}

// Acts only on a child that wait has not collected, as wait sets pid_ to -1. The second kill
// reaches a child that has not yet formed its group.
child_process::~child_process()
{
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Polls every 5 ms until the child ends or the limit passes. A failed fork or a second call
// returns an empty run.
program_run child_process::wait(int timeout_ms)
{
    program_run run;
    if (pid_ <= 0)
        return run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // A launcher ends its ranks on SIGTERM; whatever is left then is killed.
            kill(-pid_, SIGTERM);
            // The full two seconds always pass, so a timed-out run takes that much longer than its
            // limit.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            run.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Whatever the child left running in its group goes with it.
    kill(-pid_, SIGKILL);
    // The child is reaped and its number may be reused, so the destructor must not signal it.
    pid_ = -1;
    // A timed-out run reports neither an exit code nor a signal, only timed_out and the output so
    // far.
    if (!run.timed_out && WIFEXITED(status)) {
        run.exited = true;
        run.exit_code = WEXITSTATUS(status);
    } else if (!run.timed_out && WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.output = read_bytes(dir_ / ".stdout");
    run.errors = read_bytes(dir_ / ".stderr");
    return run;
}

program_run run_program(const std::vector<std::string>& argv, const fs::path& dir,
                        const std::string& input, const std::vector<std::string>& env)
{
    child_process child(argv, dir, input, env);
    return child.wait();
}

std::string velm_program()
{
    const char* program = std::getenv("VELM_PROGRAM");
    return program ? program : "";
}

fs::path transcript_dir()
{
    // Uses the source path recorded at compile time, so the transcripts are read from the source
    // tree.
    return fs::path(__FILE__).parent_path() / "transcripts";
}

std::vector<std::string> mpi_child_env()
{
    // exec_image replaces the inherited ASAN_OPTIONS, so its value is carried over here: "a=1"
    // becomes "a=1:detect_leaks=0".
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan ? std::string(asan) + ":" : "";
    return {"ASAN_OPTIONS=" + options + "detect_leaks=0"};
}

std::vector<std::string> mpi_launch(int ranks, const std::vector<std::string>& args)
{
    // --oversubscribe lets Open MPI start more ranks than the machine has slots.
    std::vector<std::string> argv = {"mpiexec", "--allow-run-as-root", "--oversubscribe",
                                     "-n", std::to_string(ranks), velm_program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}
