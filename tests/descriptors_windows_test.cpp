// The descriptor layer on Windows: standard input and output carry bytes
// unchanged whatever mode the C runtime gave them, only a real console
// counts as a terminal, and a pipe whose other end has gone gives the end of
// input or a failed write.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

#include "descriptors.h"

namespace {

std::string temporary_path(const char* name)
{
    char folder[260];
    const unsigned length = GetTempPathA(sizeof folder, folder);
    return std::string(folder, length) + name;
}

// Puts a text-mode descriptor of `path` in place of standard descriptor
// `fd` while the test runs, as the C runtime leaves a program's streams
// before the loop starts; puts the original back at the end.
class standard_in_text_mode : public testing::Test {
protected:
    void replace(int fd, const std::string& path, int flags)
    {
        target = fd;
        saved = _dup(fd);
        ASSERT_GE(saved, 0);
        const int file = _open(path.c_str(), flags | _O_TEXT, _S_IREAD | _S_IWRITE);
        ASSERT_GE(file, 0);
        ASSERT_EQ(_dup2(file, fd), 0);
        _close(file);
    }

    // Puts the original descriptor back; once is enough.
    void restore()
    {
        if (saved >= 0) {
            _dup2(saved, target);
            _close(saved);
            saved = -1;
        }
    }

    void TearDown() override { restore(); }

    int target = -1;
    int saved = -1;
};

std::string read_file(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, got);
        std::fclose(f);
    }
    return bytes;
}

const std::string text_bytes = "7\r\n\x1a 11\n-1\n";

TEST_F(standard_in_text_mode, output_is_written_byte_for_byte)
{
    const std::string path = temporary_path("numberfilters_output.txt");
    replace(1, path, _O_WRONLY | _O_CREAT | _O_TRUNC);
    use_binary_standard_streams();
    const bool written = write_descriptor(1, text_bytes.data(), text_bytes.size());
    restore();
    EXPECT_TRUE(written);
    EXPECT_EQ(read_file(path), text_bytes) << "no carriage return added";
    std::remove(path.c_str());
}

TEST_F(standard_in_text_mode, input_is_read_byte_for_byte)
{
    const std::string path = temporary_path("numberfilters_input.txt");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text_bytes.data(), 1, text_bytes.size(), f);
        std::fclose(f);
    }
    replace(0, path, _O_RDONLY);
    use_binary_standard_streams();
    char buffer[64];
    std::string got;
    std::ptrdiff_t n;
    while ((n = read_descriptor(0, buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got, text_bytes) << "carriage returns and the Ctrl-Z are the loop's to handle";
    restore();
    std::remove(path.c_str());
}

TEST(is_terminal, is_false_for_the_nul_device_that_isatty_calls_a_device)
{
    const int nul = _open("NUL", _O_WRONLY);
    ASSERT_GE(nul, 0);
    EXPECT_NE(_isatty(nul), 0) << "the NUL device is a character device";
    EXPECT_FALSE(is_terminal(nul));
    _close(nul);
}

TEST(is_terminal, is_false_for_a_pipe_and_a_file)
{
    int fds[2];
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    EXPECT_FALSE(is_terminal(fds[0]));
    EXPECT_FALSE(is_terminal(fds[1]));
    _close(fds[0]);
    _close(fds[1]);

    const std::string path = temporary_path("numberfilters_file.txt");
    const int file = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
    ASSERT_GE(file, 0);
    EXPECT_FALSE(is_terminal(file));
    _close(file);
    std::remove(path.c_str());
}

// Needs a console: under Wine the suite runs this test on its own, with a
// pseudo-terminal as standard input, which gives it one.
TEST(is_terminal, is_true_for_a_console)
{
    const int console = _open("CONOUT$", _O_RDWR);
    ASSERT_GE(console, 0) << "no console to open: run with one (under Wine, a terminal as standard input)";
    EXPECT_TRUE(is_terminal(console));
    _close(console);
}

TEST(pipe_ends, a_pipe_without_a_writer_reads_as_the_end_of_input)
{
    int fds[2];
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    ASSERT_EQ(_write(fds[1], "7 ", 2), 2);
    _close(fds[1]);
    char buffer[16];
    EXPECT_EQ(read_descriptor(fds[0], buffer, sizeof buffer), 2);
    EXPECT_EQ(read_descriptor(fds[0], buffer, sizeof buffer), 0);
    _close(fds[0]);
}

// The read end of a pipe in one state, and the writer's end if it is still
// open.
struct read_end {
    int fd = -1;
    HANDLE writer = INVALID_HANDLE_VALUE;
};

std::string pipe_name(const char* which)
{
    return "\\\\.\\pipe\\numberfilters_" + std::to_string(GetCurrentProcessId()) + "_" + which;
}

int descriptor_of(HANDLE handle)
{
    return _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
}

read_end anonymous_pipe_whose_writer_closed()
{
    int fds[2] = {-1, -1};
    _pipe(fds, 4096, _O_BINARY);
    _close(fds[1]);
    return {fds[0]};
}

// The server's end of a named pipe, with a client connected for writing.
HANDLE named_pipe_with_a_writer(const char* which, DWORD wait_mode, HANDLE* writer)
{
    const std::string name = pipe_name(which);
    const HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | wait_mode, 1, 4096,
                                           4096, 0, nullptr);
    *writer = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return server;
}

