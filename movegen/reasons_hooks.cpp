// Stand-in for the move reasons until they are built: no reason is kept, and what
// add_move_reason accepts can be recorded for the tests.
#include "movegen/reasons.h"

#include "board/board.h"

void add_move_reason(int16_t point, int32_t code, int32_t value, int32_t target, int32_t bonus)
{
    if (point < 0 || point >= num_points || point == ko_point)
        return;
    if (!reason_recording)
        return;
    if (reason_call_count < REASON_CALLS_MAX)
        reason_calls[reason_call_count] = reason_call{point, code, value, target, bonus};
    reason_call_count++;
}

void reason_record_start(bool on)
{
    reason_recording = on;
    reason_call_count = 0;
}
