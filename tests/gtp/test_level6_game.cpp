// A short 9x9 game at level 6 under the MPI launcher with two ranks, driven one command
// at a time as a controller would: every generated move must be legal in the position
// the test keeps itself, the replies must keep to the clock the game was given, the
// engine's board must match the test's at the end, and both ranks must end cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A child speaking GTP on pipes: one command written, one reply read, each reply
// waited for at most a given time. Standard error goes to a file in the working
// directory. The child and everything it started are killed at destruction.
class gtp_session {
public:
    gtp_session(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const std::vector<std::string>& env)
        : dir_(dir)
    {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0)
            return;
        if (pipe(from_child) != 0) {
            close(to_child[0]);
            close(to_child[1]);
            return;
        }
        exec_image image(argv, env);
        std::string err_path = (dir / ".stderr").string();
        std::string dir_path = dir.string();

        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || chdir(dir_path.c_str()) != 0)
                _exit(126);
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            dup2(err, 2);
            close(to_child[0]);
            close(to_child[1]);
            close(from_child[0]);
            close(from_child[1]);
            execvpe(image.argv()[0], image.argv(), image.envp());
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        in_ = to_child[1];
        out_ = from_child[0];
        // A child that has died must show as a failed write, not end the test.
        signal(SIGPIPE, SIG_IGN);
    }

    ~gtp_session()
    {
        close_input();
        if (out_ >= 0)
            close(out_);
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            std::this_thread::sleep_for(milliseconds(200));
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    gtp_session(const gtp_session&) = delete;
    gtp_session& operator=(const gtp_session&) = delete;

    // Sends one command and answers its reply without the blank line that ends it, or
    // nothing when the reply has not come within timeout_ms or the output has ended.
    std::optional<std::string> ask(const std::string& command, int timeout_ms)
    {
        std::string line = command + "\n";
        if (in_ < 0 || write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::nullopt;
        auto deadline = steady_clock::now() + milliseconds(timeout_ms);
        for (;;) {
            size_t end = pending_.find("\n\n");
            if (end != std::string::npos) {
                std::string reply = pending_.substr(0, end);
                pending_.erase(0, end + 2);
                return reply;
            }
            auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return std::nullopt;
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }

    // Closes the child's input and waits at most timeout_ms for it to end.
    program_run finish(int timeout_ms)
    {
        program_run run;
        close_input();
        auto deadline = steady_clock::now() + milliseconds(timeout_ms);
        int status = 0;
        while (pid_ > 0) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                run.exited = WIFEXITED(status);
                run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
                run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                kill(-pid_, SIGKILL);
                pid_ = -1;
                break;
            }
            if (steady_clock::now() > deadline) {
                run.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        run.output = pending_;
        run.errors = read_bytes(dir_ / ".stderr");
        return run;
    }

private:
    void close_input()
    {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }

    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
    std::filesystem::path dir_;
};

constexpr int SIZE = 9;
constexpr char EMPTY = '.';
constexpr char BLACK_STONE = 'X';
constexpr char WHITE_STONE = 'O';

// The game as the test sees it, kept apart from the engine: stones, captures, no
// suicide, and no move back to the position before the opponent's last move (ko).
struct game_position {
    std::array<char, SIZE * SIZE> cell;
    std::array<char, SIZE * SIZE> before_last;

    game_position()
    {
        cell.fill(EMPTY);
        before_last = cell;
    }

    // The point of a vertex such as "C7" (y = 0 is the top row), or -1.
    static int point_of(const std::string& vertex)
    {
        if (vertex.size() < 2 || vertex.size() > 3 || vertex[0] == 'I')
            return -1;
        int x = vertex[0] - 'A' - (vertex[0] > 'I' ? 1 : 0);
        int row = 0;
        for (size_t i = 1; i < vertex.size(); i++) {
            if (vertex[i] < '0' || vertex[i] > '9')
                return -1;
            row = row * 10 + vertex[i] - '0';
        }
        if (x < 0 || x >= SIZE || row < 1 || row > SIZE)
            return -1;
        return (SIZE - row) * SIZE + x;
    }

    static std::vector<int> neighbours(int pt)
    {
        std::vector<int> n;
        int x = pt % SIZE;
        int y = pt / SIZE;
        if (x > 0)
            n.push_back(pt - 1);
        if (x < SIZE - 1)
            n.push_back(pt + 1);
        if (y > 0)
            n.push_back(pt - SIZE);
        if (y < SIZE - 1)
            n.push_back(pt + SIZE);
        return n;
    }

    // The string through pt in board b, and whether it has a liberty.
    static bool has_liberty(const std::array<char, SIZE * SIZE>& b, int pt, std::vector<int>& stones)
    {
        std::array<bool, SIZE * SIZE> seen{};
        std::vector<int> todo = {pt};
        seen[static_cast<size_t>(pt)] = true;
        bool liberty = false;
        stones.clear();
        while (!todo.empty()) {
            int p = todo.back();
            todo.pop_back();
            stones.push_back(p);
            for (int n : neighbours(p)) {
                if (b[static_cast<size_t>(n)] == EMPTY)
                    liberty = true;
                else if (b[static_cast<size_t>(n)] == b[static_cast<size_t>(pt)] && !seen[static_cast<size_t>(n)]) {
                    seen[static_cast<size_t>(n)] = true;
                    todo.push_back(n);
                }
            }
        }
        return liberty;
    }

    // Plays a stone; answers an empty text when the move is legal, else why not.
    std::string play(char stone, int pt)
    {
        if (pt < 0)
            return "not a vertex of the board";
        if (cell[static_cast<size_t>(pt)] != EMPTY)
            return "point occupied";
        std::array<char, SIZE * SIZE> next = cell;
        next[static_cast<size_t>(pt)] = stone;
        std::vector<int> stones;
        for (int n : neighbours(pt)) {
            char c = next[static_cast<size_t>(n)];
            if (c != EMPTY && c != stone && !has_liberty(next, n, stones))
                for (int s : stones)
                    next[static_cast<size_t>(s)] = EMPTY;
        }
        if (!has_liberty(next, pt, stones))
            return "suicide";
        if (next == before_last)
            return "ko retaken at once";
        before_last = cell;
        cell = next;
        return "";
    }

    // The rows as the engine's board drawing shows them, top row first.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> r;
        for (int y = 0; y < SIZE; y++) {
            std::string row;
            for (int x = 0; x < SIZE; x++) {
                row += cell[static_cast<size_t>(y * SIZE + x)];
                row += ' ';
            }
            r.push_back(row);
        }
        return r;
    }
};

// The board rows of a "showboard" reply, each as its stones and blanks between the
// row numbers.
std::vector<std::string> drawn_rows(const std::string& reply)
{
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < reply.size()) {
        size_t end = reply.find('\n', start);
        std::string line = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? reply.size() : end + 1;
        // " 9 . . X ...  9 ": the row number in three places, then the points.
        if (line.size() >= 3 + 2 * SIZE && line[1] >= '1' && line[1] <= '9' && line[2] == ' ')
            rows.push_back(line.substr(3, 2 * SIZE));
    }
    return rows;
}

