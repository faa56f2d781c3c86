// A plain model of the loop for the tests and fuzzers: the text is taken
// byte by byte, with none of the program's blocks, buffers, batches or block run.
// It lists the numbers the loop tests, in order, and the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct model_run {
    std::vector<std::int32_t> tested;
    int status = 0;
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
    std::string text;
    for (const char c : input) {
        if (c == '\x1a')
            break;
        if (c != '\r')
            text += c;
    }
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };

    model_run run;
    std::int32_t current = 1;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i == text.size())
            return run;  // the end of input: status 0
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') {
            negative = text[i] == '-';
            ++i;
            if (i == text.size())
                return run;
        } else if (!digit(text[i])) {
            run.status = 1;
            return run;
        }
        if (digit(text[i])) {
            std::uint32_t magnitude = 0;
            for (; i < text.size() && digit(text[i]); ++i)
                magnitude = magnitude * 10 + static_cast<std::uint32_t>(text[i] - '0');
            current = static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
        }
        run.tested.push_back(current);
        if (current < 0)
            return run;
    }
}
