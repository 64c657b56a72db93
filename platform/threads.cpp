// The search's thread layer over std::thread, std::mutex and std::condition_variable.
#include "platform/threads.h"

#include <cassert>
#include <cerrno>
#include <system_error>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void thread_event::set()
{
    // Notified under the lock, so the waiter cannot return (and perhaps end the
    // event's life) before this thread is done with it.
    std::lock_guard<std::mutex> guard(mutex_);
    signalled_ = true;
    ready_.notify_one();
}

void thread_event::wait()
{
    std::unique_lock<std::mutex> guard(mutex_);
    ready_.wait(guard, [this] { return signalled_; });
    signalled_ = false;
}

void thread_event::reset()
{
    std::lock_guard<std::mutex> guard(mutex_);
    signalled_ = false;
}

void thread_lock::enter()
{
    assert(owner_.load(std::memory_order_relaxed) != std::this_thread::get_id());
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool thread_lock::try_enter()
{
    assert(owner_.load(std::memory_order_relaxed) != std::this_thread::get_id());
    if (!mutex_.try_lock())
        return false;
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

void thread_lock::leave()
{
    assert(owner_.load(std::memory_order_relaxed) == std::this_thread::get_id());
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

void thread_below_normal()
{
    // Linux gives each thread its own nice value, addressed by its thread id.
    id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    int nice_now = getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        (void)setpriority(PRIO_PROCESS, tid, nice_now + 1);
}

namespace {

struct start_args {
    void (*body)(void*);
    void* arg;
    bool below_normal;
};

void thread_main(start_args args)
{
    if (args.below_normal)
        thread_below_normal();
    args.body(args.arg);
}

}  // namespace

int thread_start(void (*body)(void*), void* arg, bool below_normal)
{
    // std::thread reports a failure to make the thread by throwing; turn it into a code.
    try {
        std::thread(thread_main, start_args{body, arg, below_normal}).detach();
    } catch (const std::system_error&) {
        return 1;
    }
    return 0;
}

int processor_count()
{
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}
