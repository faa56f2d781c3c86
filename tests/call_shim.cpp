// Preloaded into a program under test (LD_PRELOAD, Linux) to see and to break
// the system calls its descriptor layer makes, where no real pipe or terminal
// can be made to behave so. The size of each write to standard output, and
// each poll, go to the file NUMBERFILTERS_CALL_LOG names, a line each
// ("write 7", "poll"). NUMBERFILTERS_CALL_FAULT picks one fault:
// "short_first_write", the first write to standard output of more than one
// byte takes just one; "failing_poll", every poll fails with ENOMEM.
// The shim defines poll itself, so glibc's fortified inline poll (which
// _FORTIFY_SOURCE, set for the optimised builds, declares in clang's way as
// a definition of its own) must not be declared beside it.
#undef _FORTIFY_SOURCE
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool fault_is(const char* name)
{
    const char* fault = std::getenv("NUMBERFILTERS_CALL_FAULT");
    return fault != nullptr && std::strcmp(fault, name) == 0;
}

// Appends a line to the log, leaving errno as the call being logged set it.
void log_call(const char* line)
{
    const char* path = std::getenv("NUMBERFILTERS_CALL_LOG");
    if (path == nullptr)
        return;
    const int saved = errno;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        syscall(SYS_write, fd, line, std::strlen(line));
        close(fd);
    }
    errno = saved;
}

bool first_write_shortened = false;

int fail_or_poll(pollfd* fds, nfds_t count, int timeout)
{
    log_call("poll\n");
    if (fault_is("failing_poll")) {
        errno = ENOMEM;
        return -1;
    }
    using poll_function = int (*)(pollfd*, nfds_t, int);
    static const auto real_poll = reinterpret_cast<poll_function>(dlsym(RTLD_NEXT, "poll"));
    return real_poll(fds, count, timeout);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (fd == STDOUT_FILENO && size > 1 && !first_write_shortened && fault_is("short_first_write")) {
        first_write_shortened = true;
        size = 1;
    }
    const long put = syscall(SYS_write, fd, data, size);
    if (fd == STDOUT_FILENO) {
        char line[32];
        std::snprintf(line, sizeof line, "write %ld\n", put);
        log_call(line);
    }
    return put;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    return fail_or_poll(fds, count, timeout);
}

// The checked poll that _FORTIFY_SOURCE may call instead.
extern "C" int __poll_chk(pollfd* fds, nfds_t count, int timeout, size_t)
{
    return fail_or_poll(fds, count, timeout);
}
