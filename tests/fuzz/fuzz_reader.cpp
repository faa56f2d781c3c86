// Fuzz target: the number reader by itself, as the loop drives it. For any
// bytes, every read either consumes input or ends, a block is handed back
// only when it is used up, and the reads yield the same sequence however the
// input is split into reads and whatever the block size: the sequence of the
// byte-at-a-time model. With the block run's reader taking the plain
// numbers first wherever a read begins (a few at a time, or as many as the
// programs' batch holds, which lets the fixed strides take blocks), the
// sequence is the same again.
#include <cstdint>
#include <string>
#include <vector>

#include "../loop_model.h"
#include "plain_numbers.h"
#include "scan_number.h"
#include "split_stream.h"
#include "text_input.h"

namespace {

// One read that yields a test: a number, or none (a sign with no digit).
struct read_outcome {
    bool has_number;
    std::int32_t value;
};

struct read_log {
    std::vector<read_outcome> outcomes;
    int status = 0;  // 0: the input ended; 1: stuck; 2: the stream failed
};

// The block sizes the reader is tried with: the programs', one byte, the
// smallest the block scan runs in, those around the window reader's 40
// bytes, and odd ones.
constexpr std::size_t block_sizes[] = {input_block_size, 1, 8, 9, 13, 39, 40, 71};

// A short input is read with every block size and plan, which crosses every
// edge of the small blocks at every offset the fuzzer finds. A long one is
// there for what only a long input reaches, the programs' own block filled
// and crossed, so it is read with that block alone, whole or in random
// pieces: with every size it would take most of a second under the
// sanitizers.
constexpr std::size_t long_input = 2048;

bool reads(std::size_t input_size, std::size_t block_size, split_plan plan)
{
    return input_size <= long_input || (block_size == input_block_size && plan != split_plan::bytes);
}

// The most numbers the block run's reader takes at once: few, so that a
// batch ends often, and the programs' batch, with room for the readers at
// a fixed stride (they take a block only where 32 more numbers fit). 0: the
// number reader alone.
constexpr std::size_t batch_sizes[] = {5, 4096};

read_log reads_of(std::string_view input, split_plan plan, std::size_t block_size, std::size_t batch_size)
{
    const bool window_reader = batch_size != 0;
    split_stream split;
    split.input = input;
    split.pieces = pieces_for(input, plan);
    const byte_stream stream = stream_of(split);
    // Exactly the block's size, so that the sanitizer sees a look past it.
    std::vector<char> block(block_size);
    text_input input_block{block.data(), block_size};
    // Exactly the batch's size, so that the sanitizer sees a write past it.
    std::vector<std::int32_t> numbers(window_reader ? batch_size : 1);
    scan_state scan;
    std::int32_t value = 1;
    read_log log;
    std::size_t consumed_at_last_read = 0;
    for (;;) {
        if (window_reader && scan.phase == scan_phase::blank) {
            const char* before = input_block.pos;
            const std::size_t taken = take_plain_numbers(input_block.pos, input_block.end, numbers.data(), batch_size);
            require(input_block.pos >= before && input_block.pos <= input_block.end);
            for (std::size_t i = 0; i < taken; ++i)
                log.outcomes.push_back({true, numbers[i]});
            if (taken > 0) {
                value = numbers[taken - 1];
                consumed_at_last_read = split.consumed - static_cast<std::size_t>(input_block.end - input_block.pos);
                continue;
            }
        }
        const char* before = input_block.pos;
        read_result result = scan_number(scan, input_block.pos, input_block.end, value);
        require(input_block.pos >= before && input_block.pos <= input_block.end);
        if (result == read_result::need_input) {
            require(input_block.pos == input_block.end);  // the block is used up
            const refill_result refilled = refill(input_block, stream);
            if (refilled == refill_result::data)
                continue;
            if (refilled == refill_result::failed) {
                log.status = 2;
                return log;
            }
            result = scan_at_end(scan, value);
        }
        // Bytes consumed in all: whole blocks before this one, and this one so far.
        const std::size_t consumed = split.consumed - static_cast<std::size_t>(input_block.end - input_block.pos);
        switch (result) {
        case read_result::number:
        case read_result::no_number:
            // A read that yields a test has taken at least a sign or a digit.
            require(consumed > consumed_at_last_read);
            consumed_at_last_read = consumed;
            log.outcomes.push_back({result == read_result::number, value});
            require(log.outcomes.size() <= input.size());
            break;
        case read_result::end:
            log.status = 0;
            return log;
        case read_result::stuck:
            log.status = 1;
            return log;
        case read_result::need_input:
            require(false);
        }
    }
}

bool same(const read_log& a, const read_log& b)
{
    if (a.status != b.status || a.outcomes.size() != b.outcomes.size())
        return false;
    for (std::size_t i = 0; i < a.outcomes.size(); ++i)
        if (a.outcomes[i].has_number != b.outcomes[i].has_number || a.outcomes[i].value != b.outcomes[i].value)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const read_log whole = reads_of(input, split_plan::whole, input_block_size, 0);
    for (const std::size_t block_size : block_sizes) {
        for (const split_plan plan : {split_plan::whole, split_plan::bytes, split_plan::random}) {
            if (!reads(size, block_size, plan))
                continue;
            require(same(whole, reads_of(input, plan, block_size, 0)));
            for (const std::size_t batch_size : batch_sizes)
                require(same(whole, reads_of(input, plan, block_size, batch_size)));
        }
    }

    // The model tests the current number after every read that yields one,
    // and stops at the first negative; the reads go on past it, so compare
    // up to there.
    const model_run model = run_model(input);
    std::vector<std::int32_t> tested;
    std::int32_t current = 1;
    for (const read_outcome& outcome : whole.outcomes) {
        if (outcome.has_number)
            current = outcome.value;
        tested.push_back(current);
        if (current < 0)
            break;
    }
    require(tested == model.tested);
    if (tested.empty() || tested.back() >= 0)
        require(whole.status == model.status);
    return 0;
}
