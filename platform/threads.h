// Threads for the search: auto-reset events, locks with a try, detached thread start
// at below-normal priority, and the processor count; written over the standard
// library's threads, mutexes and condition variables.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// An auto-reset event: set() lets exactly one wait() through, now or later, and the
// event is clear again once that wait returns. Initially clear.
class thread_event {
public:
    void set();
    void wait();
    // Clears the event without waiting.
    void reset();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    bool signalled_ = false;
};

// A lock that is never re-entered by its owner: enter() blocks, try_enter() gives
// false when another thread holds it. Re-entry is an error that the debug build
// catches.
class thread_lock {
public:
    void enter();
    [[nodiscard]] bool try_enter();
    void leave();

private:
    std::mutex mutex_;
    // The owner, for the re-entry check; relaxed: only the owner itself compares
    // against its own id.
    std::atomic<std::thread::id> owner_{};
};

// Starts body(arg) on a new detached thread, at below-normal priority when
// below_normal is set and the system allows it. 0 when started, 1 when the thread
// could not be made.
[[nodiscard]] int thread_start(void (*body)(void*), void* arg, bool below_normal);

// Lowers the calling thread's priority one step below normal where the system allows
// it; nothing otherwise.
void thread_below_normal();

// Processors the system reports, at least 1.
int processor_count();
