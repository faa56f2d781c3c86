// A byte stream read as text in blocks.
#include "text_input.h"

#include <cstring>

namespace {

constexpr char ctrl_z = '\x1a';

}  // namespace

refill_result refill(text_input& input, const byte_stream& stream)
{
    while (!input.ended) {
        const std::ptrdiff_t got = stream.read(stream.context, input.block, input.block_size);
        if (got < 0)
            return refill_result::failed;
        if (got == 0) {
            input.ended = true;
            input.pos = input.end = input.read_end = input.block;
            return refill_result::ended;
        }
        char* last = input.block + got;
        input.read_end = last;
        if (char* stop = static_cast<char*>(std::memchr(input.block, ctrl_z, static_cast<std::size_t>(got)))) {
            last = stop;  // neither the Ctrl-Z nor anything after it is read
            input.ended = true;
        }
        input.pos = input.block;
        input.end = last;
        if (last != input.block)
            return refill_result::data;
    }
    // The input ended earlier, at a Ctrl-Z: the block stays as it is, used
    // up to the Ctrl-Z, with the bytes from the Ctrl-Z on read but not taken.
    return refill_result::ended;
}
