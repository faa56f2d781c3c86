// A byte stream over memory for the tests: input handed out in blocks of a
// chosen size, output collected with the size of every write, and failures
// on request.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "byte_stream.h"

struct memory_stream {
    std::string_view input;
    std::size_t block = 0;             // most bytes one read hands out; 0: all that is left
    bool read_error_at_end = false;    // the end of the input is a read error instead
    std::size_t write_capacity = ~std::size_t{0};  // a write that would pass this many bytes fails
    bool write_fails_once = false;     // then the capacity is lifted: later writes work (a disk freed up)
    std::size_t consumed = 0;          // input bytes handed out so far
    std::string output{};
    std::vector<std::size_t> writes{}; // the size of each write, in order
    std::vector<std::size_t> output_at_read{};  // how much had been written when each read began
    std::size_t given_back = 0;        // input bytes handed back at the end of the run
};

inline byte_stream stream_of(memory_stream& memory, bool line_at_once = false)
{
    auto read = [](void* context, char* buffer, std::size_t size) -> std::ptrdiff_t {
        auto& m = *static_cast<memory_stream*>(context);
        m.output_at_read.push_back(m.output.size());
        std::size_t n = m.input.size() - m.consumed;
        if (n == 0)
            return m.read_error_at_end ? -1 : 0;
        if (m.block != 0 && n > m.block)
            n = m.block;
        if (n > size)
            n = size;
        m.input.copy(buffer, n, m.consumed);
        m.consumed += n;
        return static_cast<std::ptrdiff_t>(n);
    };
    auto write = [](void* context, const char* data, std::size_t size) {
        auto& m = *static_cast<memory_stream*>(context);
        if (m.output.size() + size > m.write_capacity) {
            if (m.write_fails_once)
                m.write_capacity = ~std::size_t{0};
            return false;
        }
        m.output.append(data, size);
        m.writes.push_back(size);
        return true;
    };
    auto give_back = [](void* context, std::size_t count) {
        auto& m = *static_cast<memory_stream*>(context);
        m.given_back += count;
        m.consumed -= count;  // as a file's offset moves back
    };
    return byte_stream{read, write, &memory, line_at_once, give_back};
}
