// Standard input read in blocks.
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
            break;
        }
        char* last = input.block + got;
        if (char* stop = static_cast<char*>(std::memchr(input.block, ctrl_z, static_cast<std::size_t>(got)))) {
            last = stop;  // neither the Ctrl-Z nor anything after it is read
            input.ended = true;
        }
        input.pos = input.block;
        input.end = last;
        if (last != input.block)
            return refill_result::data;
    }
    input.pos = input.end = input.block;
    return refill_result::ended;
}
