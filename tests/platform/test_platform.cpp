// Platform layer: the runtime generator's sequence, its per-thread state, tick arithmetic.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <thread>

TEST(RuntimeRand, FirstValuesFromStateOne)
{
    // A new thread has its own state, starting at one, so seeding elsewhere cannot shift these
    // values.
    std::thread([] {
        // From state 1: 1*214013+2531011 = 2745024, >>16 = 41, and so on.
        const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
        for (int want : expected)
            EXPECT_EQ(rt_rand(), want);
    }).join();
}

TEST(RuntimeRand, SeedRestartsTheSequenceAndThreadsAreIndependent)
{
    rt_srand(12345);
    int a = rt_rand();
    int b = rt_rand();
    // Seeding and drawing on the outer thread leave a new thread's state at one.
    std::thread([] { EXPECT_EQ(rt_rand(), 41); }).join();
    rt_srand(12345);
    EXPECT_EQ(rt_rand(), a);
    EXPECT_EQ(rt_rand(), b);
    for (int i = 0; i < 1000; i++) {
        int r = rt_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, RT_RAND_MAX);
    }
}

TEST(TickCount, DifferencesSurviveTheWrap)
{
    // 0xFFFFFFFB is five ticks before the wrap and 5 is five after it, hence a signed 10.
    EXPECT_EQ(tick_diff(5u, 0xFFFFFFFBu), 10);
    EXPECT_EQ(tick_diff(0xFFFFFFFBu, 5u), -10);
    uint32_t t0 = tick_count();
    sleep_ms(20);
    EXPECT_GE(tick_diff(tick_count(), t0), 20);
}

TEST(SystemTime, FileTimeAgreesWithCalendarSeconds)
{
    uint64_t ft = system_file_time();
    int64_t secs = calendar_seconds();
    int64_t from_ft = static_cast<int64_t>(ft / 10000000ULL) - 11644473600LL;
    // The two clocks are read one after the other, so a second may turn between them.
    EXPECT_LE(std::llabs(from_ft - secs), 2);
    EXPECT_GT(process_id(), 0);
}
