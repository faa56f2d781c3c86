// The README's behaviour table, row by row as README.md has it, through both
// built programs: each row's primefilter input, and perfectfilter's input of
// the same shape with perfect numbers in place of the primes, must give the
// row's number of lines and exit status. The table is read from README.md
// itself (its path comes from the build), so a row changed there is tested
// as it reads. Every platform's build runs it, so the bytes and statuses are
// the same on each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_case.h"
#include "run_program.h"

namespace {

struct behaviour_row {
    std::string input;  // primefilter's input, as the table's first column spells it
    int lines;
    int status;
    std::string perfect_input;  // the same shape for perfectfilter
};

void PrintTo(const behaviour_row& row, std::ostream* os)
{
    *os << "input " << quoted_text(row.input) << " (perfectfilter's " << quoted_text(row.perfect_input) << "), "
        << row.lines << " lines, status " << row.status;
}

// The cells of a table row `| a | b |`, trimmed; a `|` inside a code span
// is part of its cell.
std::vector<std::string> cells_of(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    bool in_code = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`')
            in_code = !in_code;
        if (c == '|' && !in_code) {
            const std::size_t first = cell.find_first_not_of(' ');
            const std::size_t last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

// The input a first cell spells: code spans, their backslash escapes (\t,
// \v, \f, \r, \n, \\) decoded, and the words Ctrl-Z (the byte 0x1a) between
// them, separated by commas. Empty, with `error` set, for anything else.
std::string input_of(const std::string& cell, std::string& error)
{
    std::string input;
    std::size_t i = 0;
    while (i < cell.size()) {
        if (cell[i] == '`') {
            const std::size_t end = cell.find('`', i + 1);
            if (end == std::string::npos) {
                error = "an unclosed code span";
                return "";
            }
            for (std::size_t k = i + 1; k < end; ++k) {
                if (cell[k] != '\\' || k + 1 == end) {
                    input += cell[k];
                    continue;
                }
                const char escaped = cell[++k];
                const std::string from = "tvfrn\\";
                const std::string to = "\t\v\f\r\n\\";
                const std::size_t which = from.find(escaped);
                if (which == std::string::npos) {
                    error = std::string("an unknown escape \\") + escaped;
                    return "";
                }
                input += to[which];
            }
            i = end + 1;
        } else if (cell.compare(i, 6, "Ctrl-Z") == 0) {
            input += '\x1a';
            i += 6;
        } else {
            error = "\"" + cell.substr(i) + "\" is neither a code span nor Ctrl-Z";
            return "";
        }
        if (cell.compare(i, 2, ", ") == 0)
            i += 2;
        else if (i < cell.size()) {
            error = "parts not separated by \", \"";
            return "";
        }
    }
    return input;
}

