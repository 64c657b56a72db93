// The class tests a piece of analysis made: while a recording is open, each string
// whose string_aliveness byte is tested is noted with the byte and the tests made of
// it, so that a kept answer can be given again only where every test it made of a
// string comes out the same.
//
// The readers go through conn_eval::captured, string_is_lost and
// captured_neighbour_of_color, which note the string and the test. Strings the
// recorded work makes itself on the reading path (ids from string_count at the start
// on) have the class a new string gets there, whatever stood before: they are not
// noted. The work writes no other string's class, so the byte a first read sees is the
// byte at the start.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/analysis.h"
#include "board/state.h"

// Strings noted in one recording: the strings next to an eye and the few more its
// evaluators meet, well under this; a recording that meets more is not kept.
inline constexpr int CLASS_READ_MAX = 128;

// The tests: the whole byte is CAPTURED; the class is ALIVE_UNCONDITIONAL.
inline constexpr uint8_t CLASS_TEST_CAPTURED = 1;
inline constexpr uint8_t CLASS_TEST_UNCONDITIONAL = 2;

// The outcomes of the tests in mask on the class byte b, as a mask.
inline uint8_t class_tests_of(uint8_t b, uint8_t mask)
{
    uint8_t r = 0;
    if ((mask & CLASS_TEST_CAPTURED) && b == CAPTURED)
        r |= CLASS_TEST_CAPTURED;
    if ((mask & CLASS_TEST_UNCONDITIONAL) && aliveness_class(b) == ALIVE_UNCONDITIONAL)
        r |= CLASS_TEST_UNCONDITIONAL;
    return r;
}

struct class_read_recording {
    uint32_t serial = 0;
    int32_t count = 0;
    bool overflow = false;  // more strings were read than the recording holds
    uint16_t first_new = 0; // string_count when it opened
    std::array<uint32_t, MAX_STRINGS> at{};    // serial: the string is noted
    std::array<int16_t, MAX_STRINGS> entry{};  // then its entry
    std::array<uint16_t, CLASS_READ_MAX> strings{};
    std::array<uint8_t, CLASS_READ_MAX> bytes{};
    std::array<uint8_t, CLASS_READ_MAX> tests{}; // the tests made, a mask
};
inline constinit bool class_read_on = false;
inline constinit class_read_recording class_reads{};

// Notes the tests of string s (not NOSTRING) in the open recording.
[[gnu::noinline]] inline void class_read_note(int s, uint8_t tests)
{
    class_read_recording& r = class_reads;
    if (s >= r.first_new)
        return;
    size_t i = static_cast<size_t>(s);
    if (r.at[i] == r.serial) {
        if (r.entry[i] >= 0)
            r.tests[static_cast<size_t>(r.entry[i])] |= tests;
        return;
    }
    r.at[i] = r.serial;
    r.entry[i] = -1;
    if (r.count >= CLASS_READ_MAX) {
        r.overflow = true;
        return;
    }
    r.entry[i] = static_cast<int16_t>(r.count);
    r.strings[static_cast<size_t>(r.count)] = static_cast<uint16_t>(s);
    r.bytes[static_cast<size_t>(r.count)] = string_aliveness[i];
    r.tests[static_cast<size_t>(r.count)] = tests;
    r.count++;
}

// The class byte of string s (not NOSTRING) is about to be tested by tests.
inline void class_read(int s, uint8_t tests)
{
    if (class_read_on) [[unlikely]] {
        size_t i = static_cast<size_t>(s);
        if (class_reads.at[i] == class_reads.serial && class_reads.entry[i] >= 0)
            class_reads.tests[static_cast<size_t>(class_reads.entry[i])] |= tests;
        else
            class_read_note(s, tests);
    }
}

// Opens the recording (none may be open); class_read_stop closes it.
inline void class_read_start()
{
    class_read_recording& r = class_reads;
    if (++r.serial == 0) {
        r.at.fill(0);
        r.serial = 1;
    }
    r.count = 0;
    r.overflow = false;
    r.first_new = string_count;
    class_read_on = true;
}
inline const class_read_recording& class_read_stop()
{
    class_read_on = false;
    return class_reads;
}
