// Readable names for parameterised cases, so that `ctest -N` lists words:
// the case's number, then its input spelt out in letters, digits and
// underscores (a space as "_", "-" as "minus", a line feed as "LF", other
// bytes as "x" and their hex value).
#pragma once

#include <cstddef>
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