// The test's own answers, independent of the programs': plain trial
// division, and the perfect numbers below 2^31 (with 1, which perfectfilter
// reports too).
bool is_prime_plainly(std::uint32_t n)
{
    for (std::uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return n >= 2;
}

bool is_reported_by_perfectfilter(std::uint32_t n)
{
    for (const std::uint32_t perfect : {1u, 6u, 28u, 496u, 8128u, 33550336u})
        if (n == perfect)
            return true;
    return false;
}

// perfectfilter's input of the same shape: each number (a sign, then digits
// with carriage returns between them) whose value, modulo 2^32, is a prime
// below 2^31 becomes a perfect number with at least as many digits, as
// spelt (the same sign and leading zeros, carriage returns at the same
// places, and as far past 2^32 as it was); one that perfectfilter would
// report but primefilter not becomes the next number; every other byte, and
// every number whose value turns negative, stays. Empty, with `error` set,
// where a number is too long to carry over.
std::string perfect_input_of(const std::string& input, std::string& error)
{
    static constexpr std::uint32_t perfect[] = {6, 28, 496, 8128, 33550336};
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    std::size_t used = 0;  // perfect numbers used so far, taken in turn
    std::size_t i = 0;
    while (i < input.size()) {
        const bool sign = input[i] == '+' || input[i] == '-';
        std::size_t k = i + (sign ? 1 : 0);
        if (k == input.size() || !digit(input[k])) {
            out += input[i++];
            continue;
        }
        // The digits and where the carriage returns among them stand.
        std::string digits;
        std::vector<std::size_t> returns;
        for (; k < input.size(); ++k) {
            if (digit(input[k]))
                digits += input[k];
            else if (input[k] == '\r' && k + 1 < input.size() && digit(input[k + 1]))
                returns.push_back(digits.size());
            else
                break;
        }
        const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size() - 1);
        if (digits.size() - zeros > 19) {
            error = "a number too long to carry over: " + digits;
            return "";
        }
        const std::uint64_t spelt = std::stoull(digits);
        const bool minus = input[i] == '-';
        const auto value = static_cast<std::uint32_t>(minus ? 0 - spelt : spelt);
        std::uint32_t replacement = value;
        if (value < 1u << 31 && is_prime_plainly(value)) {
            std::vector<std::uint32_t> long_enough;
            for (const std::uint32_t p : perfect)
                if (std::to_string(p).size() >= digits.size() - zeros || spelt >= 1ull << 32)
                    long_enough.push_back(p);
            if (long_enough.empty())
                long_enough.assign(std::begin(perfect), std::end(perfect));
            replacement = long_enough[used++ % long_enough.size()];
        } else if (value < 1u << 31 && is_reported_by_perfectfilter(value)) {
            replacement = value + 1;
        }
        // The same distance past 2^32, on the same side of zero.
        const std::uint64_t respelt = minus ? spelt + value - replacement : spelt - value + replacement;
        std::string new_digits = std::string(zeros, '0') + std::to_string(respelt);
        for (std::size_t r = returns.size(); r-- > 0;)
            if (returns[r] < new_digits.size())
                new_digits.insert(returns[r], "\r");
        if (sign)
            out += input[i];
        out += new_digits;
        i = k;
    }
    return out;
}

// The rows of the README's table of primefilter's inputs, and what was
// wrong with any row that could not be read.
struct readme_table {
    std::vector<behaviour_row> rows;
    std::vector<std::string> errors;
};

readme_table read_readme_table()
{
    readme_table table;
    std::ifstream readme(README_PATH);
    if (!readme) {
        table.errors.push_back(std::string("cannot read ") + README_PATH);
        return table;
    }
    std::string line;
    while (std::getline(readme, line) && line.rfind("| `primefilter` input", 0) != 0) {
    }
    std::getline(readme, line);  // the line under the heading
    while (std::getline(readme, line) && line.rfind("|", 0) == 0) {
        const std::vector<std::string> cells = cells_of(line);
        std::string error;
        behaviour_row row;
        if (cells.size() < 3) {
            error = "fewer than three cells";
        } else {
            row.input = input_of(cells[0], error);
            try {
                row.lines = std::stoi(cells[1]);
                row.status = std::stoi(cells[2]);
            } catch (const std::exception&) {
                error = "its lines or status is not a number";
            }
            if (error.empty())
                row.perfect_input = perfect_input_of(row.input, error);
        }
        if (!error.empty())
            table.errors.push_back(line + ": " + error);
        else
            table.rows.push_back(row);
    }
    return table;
}

const readme_table& the_table()
{
    static const readme_table table = read_readme_table();
    return table;
}

TEST(behaviour_table_in_the_readme, is_read_whole)
{
    for (const std::string& error : the_table().errors)
        ADD_FAILURE() << "README.md's behaviour table: " << error;
    EXPECT_GE(the_table().rows.size(), 10u) << "README.md's behaviour table not found";
}

class behaviour_table : public testing::TestWithParam<behaviour_row> {};

TEST_P(behaviour_table, both_programs_give_the_row)
{
    const behaviour_row& row = GetParam();
    expect_run(PRIMEFILTER_PATH, {row.input, report_lines("Prime", row.lines), row.status});
    expect_run(PERFECTFILTER_PATH, {row.perfect_input, report_lines("Perfect", row.lines), row.status});
}

INSTANTIATE_TEST_SUITE_P(readme, behaviour_table, testing::ValuesIn(the_table().rows),
                         [](const auto& info) { return case_name(info.index, info.param.input); });

}  // namespace
