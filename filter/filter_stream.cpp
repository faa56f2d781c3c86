// The read-test-report loop over any byte stream.
#include <cstring>

#include "filter_stream.h"
#include "scan_number.h"
#include "text_input.h"
#include "text_output.h"

namespace {

// Ends a run: writes out what is held; a failed write turns the status to 1.
int finish(text_output& output, const byte_stream& stream, int status)
{
    return flush(output, stream) ? status : 1;
}

// The quick run: plain numbers, as long as they come, with the read and
// write positions held in registers. Such numbers have no sign, so none of
// them ends the run. Returns false if a write failed. Kept out of line, so
// that its registers are its own and not shared with the general read.
[[gnu::noinline]] bool quick_run(text_input& input, text_output& output, const byte_stream& stream, number_test test,
               const ready_line& line, std::int32_t& current)
{
    const char* pos = input.pos;
    // The quick look needs eight bytes: it goes on while pos < stop.
    const char* const stop = input.end - pos >= 8 ? input.end - 7 : pos;
    char* out = output.buffer + output.used;
    char* const last = output.buffer + output_buffer_size - ready_line_room;  // room for one more line
    std::int32_t n = current;
    while (pos < stop && quick_number(pos, n)) {
        // The line is copied whatever the answer and only the fill depends
        // on it, so answers that come in no pattern cost no mispredicted
        // branch.
        std::memcpy(out, line.text, ready_line_room);
        out += line.size * test(n);
        if (out > last) {
            output.used = static_cast<std::size_t>(out - output.buffer);
            if (!flush(output, stream))
                return false;
            out = output.buffer;
        }
    }
    input.pos = pos;
    output.used = static_cast<std::size_t>(out - output.buffer);
    current = n;
    return true;
}

}  // namespace

int filter_stream(number_test test, std::string_view report, const byte_stream& stream)
{
    text_input input;
    text_output output;
    scan_state scan;
    std::int32_t current = 1;  // a failed first read tests this starting value
    const ready_line line = make_ready_line(report);

    for (;;) {
        if (scan.phase == scan_phase::blank && line.size != 0 && !stream.line_at_once) {
            if (!quick_run(input, output, stream, test, line, current))
                return 1;
        }

        read_result result = scan_number(scan, input.pos, input.end, current);
        if (result == read_result::need_input) {
            // The next read may wait: everything held goes out first, so a
            // program on the other end of two pipes sees each answer in time.
            if (!flush(output, stream))
                return 1;
            switch (refill(input, stream)) {
            case refill_result::data:
                continue;
            case refill_result::ended:
                result = scan_at_end(scan, current);
                break;
            case refill_result::failed:
                return finish(output, stream, 1);
            }
        }
        if (result == read_result::end)
            return finish(output, stream, 0);
        if (result == read_result::stuck)
            return finish(output, stream, 1);

        // A number, or a read that yielded none and left `current` as it was:
        // either way the current number is tested.
        if (test(current) && !put_text(output, stream, report))
            return 1;
        if (current < 0)
            return finish(output, stream, 0);
    }
}
