// Runs a built program as a child process for the end-to-end tests.
#include "run_program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef PROGRAM_LAUNCHER
// With no launcher defined, command_words finds no words to put before the program's path, so the
// program is executed directly.
#define PROGRAM_LAUNCHER ""
#endif

namespace {

// Throws with the text of errno, so it has to follow the call it judges directly, before another
// call can change errno.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Folds a wait status into one number as a shell does: the exit code itself, or 128 plus the
// signal. A child killed by SIGPIPE (13) gives 141, which no plain exit code of 0 or 1 can be
// mistaken for.
int status_of(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

// Uses wait4 because it reaps the child and reports that one child's resource use in the same
// call; Linux gives ru_maxrss in KiB. A signal that interrupts the wait only restarts it.
int wait_for_child(pid_t pid, long* peak_rss_kib = nullptr)
{
    int raw = 0;
    rusage usage{};
    while (wait4(pid, &raw, 0, &usage) < 0)
        check(errno == EINTR, "wait4");
    if (peak_rss_kib != nullptr)
        *peak_rss_kib = usage.ru_maxrss;
    return status_of(raw);
}

// The test process writes to pipes whose reader may be gone; it must see
// EPIPE rather than die.
void ignore_sigpipe_here()
{
    std::signal(SIGPIPE, SIG_IGN);
}

// The words of the command that starts a program: the launcher the build
// names (an emulator such as Wine or qemu, with its arguments, split at
// spaces; none for a native build), then the program and its argument.
std::vector<std::string> command_words(const std::string& path, const char* argument)
{
    std::vector<std::string> words;
    const std::string_view launcher = PROGRAM_LAUNCHER;
    for (std::size_t start = 0; start < launcher.size();) {
        // The min turns "no more spaces" into the end of the text, so the last word needs no case
        // of its own. For "a  b" the ends found are 1, 2 and 4: the second equals its start and is
        // skipped, leaving "a" and "b".
        const std::size_t end = std::min(launcher.find(' ', start), launcher.size());
        if (end > start)
            words.emplace_back(launcher.substr(start, end - start));
        start = end + 1;
    }
    words.push_back(path);
    if (argument != nullptr)
        words.emplace_back(argument);
    return words;
}

// Runs in the forked child and never returns. A negative `in` or `out` means that the program
// starts with that stream closed; the other settings made here survive the exec and so apply to
// the program.
[[noreturn]] void exec_child(const std::string& path, int in, int out, int err, bool ignore_sigpipe,
                             const char* argument = nullptr, std::size_t file_size_limit = 0,
                             std::vector<std::string>* environment = nullptr)
{
    // putenv keeps a pointer to the string rather than a copy, so the settings must stay alive and
    // unchanged until the exec. The caller's vector does.
    if (environment != nullptr)
        for (std::string& setting : *environment)
            putenv(setting.data());
    // An ignored signal stays ignored across exec. Without this reset the program would inherit
    // the test process's SIG_IGN and never die of SIGPIPE.
    std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    if (file_size_limit != 0) {
        // A write past the limit then fails with EFBIG instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{file_size_limit, file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (in < 0)
        close(STDIN_FILENO);
    else
        dup2(in, STDIN_FILENO);
    if (out < 0)
        close(STDOUT_FILENO);
    else
        dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // The child also holds copies of the parent's pipe ends. If it kept the write end of its own
    // input, it would never see that input end.
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
    std::vector<std::string> words = command_words(path, argument);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The pointers in argv point into `words`, which must not change any more. When the exec
    // fails, _exit leaves without running the exit handlers or flushing the stdio buffers copied
    // from the test process; 127 is the shell's status for a command not found.
    execvp(argv[0], argv.data());
    _exit(127);
}

// The flag belongs to the open file description, so it survives fork and dup2: set on the child's
// end before the fork, it holds for the program's standard stream. The other end of the pipe is
// not affected.
void set_nonblocking(int fd)
{
    check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
}

// Fills the non-blocking pipe `fd` to the brim; returns the bytes it took.
std::size_t fill_pipe(int fd)
{
    const std::string page(4096, '#');
    std::size_t filled = 0;
    // A small non-blocking pipe write goes in whole or not at all, so a refused page can still
    // leave a gap. Halving from 4096 down to 1 closes it: only when a single byte is refused is
    // the pipe really full.
    for (std::size_t size = page.size(); size > 0; size /= 2) {
        ssize_t put = 0;
        while ((put = write(fd, page.data(), size)) > 0)
            filled += static_cast<std::size_t>(put);
        check(errno == EAGAIN, "write");
    }
    return filled;
}

// The environment that preloads the call shim into the child, with its log
// at `log_path` and the fault asked for.
std::vector<std::string> call_shim_environment([[maybe_unused]] const run_options& options,
                                               [[maybe_unused]] const std::string& log_path)
{
    std::vector<std::string> settings;
#ifdef CALL_SHIM_PATH
    settings.push_back(std::string("LD_PRELOAD=") + CALL_SHIM_PATH);
    settings.push_back("NUMBERFILTERS_CALL_LOG=" + log_path);
    // A sanitized program wants its runtime first among the loaded libraries.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already in the environment are kept, with the extra one appended after them.
    settings.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
    if (options.fault == call_fault::short_first_write)
        settings.push_back("NUMBERFILTERS_CALL_FAULT=short_first_write");
    if (options.fault == call_fault::failing_poll)
        settings.push_back("NUMBERFILTERS_CALL_FAULT=failing_poll");
#else
    // A test that asks for a fault must not run without it and pass for the wrong reason, so such
    // a request throws here.
    check(!options.watch_calls && options.fault == call_fault::none, "no call shim in this build");
#endif
    return settings;
}

// The writes and polls the call shim logged.
void read_call_log(const std::string& path, run_result& result)
{
    std::FILE* log = std::fopen(path.c_str(), "r");
    if (log == nullptr)
        return;
    char line[64];
    while (std::fgets(line, sizeof line, log) != nullptr) {
        long put = 0;
        // A line "write 14" adds 14 to the writes, in the order logged; a line that starts with
        // "poll" only raises the count.
        if (std::sscanf(line, "write %ld", &put) == 1)
            result.writes.push_back(put);
        else if (std::strncmp(line, "poll", 4) == 0)
            ++result.polls;
    }
    std::fclose(log);
}

// The child wrote through a duplicate of this descriptor and so moved the shared offset to the end
// of its output. Without the rewind nothing would be read.
std::string read_whole_file(int fd)
{
    std::string content;
    char buffer[65536];
    check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(got));
    return content;
}

}  // namespace

// Sets up the child's streams, forks, then feeds the input and drains both outputs in a single
// poll loop, and only then waits for the exit status. Sending all the input first could deadlock:
// the child would block on a full output pipe while the parent blocked on a full input pipe. A
// failed setup call throws.
run_result run_program(const std::string& path, std::string_view input, const run_options& options)
{
    ignore_sigpipe_here();
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    check(pipe(err_pipe) == 0, "pipe");

    int child_in = -1;
    int in_file = -1;
    switch (options.input) {
    case input_kind::pipe:
    case input_kind::nonblocking_pipe:
        check(pipe(in_pipe) == 0, "pipe");
        child_in = in_pipe[0];
        if (options.input == input_kind::nonblocking_pipe)
            set_nonblocking(child_in);
        break;
    case input_kind::directory:
        child_in = open("/", O_RDONLY | O_DIRECTORY);
        check(child_in >= 0, "open /");
        break;
    case input_kind::closed:
        break;
    case input_kind::file: {
        // One open file shared with the child, as a shell's `< file` is:
        // the offset it leaves is the one the next reader starts at.
        char name[] = "/tmp/numberfilters_input_XXXXXX";
        in_file = mkstemp(name);
        check(in_file >= 0, "mkstemp");
        // The file loses its name at once but lives on until its last descriptor closes, so
        // nothing is left to clean up.
        unlink(name);
        // Past a hole of file_start bytes, which takes no room on disk.
        check(lseek(in_file, options.file_start, SEEK_SET) == options.file_start, "lseek");
        check(write(in_file, input.data(), input.size()) == static_cast<ssize_t>(input.size()), "write");
        // Writing moved the offset past the input; the child has to start at its first byte.
        check(lseek(in_file, options.file_start, SEEK_SET) == options.file_start, "lseek");
        // The duplicate shares its offset with in_file, which stays open here after child_in is
        // closed and can later tell how far the child read.
        child_in = dup(in_file);
        break;
    }
    }

    int child_out = -1;
    int terminal = -1;
    int out_file = -1;
    std::size_t prefilled = 0;  // bytes of ours in the output pipe when the child starts
    switch (options.output) {
    case output_kind::pipe:
        check(pipe(out_pipe) == 0, "pipe");
        child_out = out_pipe[1];
        break;
    case output_kind::full_nonblocking_pipe:
        check(pipe(out_pipe) == 0, "pipe");
        child_out = out_pipe[1];
        set_nonblocking(child_out);
        prefilled = fill_pipe(child_out);
        break;
    case output_kind::limited_file: {
        char name[] = "/tmp/numberfilters_output_XXXXXX";
        out_file = mkstemp(name);
        check(out_file >= 0, "mkstemp");
        unlink(name);
        child_out = dup(out_file);
        break;
    }
    case output_kind::dev_full:
        // This device opens normally but fails each write with ENOSPC.
        child_out = open("/dev/full", O_WRONLY);
        check(child_out >= 0, "open /dev/full");
        break;
    case output_kind::closed:
        break;
    case output_kind::terminal: {
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        check(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0, "posix_openpt");
        child_out = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        check(child_out >= 0, "open pts");
        termios raw{};
        check(tcgetattr(child_out, &raw) == 0, "tcgetattr");
        cfmakeraw(&raw);  // show the program's bytes as they are, with no line-end translation
        check(tcsetattr(child_out, TCSANOW, &raw) == 0, "tcsetattr");
        // The terminal's master side takes the place of the pipe's read end, so the loop below
        // reads both alike.
        out_pipe[0] = terminal;
        break;
    }
    }

    std::string call_log;
    std::vector<std::string> environment;
    if (options.watch_calls || options.fault != call_fault::none) {
        char name[] = "/tmp/numberfilters_calls_XXXXXX";
        // The child learns of the log by its path, through the environment, so this file keeps its
        // name until the log has been read at the end.
        const int log = mkstemp(name);
        check(log >= 0, "mkstemp");
        close(log);
        call_log = name;
        environment = call_shim_environment(options, call_log);
    }

    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0)
        exec_child(path, child_in, child_out, err_pipe[1], options.ignore_sigpipe, options.argument,
                   options.file_size_limit, &environment);

