// Standard input read as text in blocks.
#include "text_input.h"

#include <algorithm>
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
        input.carriage_returns = std::memchr(input.block, '\r', static_cast<std::size_t>(last - input.block)) != nullptr;
        if (last != input.block)
            return refill_result::data;
    }
    input.pos = input.end = input.block;
    input.carriage_returns = false;
    return refill_result::ended;
}

void drop_carriage_returns(text_input& input)
{
    if (!input.carriage_returns)
        return;
    input.carriage_returns = false;
    // The bytes from pos on belong to the loop's own block: pos only points
    // into it read-only for the readers' sake.
    char* first = input.block + (input.pos - input.block);
    char* last = input.block + (input.end - input.block);
    char* cr = static_cast<char*>(std::memchr(first, '\r', static_cast<std::size_t>(last - first)));
    if (cr != nullptr)
        input.end = std::remove(cr, last, '\r');
}
