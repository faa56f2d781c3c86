// Reading and writing a file descriptor the way a filter must, on Windows:
// through the C runtime's descriptors (a read through the descriptor's
// handle), with standard input and output in binary mode, and a console told
// apart from other character devices.
#include "descriptors.h"

#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The C runtime writes at most INT_MAX bytes a call, and reads are kept to
// the same.
unsigned int clamp_count(std::size_t size)
{
    return size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
}

}  // namespace

std::ptrdiff_t read_descriptor(int fd, char* buffer, std::size_t size)
{
    // Read from the handle itself, so that the error that ends a failed read
    // says whether the input has ended; the descriptor is in binary mode, so
    // the C runtime's _read would do no more than this.
    const std::intptr_t handle = _get_osfhandle(fd);
    if (handle == -1)
        return -1;
    DWORD got = 0;
    if (ReadFile(reinterpret_cast<HANDLE>(handle), buffer, clamp_count(size), &got, nullptr))
        return static_cast<std::ptrdiff_t>(got);  // 0: the end of a file, a console or (under Wine) a Linux pipe
    switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:         // the pipe's writer has closed its end
    case ERROR_PIPE_NOT_CONNECTED:  // a named pipe whose server has disconnected the writer
        // A pipe without a writer is the end of input, as on POSIX.
        return 0;
    default:
        // Anything else fails the read: a descriptor not open for reading
        // (ERROR_ACCESS_DENIED), and an empty non-blocking named pipe whose
        // writer is still there (ERROR_NO_DATA), whose input has not ended.
        return -1;
    }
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

void give_back_descriptor(int fd, std::size_t count)
{
    // Only a file on disk has an offset to move; a pipe or a console has none.
    const std::intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || GetFileType(reinterpret_cast<HANDLE>(handle)) != FILE_TYPE_DISK)
        return;
    LARGE_INTEGER move;
    move.QuadPart = -static_cast<LONGLONG>(count);
    SetFilePointerEx(reinterpret_cast<HANDLE>(handle), move, nullptr, FILE_CURRENT);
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
