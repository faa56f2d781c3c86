// The read-test-report loop over any byte stream.
#include "filter_loop.h"

#include "plain_numbers.h"
#include "scan_number.h"

namespace {

// Ends a run: writes out what is held; a failed write turns the status to 1.
int finish(text_output& output, const byte_stream& stream, int status)
{
    return flush(output, stream) ? status : 1;
}

// Ends a run before the end of its input, or at a Ctrl-Z: the bytes read past
// the last one the run took go back to the input where it can take them, so
// that the next reader of the same open file starts at the byte that stopped
// the run (at a Ctrl-Z, the Ctrl-Z itself, however far the reads went past
// it). At the real end of the input nothing was read past it.
void give_back_unread(const text_input& input, const byte_stream& stream)
{
    if (stream.give_back != nullptr && input.read_end != input.pos)
        stream.give_back(stream.context, static_cast<std::size_t>(input.read_end - input.pos));
}

// The block run: the plain numbers at the read position, a batch at a time,
// each batch counted by the test and answered with that many report lines.
// Plain numbers have no sign and are below 2^31, so none of them ends the
// run; the last one becomes the current number. Returns false if a write
// failed.
bool block_run(text_input& input, text_output& output, const byte_stream& stream, number_test test,
               const ready_line& line, number_batch batch, std::int32_t& current)
{
    for (;;) {
        const std::size_t size = take_plain_numbers(input.pos, input.end, batch.numbers, batch.capacity);
        if (size == 0)
            return true;
        current = batch.numbers[size - 1];
        if (!put_lines(output, stream, line, test.count(batch.numbers, size)))
            return false;
    }
}

}  // namespace

int filter_loop(number_test test, std::string_view report, const byte_stream& stream, text_input& input,
                text_output& output, number_batch batch)
{
    scan_state scan;
    std::int32_t current = 1;  // a failed first read tests this starting value
    const ready_line line = make_ready_line(report);

    for (;;) {
        // On a terminal every line goes out by itself, so numbers are taken
        // one at a time there; so are reports too long for a ready line.
        if (scan.phase == scan_phase::blank && line.size != 0 && !stream.line_at_once) {
            if (!block_run(input, output, stream, test, line, batch, current))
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
        if (result == read_result::end) {
            give_back_unread(input, stream);
            return finish(output, stream, 0);
        }
        if (result == read_result::stuck) {
            give_back_unread(input, stream);
            return finish(output, stream, 1);
        }

        // A number, or a read that yielded none and left `current` as it was:
        // either way the current number is tested.
        if (test.accepts(current) && !put_text(output, stream, report))
            return 1;
        if (current < 0) {
            give_back_unread(input, stream);
            return finish(output, stream, 0);
        }
    }
}
