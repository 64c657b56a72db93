// Thread layer: auto-reset events, locks with a try, detached threads, processors.
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Handed to a worker as void*. The pointers are borrowed from the test's stack, so the test waits
// on done before returning.
struct job {
    thread_event* go;
    thread_event* done;
    thread_lock* lock;
    std::atomic<int> steps{0};
    // Starts true so that the check for false passes only if the worker's try really failed.
    bool tried = true;
};

TEST(Threads, EventsLetOneWaitThroughAndReset)
{
    thread_event e;
    e.set();
    e.set();
    e.wait();  // one set, however often, lets one wait through
    thread_event go, done;
    job j{&go, &done, nullptr};
    ASSERT_EQ(thread_start(
                  [](void* arg) {
                      auto* jb = static_cast<job*>(arg);
                      jb->go->wait();
                      jb->steps = 1;
                      jb->done->set();
                  },
                  &j, true),
              0);
    go.set();
    // Nothing joins the thread, so this wait makes sure steps is written before it is read.
    done.wait();
    EXPECT_EQ(j.steps.load(), 1);
    e.set();
    e.reset();
    done.set();
    done.wait();
}

TEST(Threads, TryEnterFailsWhileAnotherThreadHoldsTheLock)
{
    thread_lock lock;
    thread_event done;
    job j{nullptr, &done, &lock};
    lock.enter();
    ASSERT_EQ(thread_start(
                  [](void* arg) {
                      auto* jb = static_cast<job*>(arg);
                      jb->tried = jb->lock->try_enter();
                      jb->done->set();
                  },
                  &j, false),
              0);
    // The lock stays held until the worker has reported, so its try cannot meet a free lock.
    done.wait();
    EXPECT_FALSE(j.tried);
    lock.leave();
    // A successful try takes the lock, hence the second leave.
    EXPECT_TRUE(lock.try_enter());
    lock.leave();
    EXPECT_GE(processor_count(), 1);
}

}  // namespace
