// Runs a built program as a child process with real pipes, descriptors and
// terminals around it, for the end-to-end tests.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Whether the programs under test are Windows programs, run under Wine. A
// pseudo-terminal, a non-blocking descriptor and SIGPIPE have no meaning
// there; the cases that need them are skipped.
#ifdef NUMBERFILTERS_E2E_WINDOWS
inline constexpr bool windows_programs = true;
#else
inline constexpr bool windows_programs = false;
#endif

// Whether the child's system calls can be watched and broken (the call shim,
// preloaded: a native Linux build). Where not, the cases that need it are
// skipped.
#ifdef CALL_SHIM_PATH
inline constexpr bool has_call_shim = true;
#else
inline constexpr bool has_call_shim = false;
#endif

// A fault the call shim makes in the child's system calls.
enum class call_fault {
    none,
    short_first_write,  // the first write to standard output takes one byte
    failing_poll,       // every poll fails (ENOMEM)
};

enum class input_kind {
    pipe,
    nonblocking_pipe,
    directory,
    closed,
    file,  // a file holding the input, whose offset the child leaves is reported in `input_offset`
};
enum class output_kind {
    pipe,
    dev_full,
    closed,
    terminal,
    full_nonblocking_pipe,  // non-blocking, full when the child starts, then drained slowly
    limited_file,           // a file of which the child may write only file_size_limit bytes
};

struct run_options {
    input_kind input = input_kind::pipe;
    output_kind output = output_kind::pipe;
    bool ignore_sigpipe = false;  // the child starts with SIGPIPE ignored
    const char* argument = nullptr;  // one command-line argument for the child
    bool endless = false;         // the input is sent over and over until the child exits
    std::size_t trickle = 0;      // send the input this many bytes at a time, with pauses
    std::size_t read_at_most = ~std::size_t{0};  // close standard output's pipe after this many bytes
    std::size_t send_at_most = ~std::size_t{0};  // with `endless`: close the input after this many bytes
    bool count_output_only = false;  // count standard output's bytes in `out_bytes`, keep none
    std::size_t file_size_limit = 0;  // with limited_file: the child's RLIMIT_FSIZE, with SIGXFSZ ignored
    long long file_start = 0;  // with input_kind::file: the input lies at this offset, after a hole, and the child starts there
    int seconds = 20;                // the child is killed after this long
    bool watch_calls = false;        // with the call shim: report the child's writes and polls
    call_fault fault = call_fault::none;  // with the call shim
};

struct run_result {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + the signal that ended the child
    std::size_t sent = 0;  // input bytes the child accepted
    std::size_t out_bytes = 0;  // bytes the child wrote to standard output
    long peak_rss_kib = 0;      // the child's largest resident set
    long long input_offset = -1;  // with input_kind::file: where the child left the file's offset
    std::vector<long> writes{};   // with watch_calls: what each write to standard output returned
    std::size_t polls = 0;        // with watch_calls: the polls the child made
};

run_result run_program(const std::string& path, std::string_view input, const run_options& options = {});

// A child whose standard input and output are pipes held by the test, for a
// conversation of one number and one answer at a time.
struct coprocess {
    pid_t pid = -1;
    int to_child = -1;
    int from_child = -1;
};

coprocess start_coprocess(const std::string& path);
// Waits up to `timeout_ms` for `size` bytes from the child; returns what came.
std::string receive(const coprocess& child, std::size_t size, int timeout_ms);
void send(const coprocess& child, std::string_view text);
// Closes the child's input and returns its exit status as run_result does.
int finish_coprocess(coprocess& child);
