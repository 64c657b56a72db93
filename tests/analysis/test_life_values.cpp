// Life values of an army from hand-set eye and running figures, the class written into
// its strings, the eye-value table and the life-source records.
#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

// One black stone in the middle of an empty 9x9 board, its army's figures all 0.
class LifeValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ab::setup_game(R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)"),
                  0);
        s = point_string[4 * 9 + 4];
        a = string_army[s];
        ASSERT_NE(a, NOARMY);
    }
    uint16_t s = NOSTRING;
    int a = NOARMY;
};

struct life_case {
    const char* name;
    int cls;
    int base;
    int second;
    int threat;
    int eye_total;
    int run;
    std::array<int32_t, 2> expected;
};

const life_case life_cases[] = {
    // The alive classes give full life whatever the counts say.
    {"class 1 without eyes or room", 1, 50, -50, 0, 0, 0, {50, 50}},
    {"class 4 threatened", 4, 50, -50, 2, 0, 0, {50, 50}},
    {"class 5 threatened", 5, 50, -50, 2, 0, 0, {50, 50}},
    {"class 2 has the first value", 2, 50, -50, 0, 0, 0, {50, -50}},
    {"class 8 without eyes or room", 8, 20, -50, 0, 0, 0, {-50, -50}},
    {"class 8 with two eyes", 8, 20, -50, 0, 16, 0, {50, 50}},
    {"class 8 with two eyes, threatened", 8, 20, -50, 2, 16, 0, {50, -50}},
    {"class 8 with two eyes, threatened with the kos", 8, 20, -50, 1, 16, 0, {50, -17}},
    // Running values above 20 read the table at 16, not at 20.
    {"running value 16", 8, 20, -50, 0, 0, 16, {45, 45}},
    {"running value 20", 8, 20, -50, 0, 0, 20, {50, 50}},
    {"running value 25", 8, 20, -50, 0, 0, 25, {45, 45}},
    // A second value of 50 makes the first 50.
    {"second value 50", 8, 20, 50, 0, 0, 0, {50, 50}},
    // Class 15 caps the first value at 17; below the second it becomes the mean.
    {"class 15 first below second", 15, -15, -50, 0, 16, 0, {33, 33}},
    {"class 17", 17, -40, -50, 0, 16, 0, {0, -50}},
    {"captured", CAPTURED, -50, -50, 0, 16, 0, {50, -50}},
};

TEST_F(LifeValues, TableOfHandSetFigures)
{
    for (const life_case& c : life_cases) {
        SCOPED_TRACE(c.name);
        string_threat[s] = static_cast<uint8_t>(c.threat);
        army_eye_total[a] = static_cast<int16_t>(c.eye_total);
        army_run_value[a] = static_cast<int16_t>(c.run);
        std::array<int32_t, 2> pair{};
        army_life_values(a, c.cls, c.base, c.second, pair);
        EXPECT_EQ(pair, c.expected);
        EXPECT_GE(pair[0], pair[1]);
    }
}

TEST_F(LifeValues, RunningListsAddTheirCategory)
{
    // Category 0 of two points: both best values 12, so the opponent-first room is 12.
    list_insert_sorted(10, army_run_lists[a][0]);
    list_insert_sorted(11, army_run_lists[a][0]);
    std::array<int32_t, 2> pair{};
    army_life_values(a, 8, 20, -50, pair);
    EXPECT_EQ(pair, (std::array<int32_t, 2>{25, 25}));
}

TEST_F(LifeValues, SetAliveWritesTheWholeByteAndKeepsLifeTotal)
{
    army_eye_total[a] = 16;
    string_aliveness[s] |= REEVAL_BIT;
    int before = life_total;
    army_set_alive(a, 15, -15, -50);
    EXPECT_EQ(string_aliveness[s], 15);
    EXPECT_EQ(string_mean_life[s], 33);
    EXPECT_EQ(string_life_values[s], (std::array<int32_t, 2>{33, 33}));
    EXPECT_EQ(string_base_life[s], -15);
    EXPECT_EQ(string_second_life[s], -50);
    EXPECT_EQ(life_total, before - 33);
    army_set_alive(a, 15, -15, -50);
    EXPECT_EQ(life_total, before - 33);
    army_set_alive(NOARMY, 1, 50, -50);
    EXPECT_EQ(life_total, before - 33);
}

TEST(EyeValues, ByCountClampedToTheTable)
{
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {11, 20}, {12, 20}, {16, 24}, {19, 26}, {40, 26}, {300, 26}};
    for (auto [count, eighths] : cases)
        EXPECT_EQ(eye_value_by_count(count), eighths) << count;
}

TEST(AlivenessTexts, KeepTheirSpacing)
{
    EXPECT_EQ(std::string(aliveness_text[4]), "Alive.  At least a seki");
    EXPECT_EQ(std::string(aliveness_text[8]), "Unsettled.  Can live in one move or maybe run away");
    EXPECT_EQ(std::string(aliveness_text[ALIVE_UNDECIDED]), "bad value");
    EXPECT_EQ(std::string(aliveness_text[CAPTURED]), "Tactically captured, even if move first");
    EXPECT_EQ(is_fight_class[9] + is_fight_class[13] + is_fight_class[17], 3);
    EXPECT_EQ(life_base_by_class[CAPTURED], -50);
}

TEST_F(LifeValues, SourcesNewestFirstWithAmountsClampedUntilTheLimit)
{
    int first = add_life_source(a, SOURCE_RUN_POINT, 12, -4, 300);
    int second = add_life_source(a, SOURCE_LINK, 7, 8, 17);
    ASSERT_NE(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(list_value[army_life_sources[a]], second);
    EXPECT_EQ(life_sources[first].lo, 0);
    EXPECT_EQ(life_sources[first].hi, 255);
    EXPECT_EQ(life_sources[second].kind, SOURCE_LINK);
    EXPECT_EQ(add_life_source(NOARMY, SOURCE_LINK, 7, 8, 17), 0);

    life_source_next = LIFE_SOURCE_LIMIT - 1;
    EXPECT_EQ(add_life_source(a, SOURCE_RUN_SPACE, 3, 1, 1), LIFE_SOURCE_LIMIT - 1);
    EXPECT_EQ(add_life_source(a, SOURCE_RUN_SPACE, 3, 1, 1), 0);
    EXPECT_EQ(list_length(army_life_sources[a]), 3);

    // A new game forgets every record and figure.
    army_eye_total[a] = 16;
    new_game(9, 325, 1, 1000);
    EXPECT_EQ(life_source_next, 1);
    EXPECT_EQ(life_sources[first].kind, SOURCE_NONE);
    EXPECT_EQ(army_eye_total[a], 0);
    EXPECT_EQ(string_life_values[s], (std::array<int32_t, 2>{0, 0}));
}

} // namespace