    // The parent must drop its copies of the child's ends. While it held a write end, reading that
    // output would never reach the end, and a held read end would hide from it that the child is
    // gone.
    if (child_in >= 0)
        close(child_in);
    if (child_out >= 0)
        close(child_out);
    close(err_pipe[1]);

    run_result result;
    int to_child = in_pipe[1];
    int from_out = out_pipe[0];
    int from_err = err_pipe[0];
    if (to_child >= 0) {
        // A blocking write of a long input could stall here while the child waits for its output
        // to be read.
        set_nonblocking(to_child);
        if (input.empty() && !options.endless) {
            close(to_child);
            to_child = -1;
        }
    }
    // The position within `input`, which returns to 0 for each round of an endless input;
    // result.sent counts the bytes of all rounds.
    std::size_t sent_here = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    char buffer[65536];

    // Unsent input does not keep the loop going, since a program may end without reading all of
    // it.
    while (from_out >= 0 || from_err >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The mark makes a test that expects an empty standard error fail.
            result.err += "<timed out>";
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (to_child >= 0)
            fds[count++] = {to_child, POLLOUT, 0};
        if (from_out >= 0)
            fds[count++] = {from_out, POLLIN, 0};
        if (from_err >= 0)
            fds[count++] = {from_err, POLLIN, 0};
        // The 100 ms limit brings the loop back to the deadline check even when no stream moves.
        if (poll(fds, count, 100) < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // A hang-up or an error sets revents too, although not asked for; the read or write
            // below then reports it.
            if (fds[i].revents == 0)
                continue;
            const int fd = fds[i].fd;
            if (fd == to_child) {
                std::size_t size = input.size() - sent_here;
                if (options.trickle != 0 && size > options.trickle)
                    size = options.trickle;
                // The subtraction cannot wrap: no write goes past send_at_most, and the pipe is
                // closed once the total reaches it.
                if (size > options.send_at_most - result.sent)
                    size = options.send_at_most - result.sent;
                const ssize_t put = write(fd, input.data() + sent_here, size);
                if (put > 0) {
                    sent_here += static_cast<std::size_t>(put);
                    result.sent += static_cast<std::size_t>(put);
                    if (options.endless && sent_here == input.size())
                        sent_here = 0;
                    if (options.trickle != 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                // A full pipe (EAGAIN) is tried again later; another error, such as EPIPE from a
                // child that has gone, ends the sending. An endless input stops only by such an
                // error or at send_at_most. Closing is what gives the child its end of input.
                if ((put < 0 && errno != EAGAIN) || (!options.endless && sent_here == input.size()) ||
                    result.sent == options.send_at_most) {
                    close(to_child);
                    to_child = -1;
                }
                continue;
            }
            // A slow reader takes a page at a time, with a pause after each.
            const bool slow = fd == from_out && options.output == output_kind::full_nonblocking_pipe;
            const ssize_t got = read(fd, buffer, slow ? 4096 : sizeof buffer);
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (got > 0) {
                const char* bytes = buffer;
                auto size = static_cast<std::size_t>(got);
                if (fd == from_out && prefilled > 0) {
                    // The bytes we filled the pipe with come out first: drop them.
                    const std::size_t ours = std::min(prefilled, size);
                    prefilled -= ours;
                    bytes += ours;
                    size -= ours;
                }
                if (fd == from_out)
                    result.out_bytes += size;
                if (fd == from_err || !options.count_output_only) {
                    std::string& into = fd == from_err ? result.err : result.out;
                    into.append(bytes, size);
                }
                // Closing early plays a reader that leaves. One read may bring more than
                // read_at_most, and all of it is kept, so a test can rely only on the start of the
                // output.
                if (fd == from_out && result.out_bytes >= options.read_at_most) {
                    close(from_out);
                    from_out = -1;
                }
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            close(fd);  // the end of the stream (a terminal reports EIO)
            (fd == from_err ? from_err : from_out) = -1;
        }
    }
    // Must come before the wait: a child still reading would otherwise never see its input end,
    // and the wait would not return.
    if (to_child >= 0)
        close(to_child);
    result.status = wait_for_child(pid, &result.peak_rss_kib);
    if (in_file >= 0) {
        // Counted from the start of the file, so it includes file_start. Read after the wait, when
        // the child can no longer move it.
        result.input_offset = lseek(in_file, 0, SEEK_CUR);
        close(in_file);
    }
    if (out_file >= 0) {
        result.out = read_whole_file(out_file);
        close(out_file);
    }
    if (!call_log.empty()) {
        read_call_log(call_log, result);
        unlink(call_log.c_str());
    }
    return result;
}

// Leaves the program running with both pipes open, for a test to talk to in turns, and discards
// its standard error. The caller ends it with finish_coprocess.
coprocess start_coprocess(const std::string& path)
{
    ignore_sigpipe_here();
    int in_pipe[2];
    int out_pipe[2];
    check(pipe(in_pipe) == 0 && pipe(out_pipe) == 0, "pipe");
    const int null_err = open("/dev/null", O_WRONLY);
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0)
        exec_child(path, in_pipe[0], out_pipe[1], null_err, false);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(null_err);
    return coprocess{pid, in_pipe[1], out_pipe[0]};
}

// Returns fewer than `size` bytes when the time runs out or the output ends, without throwing, so
// a test can also check that nothing comes.
std::string receive(const coprocess& child, std::size_t size, int timeout_ms)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{child.from_child, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the time left is worked out
        // again and ends the loop once it is used up.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        // Takes no more than was asked for; further output stays in the pipe for the next call.
        const ssize_t n = read(child.from_child, buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

void send(const coprocess& child, std::string_view text)
{
    check(write(child.to_child, text.data(), text.size()) == static_cast<ssize_t>(text.size()), "write");
}

// Closing the input first lets a program that still reads come to its end. The output stays open
// until the program has exited, so that its last writes do not meet a closed pipe. The descriptors
// in `child` are not usable afterwards.
int finish_coprocess(coprocess& child)
{
    close(child.to_child);
    const int status = wait_for_child(child.pid);
    close(child.from_child);
    return status;
}
