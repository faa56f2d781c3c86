// Writes the benchmark's workloads, the same bytes on every run:
//   w1: 10^6 integers uniform in [0, 2^31), one per line
//   w2: 10^7 integers uniform in [0, 1000), one per line
//   w3: the 10^5 largest primes below 2^31, ascending
// Each goes to NAME.txt followed by a line "-1", and to NAME.factor.txt
// without it (factor(1) rejects negative numbers); w2 also to w2.crlf.txt,
// with carriage return and line feed line ends, as Windows writes text, and
// with other separators: w2.tab.txt with a tab after each number (as paste
// and spreadsheets' exports give), w2.formfeed.txt with form feeds,
// w2.space.txt with spaces, w2.tab8.txt with a tab after every eighth
// number and spaces otherwise, and w2.plus8.txt one per line with a '+'
// before every eighth.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "splitmix.h"

namespace {

void write_file(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

std::string lines_of(const std::vector<std::uint32_t>& numbers, const char* line_end)
{
    std::string text;
    text.reserve(numbers.size() * 12);
    for (const std::uint32_t n : numbers)
        text += std::to_string(n) + line_end;
    return text;
}

// The numbers, each followed by `separator` but every eighth (the eighth,
// the sixteenth, ...) by `eighth`, and with `eighth_sign` before it.
std::string separated(const std::vector<std::uint32_t>& numbers, const char* separator, const char* eighth,
                      const char* eighth_sign = "")
{
    std::string text;
    text.reserve(numbers.size() * 12);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const bool is_eighth = i % 8 == 7;
        text += (is_eighth ? eighth_sign : "") + std::to_string(numbers[i]) + (is_eighth ? eighth : separator);
    }
    return text;
}

void write_workload(const std::string& dir, const char* name, const std::vector<std::uint32_t>& numbers)
{
    const std::string text = lines_of(numbers, "\n");
    write_file(dir + "/" + name + ".txt", text + "-1\n");
    write_file(dir + "/" + name + ".factor.txt", text);
}

// The `count` largest primes below 2^31, by a sieve of the top of the range.
std::vector<std::uint32_t> largest_primes(std::size_t count)
{
    constexpr std::int64_t top = std::int64_t{1} << 31;
    constexpr std::int64_t size = 3'000'000;  // holds well over 10^5 primes near 2^31
    constexpr std::int64_t low = top - size;
    std::vector<bool> composite(size, false);
    std::vector<bool> small_composite(46341, false);
    for (std::int64_t p = 2; p < 46341; ++p) {
        if (small_composite[p])
            continue;
        for (std::int64_t m = p * p; m < 46341; m += p)
            small_composite[m] = true;
        for (std::int64_t m = (low + p - 1) / p * p; m < top; m += p)
            composite[m - low] = true;
    }
    std::vector<std::uint32_t> primes;
    for (std::int64_t i = size - 1; i >= 0 && primes.size() < count; --i)
        if (!composite[i])
            primes.push_back(static_cast<std::uint32_t>(low + i));
    return {primes.rbegin(), primes.rend()};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_inputs DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::uint64_t state = 1;
    std::vector<std::uint32_t> w1(1'000'000);
    for (auto& n : w1)
        n = static_cast<std::uint32_t>(splitmix_next(state) >> 33);
    write_workload(dir, "w1", w1);

    std::vector<std::uint32_t> w2(10'000'000);
    for (auto& n : w2)
        n = static_cast<std::uint32_t>(((splitmix_next(state) >> 32) * 1000) >> 32);
    write_workload(dir, "w2", w2);
    write_file(dir + "/w2.crlf.txt", lines_of(w2, "\r\n") + "-1\r\n");
    write_file(dir + "/w2.tab.txt", lines_of(w2, "\t") + "-1\n");
    write_file(dir + "/w2.formfeed.txt", lines_of(w2, "\f") + "-1\n");
    write_file(dir + "/w2.space.txt", lines_of(w2, " ") + "-1\n");
    write_file(dir + "/w2.tab8.txt", separated(w2, " ", "\t") + "-1\n");
    write_file(dir + "/w2.plus8.txt", separated(w2, "\n", "\n", "+") + "-1\n");

    write_workload(dir, "w3", largest_primes(100'000));
    return 0;
}
