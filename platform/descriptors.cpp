// Reading and writing a file descriptor the way a filter must, on POSIX
// systems.
#include "descriptors.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Waits until `fd` is ready for `events`; an error or hang-up also wakes it,
// and the next read or write then reports what happened.
bool wait_for(int fd, short events)
{
    pollfd p{fd, events, 0};
    for (;;) {
        if (poll(&p, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool is_would_block(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

std::ptrdiff_t read_descriptor(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        if (is_would_block(errno) && wait_for(fd, POLLIN))
            continue;
        return -1;
    }
}

bool write_descriptor(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put > 0) {
            data += put;
            size -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && is_would_block(errno) && wait_for(fd, POLLOUT))
            continue;
        return false;
    }
    return true;
}

void give_back_descriptor(int fd, std::size_t count)
{
    // A pipe, a FIFO, a socket or a terminal has no offset: lseek fails
    // there with ESPIPE and nothing changes.
    lseek(fd, -static_cast<off_t>(count), SEEK_CUR);
}

bool is_terminal(int fd)
{
    return isatty(fd) == 1;
}

void use_binary_standard_streams()
{
}
