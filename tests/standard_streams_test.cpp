// The byte stream the programs run on: each line goes out at once when
// standard input and standard output are both terminals, and only then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "standard_streams.h"

namespace {

// Whether the stream set up with `in` as standard input and `out` as
// standard output writes each line at once; both are put back afterwards.
bool line_at_once_with(int in, int out)
{
    const int saved_in = dup(STDIN_FILENO);
    const int saved_out = dup(STDOUT_FILENO);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    const bool at_once = set_up_standard_streams().line_at_once;
    dup2(saved_in, STDIN_FILENO);
    dup2(saved_out, STDOUT_FILENO);
    close(saved_in);
    close(saved_out);
    return at_once;
}

TEST(standard_streams, writes_each_line_at_once_where_a_terminal_is_both_input_and_output_only)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const int terminal_side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_side, 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int null = open("/dev/null", O_RDWR);
    ASSERT_GE(null, 0);

    EXPECT_TRUE(line_at_once_with(terminal_side, terminal_side));
    // Input from a pipe or a file: a block's lines go out together, to a
    // terminal too.
    EXPECT_FALSE(line_at_once_with(fds[0], terminal_side));
    EXPECT_FALSE(line_at_once_with(null, terminal_side));
    // Output to a pipe or a file, whatever the input.
    EXPECT_FALSE(line_at_once_with(terminal_side, fds[1]));
    EXPECT_FALSE(line_at_once_with(terminal_side, null));
    EXPECT_FALSE(line_at_once_with(fds[0], fds[1]));

    close(null);
    close(fds[0]);
    close(fds[1]);
    close(terminal_side);
    close(terminal);
}

}  // namespace
