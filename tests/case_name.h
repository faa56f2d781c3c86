// Readable names for parameterised cases, so that `ctest -N` lists words:
// the case's number, then its input spelt out in letters, digits and
// underscores (a space as "_", "-" as "minus", a line feed as "LF", other
// bytes as "x" and their hex value); and what a failure of a case says of
// it, in place of GoogleTest's bytes of the case's struct.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

inline std::string case_name(std::size_t index, std::string_view input)
{
    static constexpr const char* hex = "0123456789abcdef";
    std::string name = std::to_string(index);
    name += input.empty() ? "_empty" : "_";
    for (const char c : input) {
        if (name.size() > 48) {
            name += "_etc";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            name += c;
        else if (c == ' ')
            name += '_';
        else if (c == '-')
            name += "minus";
        else if (c == '+')
            name += "plus";
        else if (c == '\n')
            name += "LF";
        else if (c == '\r')
            name += "CR";
        else if (c == '\t')
            name += "TAB";
        else
            (((name += 'x') += hex[byte >> 4]) += hex[byte & 15]);
    }
    return name;
}

// The name generator for a case type with an `input` member.
struct name_by_input {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return case_name(info.index, info.param.input);
    }
};

// Text as a quoted string, its quote, backslash and other control bytes
// escaped as in C ("7 -1\n", "\x1a").
inline std::string quoted_text(std::string_view text)
{
    static constexpr const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            (out += '\\') += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte >= 0x7f)
            (((out += "\\x") += hex[byte >> 4]) += hex[byte & 15]);
        else
            out += c;
    }
    return out += '"';
}

// What a failing case's message says of it ("where GetParam() = ..."):
// its name, or, for a case with an input and no name, its input quoted.
// Each test file declares, beside its case type, where GoogleTest looks:
//   void PrintTo(const its_case& c, std::ostream* os) { print_case(c, os); }
template <typename Case>
void print_case(const Case& c, std::ostream* os)
{
    if constexpr (requires { c.name; })
        *os << c.name;
    else
        *os << "input " << quoted_text(c.input);
}
