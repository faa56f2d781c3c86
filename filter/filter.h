// The read-test-report loop that both programs run: each program hands it
// its number test and its report line, and returns its result as the exit status.
// filter/ holds the loop, its text input and output and its run on the
// standard streams; the numbers are read out of the text in reading/, and
// the descriptors are read and written in platform/. No number test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A program's number test, in two forms that give the same answers: one
// number at a time, for the numbers the loop reads one by one, and a count
// over a batch of the plain numbers a block holds. Neither writes anything or
// remembers anything between calls.
struct number_test {
    // Whether n is accepted.
    bool (*accepts)(std::int32_t n);
    // How many of numbers[0, size) are accepted; each is 0 <= n < 2^31.
    std::size_t (*count)(const std::int32_t* numbers, std::size_t size);
};

// The count of a test that has no batched form: the test of one number, in
// order, over the batch.
template <bool (*accepts)(std::int32_t)>
std::size_t count_each(const std::int32_t* numbers, std::size_t size)
{
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < size; ++i)
        accepted += accepts(numbers[i]);
    return accepted;
}

// A number test made of the test of one number alone.
template <bool (*accepts)(std::int32_t)>
inline constexpr number_test test_each{accepts, count_each<accepts>};

// Reads decimal integers from standard input and writes `report` to standard
// output (each '\n' in it as a carriage return and line feed) for every number
// that `test` accepts, until a negative number has been read. Where standard
// input is a file, its offset is left at the byte that stopped the run (the
// one after a negative number, a character no read can pass, or a Ctrl-Z),
// for the next reader of the same open file.
//
// Returns the exit status:
//   0  a negative number was read, or the input ended (also at a Ctrl-Z byte);
//   1  a character that no read can pass (neither white space, sign nor digit),
//      a read error, or a failed write.
int run_filter(number_test test, std::string_view report);