read_end named_pipe_whose_writer_closed()
{
    HANDLE writer;
    const HANDLE server = named_pipe_with_a_writer("closed", PIPE_WAIT, &writer);
    CloseHandle(writer);
    return {descriptor_of(server)};
}

read_end named_pipe_whose_writer_was_disconnected()
{
    HANDLE writer;
    const HANDLE server = named_pipe_with_a_writer("disconnected", PIPE_WAIT, &writer);
    DisconnectNamedPipe(server);
    return {descriptor_of(server), writer};
}

read_end empty_non_blocking_named_pipe_with_its_writer()
{
    HANDLE writer;
    const HANDLE server = named_pipe_with_a_writer("empty", PIPE_NOWAIT, &writer);
    return {descriptor_of(server), writer};
}

read_end descriptor_open_only_for_writing()
{
    return {_open("NUL", _O_WRONLY)};
}

struct read_case {
    const char* name;
    read_end (*make)();
    std::ptrdiff_t result;  // of every read: 0 for the end of input, -1 for a failure
};

// What Windows and Wine report for each: ReadFile fails with ERROR_BROKEN_PIPE for a
// closed writer, ERROR_PIPE_NOT_CONNECTED for a disconnected one,
// ERROR_NO_DATA for an empty non-blocking pipe, ERROR_ACCESS_DENIED for a
// descriptor not open for reading.
const read_case read_cases[] = {
    {"an anonymous pipe whose writer closed", anonymous_pipe_whose_writer_closed, 0},
    {"a named pipe whose writer closed", named_pipe_whose_writer_closed, 0},
    {"a named pipe whose writer was disconnected", named_pipe_whose_writer_was_disconnected, 0},
    {"an empty non-blocking named pipe with its writer", empty_non_blocking_named_pipe_with_its_writer, -1},
    {"a descriptor open only for writing", descriptor_open_only_for_writing, -1},
};

TEST(pipe_ends, a_pipe_without_a_writer_ends_the_input_at_every_read_and_other_errors_fail_it)
{
    for (const read_case& c : read_cases) {
        SCOPED_TRACE(c.name);
        const read_end end = c.make();
        ASSERT_GE(end.fd, 0);
        char buffer[16];
        for (int read = 0; read < 3; ++read)
            EXPECT_EQ(read_descriptor(end.fd, buffer, sizeof buffer), c.result) << "read " << read;
        _close(end.fd);
        if (end.writer != INVALID_HANDLE_VALUE)
            CloseHandle(end.writer);
    }
}

TEST(pipe_ends, a_pipe_without_a_reader_fails_the_write)
{
    int fds[2];
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    _close(fds[0]);
    EXPECT_FALSE(write_descriptor(fds[1], "Prime\r\n", 7));
    _close(fds[1]);
}

}  // namespace
