// Reading and writing a file descriptor the way a filter must, on Windows:
// through the C runtime's descriptors, with standard input and output in
// binary mode, and a console told apart from other character devices.
#include "descriptors.h"

#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The C runtime reads and writes at most INT_MAX bytes a call.
unsigned int clamp_count(std::size_t size)
{
    return size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
}

}  // namespace

std::ptrdiff_t read_descriptor(int fd, char* buffer, std::size_t size)
{
    // A pipe whose writer has gone reads as the end of input, as on POSIX.
    return _read(fd, buffer, clamp_count(size));
}

bool write_descriptor(int fd, const char* data, std::size_t size)
{
    // There is no SIGPIPE: a pipe whose reader has gone fails the write.
    while (size > 0) {
        const int put = _write(fd, data, clamp_count(size));
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool is_terminal(int fd)
{
    // _isatty answers yes for every character device, the NUL device too;
    // only a console has a console mode.
    const std::intptr_t handle = _get_osfhandle(fd);
    DWORD mode = 0;
    return handle != -1 && GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

void use_binary_standard_streams()
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}
