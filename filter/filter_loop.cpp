// The read-test-report loop over any byte stream.
#include "filter_loop.h"

#include "plain_numbers.h"
#include "scan_number.h"

namespace {

// What the loop writes with: the test, the report as given and as a ready
// line (its size 0 where the report does not fit one), and the stream.
struct loop_output {
    number_test test;
    std::string_view report;
    ready_line line;
    text_output& output;
    const byte_stream& stream;
};

// Counts the batch: writes the report once for each number in it that the
// test accepts (at once where every line goes out at once: put_lines and
// put_text see to that), and empties the batch. Returns false if a write failed.
bool count_batch(number_batch& batch, const loop_output& out)
{
    if (batch.size == 0)
        return true;
    std::size_t accepted = out.test.count(batch.numbers, batch.size);
    batch.size = 0;
    if (out.line.size != 0)
        return put_lines(out.output, out.stream, out.line, accepted);
    for (; accepted > 0; --accepted)
        if (!put_text(out.output, out.stream, out.report))
            return false;
    return true;
}

// Appends the current number, which is 0 or more, to the batch, and counts
// the batch when that fills it. Returns false if a write failed.
bool append_current(number_batch& batch, const loop_output& out)
{
    batch.numbers[batch.size++] = batch.current;
    return batch.size < batch.capacity || count_batch(batch, out);
}

// Ends a run with `status`: counts what the batch holds, hands the bytes
// read past the last one the run took back to the input where it can take
// them, and writes out everything held; a failed write makes the status 1.
// So the next reader of the same open file starts at the byte that stopped
// the run (at a Ctrl-Z, the Ctrl-Z itself, however far the reads went past
// it); at the real end of the input nothing was read past it.
int end_run(number_batch& batch, const loop_output& out, const text_input& input, int status)
{
    if (!count_batch(batch, out))
        return 1;
    if (out.stream.give_back != nullptr && input.read_end != input.pos)
        out.stream.give_back(out.stream.context, static_cast<std::size_t>(input.read_end - input.pos));
    return flush(out.output, out.stream) ? status : 1;
}

}  // namespace

int filter_loop(number_test test, std::string_view report, const byte_stream& stream, text_input& input,
                text_output& output, number_batch batch)
{
    scan_state scan;
    const loop_output out{test, report, make_ready_line(report), output, stream};

    for (;;) {
        // The block run: the plain numbers where a read begins, as many as
        // the batch has room for. Plain numbers have no sign and are below
        // 2^31, so none of them ends the run; the last becomes the current
        // number.
        if (scan.phase == scan_phase::blank) {
            const std::size_t taken =
                take_plain_numbers(input.pos, input.end, batch.numbers + batch.size, batch.capacity - batch.size);
            if (taken != 0) {
                batch.size += taken;
                batch.current = batch.numbers[batch.size - 1];
                if (batch.size == batch.capacity && !count_batch(batch, out))
                    return 1;
                continue;
            }
        }

        // Whatever the block run leaves: the number reader, one number.
        read_result result = scan_number(scan, input.pos, input.end, batch.current);
        if (result == read_result::need_input) {
            // The next read may wait: everything read is answered and goes
            // out first, so a program on the other end of two pipes sees
            // each answer in time.
            if (!count_batch(batch, out) || !flush(output, stream))
                return 1;
            switch (refill(input, stream)) {
            case refill_result::data:
                continue;
            case refill_result::ended:
                result = scan_at_end(scan, batch.current);
                break;
            case refill_result::failed:
                return end_run(batch, out, input, 1);
            }
        }
        if (result == read_result::end)
            return end_run(batch, out, input, 0);
        if (result == read_result::stuck)
            return end_run(batch, out, input, 1);

        // A number, or a read that yielded none and left the current number
        // as it was: either way the current number is tested. A negative
        // one ends the run, after everything before it.
        if (batch.current >= 0) {
            if (!append_current(batch, out))
                return 1;
            continue;
        }
        if (!count_batch(batch, out) || (test.accepts(batch.current) && !put_text(output, stream, report)))
            return 1;
        return end_run(batch, out, input, 0);
    }
}
