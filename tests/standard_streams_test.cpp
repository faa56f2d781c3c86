// The byte stream the programs run on: each line goes out at once when
// standard output is a terminal, and only then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "standard_streams.h"

namespace {

// Whether the stream set up with `fd` as standard output writes each line
// at once; standard output is put back afterwards.
bool line_at_once_with_output(int fd)
{
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    const bool at_once = set_up_standard_streams().line_at_once;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return at_once;
}

TEST(standard_streams, writes_each_line_at_once_to_a_terminal_only)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const int terminal_side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_side, 0);
    EXPECT_TRUE(line_at_once_with_output(terminal_side));
    close(terminal_side);
    close(terminal);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(line_at_once_with_output(fds[1]));
    close(fds[0]);
    close(fds[1]);

    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    EXPECT_FALSE(line_at_once_with_output(null));
    close(null);
}

}  // namespace
