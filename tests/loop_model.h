// A plain model of the loop for the tests and fuzzers: the text is taken
// byte by byte, with none of the program's blocks, buffers, batches or block run.
// It lists the numbers the loop tests, in order, the exit status, and where
// the run leaves its input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct model_run {
    std::vector<std::int32_t> tested;
    int status = 0;
    // The offset in the input of the byte that stopped the run, the next
    // byte a reader of the same file reads: the one after a negative number,
    // the character no read can pass, or the Ctrl-Z; at the end of the
    // input, its size.
    std::size_t left = 0;
};

// What the loop writes for `run`: `report`, each '\n' in it as "\r\n", for
// every tested number that `accepts` takes.
template <typename Accepts>
std::string model_output(const model_run& run, Accepts accepts, std::string_view report)
{
    std::string line;
    for (const char c : report)
        line += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string output;
    for (const std::int32_t n : run.tested)
        if (accepts(n))
            output += line;
    return output;
}

// `text` `count` times over, for inputs and expected outputs.
inline std::string repeated(std::string_view text, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

inline model_run run_model(std::string_view input)
{
    // Text input: a Ctrl-Z ends it, and every carriage return is dropped.
    // Each byte of the text keeps its offset in the input, and the end of
    // the text the offset where the input ends or the Ctrl-Z stands.
    std::string text;
    std::vector<std::size_t> offset;
    std::size_t cut = 0;
    for (; cut < input.size() && input[cut] != '\x1a'; ++cut) {
        if (input[cut] != '\r') {
            text += input[cut];
            offset.push_back(cut);
        }
    }
    offset.push_back(cut);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };

    model_run run;
    std::int32_t current = 1;
    std::size_t i = 0;
    // Ends the run with the byte at text[i] unread.
    auto stop = [&](int status) {
        run.status = status;
        run.left = offset[i];
        return run;
    };
    for (;;) {
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i == text.size())
            return stop(0);  // the end of input
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') {
            negative = text[i] == '-';
            ++i;
            if (i == text.size())
                return stop(0);
        } else if (!digit(text[i])) {
            return stop(1);
        }
        if (digit(text[i])) {
            std::uint32_t magnitude = 0;
            for (; i < text.size() && digit(text[i]); ++i)
                magnitude = magnitude * 10 + static_cast<std::uint32_t>(text[i] - '0');
            current = static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
        }
        run.tested.push_back(current);
        if (current < 0)
            return stop(0);
    }
}
