// A byte stream over memory for the fuzzers: the input is handed out in
// pieces by a plan (all at once, one byte at a time, or at split points drawn
// from the input itself), bytes handed back are taken off what was handed
// out, as a file's offset moves back, and the output is collected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_stream.h"

enum class split_plan { whole, bytes, random };

struct split_stream {
    std::string_view input;
    std::vector<std::size_t> pieces;  // the size of each read, in order
    std::size_t next_piece = 0;
    std::size_t consumed = 0;
    std::size_t reads = 0;
    std::string output;
    std::size_t writes = 0;
};

// The sizes in which `plan` hands out `input`; the random plan draws them
// from a generator seeded with a hash of the input, so a finding replays.
inline std::vector<std::size_t> pieces_for(std::string_view input, split_plan plan)
{
    std::vector<std::size_t> pieces;
    if (plan == split_plan::whole) {
        pieces.push_back(input.size());
        return pieces;
    }
    std::uint64_t state = 14695981039346656037u;
    for (const char c : input)
        state = (state ^ static_cast<unsigned char>(c)) * 1099511628211u;
    for (std::size_t left = input.size(); left > 0;) {
        std::size_t size = 1;
        if (plan == split_plan::random) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            size = 1 + (state >> 33) % 17;
        }
        size = size < left ? size : left;
        pieces.push_back(size);
        left -= size;
    }
    return pieces;
}

inline byte_stream stream_of(split_stream& split, bool line_at_once = false)
{
    auto read = [](void* context, char* buffer, std::size_t size) -> std::ptrdiff_t {
        auto& s = *static_cast<split_stream*>(context);
        ++s.reads;
        if (s.next_piece == s.pieces.size())
            return 0;
        std::size_t n = s.pieces[s.next_piece];
        if (n > size) {  // a piece larger than the block goes in two reads
            s.pieces[s.next_piece] -= size;
            n = size;
        } else {
            ++s.next_piece;
        }
        s.input.copy(buffer, n, s.consumed);
        s.consumed += n;
        return static_cast<std::ptrdiff_t>(n);
    };
    auto write = [](void* context, const char* data, std::size_t size) {
        auto& s = *static_cast<split_stream*>(context);
        s.output.append(data, size);
        ++s.writes;
        return true;
    };
    auto give_back = [](void* context, std::size_t count) {
        auto& s = *static_cast<split_stream*>(context);
        s.consumed -= count;  // as a file's offset moves back
    };
    return byte_stream{read, write, &split, line_at_once, give_back};
}

// Stops the fuzzer with a finding when a property fails.
inline void require(bool property)
{
    if (!property)
        __builtin_trap();
}