// Seconds of main time, sudden death. On 9x9 a move aims at a thirteenth of what is
// left, so the clock holds out for the whole short game.
constexpr int MAIN_TIME_S = 10;
constexpr int GAME_MOVES = 20;
// Room for starting the cluster, a loaded machine and the charge each move carries
// beyond its search; the engine keeps to its clock when a side's replies stay within
// its main time and this.
constexpr int CLOCK_MARGIN_MS = 6000;
// A reply that takes this long means the search no longer stops.
constexpr int REPLY_LIMIT_MS = (MAIN_TIME_S * 1000) + CLOCK_MARGIN_MS;
constexpr int SETUP_LIMIT_MS = 30000;
// A move cannot take less than its first batch of simulations and the knowledge
// engine's look at the root, which in debug and sanitizer builds is more than the clock
// leaves a move late in the game; only optimised builds are held to the clock.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr bool CLOCK_IS_KEPT = true;
#else
constexpr bool CLOCK_IS_KEPT = false;
#endif

TEST(Level6Game, TwoRanksPlayAShortGameOnTheClock)
{
    work_dir dir;
    gtp_session engine(mpi_launch(2, {"-threads", "1", "-memory", "200"}), dir.path(), mpi_child_env());
    for (const char* command : {"boardsize 9", "clear_board", "komi 7", "time_settings 10 0 0"})
        ASSERT_EQ(engine.ask(command, SETUP_LIMIT_MS), "=") << command;

    game_position game;
    std::string moves;
    std::array<long long, 2> used_ms{};
    for (int move = 0; move < GAME_MOVES; move++) {
        int side = move % 2;
        std::string command = side == 0 ? "genmove b" : "genmove w";
        SCOPED_TRACE(std::to_string(move + 1) + ": " + command);
        auto start = steady_clock::now();
        std::optional<std::string> reply = engine.ask(command, REPLY_LIMIT_MS);
        used_ms[static_cast<size_t>(side)] +=
            std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
        ASSERT_TRUE(reply.has_value()) << "no reply within " << REPLY_LIMIT_MS << " ms";
        ASSERT_TRUE(reply->starts_with("= ")) << *reply;
        std::string vertex = reply->substr(2);
        // A search with nearly the whole board open has a move to play: a pass or a
        // resignation this early means it found no tree or no memory.
        ASSERT_NE(vertex, "pass");
        ASSERT_NE(vertex, "resign");
        std::string refused = game.play(side == 0 ? BLACK_STONE : WHITE_STONE, game_position::point_of(vertex));
        ASSERT_EQ(refused, "") << vertex << " after" << moves;
        moves += " " + vertex;
    }
    if (CLOCK_IS_KEPT) {
        EXPECT_LT(used_ms[0], MAIN_TIME_S * 1000 + CLOCK_MARGIN_MS) << "Black's replies";
        EXPECT_LT(used_ms[1], MAIN_TIME_S * 1000 + CLOCK_MARGIN_MS) << "White's replies";
    }

    std::optional<std::string> board = engine.ask("showboard", SETUP_LIMIT_MS);
    ASSERT_TRUE(board.has_value());
    EXPECT_TRUE(board->starts_with("=\n")) << *board;
    EXPECT_EQ(drawn_rows(*board), game.rows()) << *board << "\nafter" << moves;
    EXPECT_EQ(engine.ask("quit", SETUP_LIMIT_MS), "=");
    program_run run = engine.finish(SETUP_LIMIT_MS);
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "");
}

} // namespace
