// Fuzz target: the whole read-test-report loop over memory. For any bytes,
// the loop ends; it tests exactly the numbers a byte-at-a-time model of the
// reading rules tests, ends with the same status, writes the same lines and
// leaves its input at the same byte (the one that stopped it, or the end),
// however the input is split into reads, with or without each line written
// at once, and with the programs' block and buffer sizes as with tiny ones.
#include <cstdint>
#include <string>
#include <vector>

#include "../loop_model.h"
#include "../loop_sizes.h"
#include "split_stream.h"

namespace {

// The numbers the current run has tested.
std::vector<std::int32_t> tested;

bool odd(std::int32_t n)
{
    return n % 2 != 0;
}

bool record_and_accept_odd(std::int32_t n)
{
    tested.push_back(n);
    return odd(n);
}

// A report that fits a ready line, and one that does not.
constexpr std::string_view short_report = "L\n";
constexpr std::string_view long_report = "a report line too long for a ready line\n";

// A short input runs with every size, plan, flush and report: it crosses
// every edge of the tiny sizes, at every offset the fuzzer finds. A long one
// is there for what only a long input reaches, the programs' own 64 KiB block
// filled and crossed and their output buffer filled, so it runs with the
// programs' sizes alone, read whole (every flush and report) or in random
// pieces: with every size it would take seconds under the sanitizers.
constexpr std::size_t long_input = 2048;

bool runs(std::size_t input_size, const loop_sizes& sizes, split_plan plan, bool line_at_once, std::string_view report)
{
    if (input_size <= long_input)
        return true;
    if (sizes.block != input_block_size || sizes.buffer != output_buffer_size)
        return false;
    return plan == split_plan::whole || (plan == split_plan::random && !line_at_once && report == short_report);
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const model_run model = run_model(input);
    for (const loop_sizes& sizes : all_loop_sizes) {
        for (const split_plan plan : {split_plan::whole, split_plan::bytes, split_plan::random}) {
            for (const bool line_at_once : {false, true}) {
                for (const std::string_view report : {short_report, long_report}) {
                    if (!runs(size, sizes, plan, line_at_once, report))
                        continue;
                    split_stream split;
                    split.input = input;
                    split.pieces = pieces_for(input, plan);
                    const std::size_t pieces = split.pieces.size();
                    tested.clear();
                    const int status = sizes.run(test_each<record_and_accept_odd>, report, stream_of(split, line_at_once));
                    require(status == model.status);
                    require(tested == model.tested);
                    require(split.output == model_output(model, odd, report));
                    require(split.consumed == model.left);
                    // Every test follows a read that took a sign or a digit.
                    require(tested.size() <= size);
                    // No read after the end of input, and none past a piece
                    // but where a piece is larger than the block.
                    require(split.reads <= pieces + 1 + size / sizes.block);
                    // At once: a write for each line, or more for a line
                    // longer than the buffer.
                    const std::size_t lines = split.output.size() / (report.size() + 1);
                    if (line_at_once && report.size() + 1 <= sizes.buffer)
                        require(split.writes == lines);
                    if (line_at_once)
                        require(split.writes >= lines);
                }
            }
        }
    }
    return 0;
}
