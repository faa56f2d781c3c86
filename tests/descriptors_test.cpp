// Reading and writing descriptors under signals: a read or write that a
// signal interrupts (EINTR, with a handler installed without SA_RESTART) is
// retried, and no byte is lost or doubled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "descriptors.h"

namespace {

volatile std::sig_atomic_t interruptions = 0;

void count_interruption(int)
{
    interruptions = interruptions + 1;
}

// A pipe, and SIGALRM every 20 ms with a handler that does not restart
// interrupted calls, while a test runs.
class interrupted : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pipe(fds), 0);
        struct sigaction action {};
        action.sa_handler = count_interruption;
        action.sa_flags = 0;  // no SA_RESTART: a blocked read or write fails with EINTR
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
        interruptions = 0;
        const itimerval every_20_ms{{0, 20000}, {0, 20000}};
        ASSERT_EQ(setitimer(ITIMER_REAL, &every_20_ms, nullptr), 0);
    }

    void TearDown() override
    {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous, nullptr);
        close(fds[0]);
        close(fds[1]);
    }

    // Starts a helper thread that cannot take the signal, so it interrupts
    // the test's own call; the helper waits a while before acting.
    template <typename Act>
    std::thread later(Act act)
    {
        return std::thread([act] {
            sigset_t alarm;
            sigemptyset(&alarm);
            sigaddset(&alarm, SIGALRM);
            pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            act();
        });
    }

    int fds[2] = {-1, -1};
    struct sigaction previous {};
};

TEST_F(interrupted, read_waits_on_through_signals)
{
    const int write_end = fds[1];
    std::thread writer = later([write_end] { ASSERT_EQ(write(write_end, "42 -1", 5), 5); });
    char buffer[16];
    const std::ptrdiff_t got = read_descriptor(fds[0], buffer, sizeof buffer);
    writer.join();
    EXPECT_GT(interruptions, 2) << "the signals came while the read waited";
    ASSERT_EQ(got, 5);
    EXPECT_EQ(std::string(buffer, 5), "42 -1");
}

TEST_F(interrupted, read_of_a_non_blocking_descriptor_waits_for_data_through_signals)
{
    // Nothing to read at first: the read waits for data to come, and the
    // signals interrupt that wait too.
    ASSERT_EQ(fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
    std::atomic<bool> read_returned{false};
    std::atomic<bool> hung_up{false};
    const int write_end = fds[1];
    std::thread writer = later([write_end, &read_returned, &hung_up] {
        ASSERT_EQ(write(write_end, "42 -1", 5), 5);
        // A read that waits for anything but data wakes only when the writer
        // hangs up: after ten seconds it does, so that the test ends.
        for (int i = 0; i < 1000 && !read_returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!read_returned) {
            hung_up = true;
            close(write_end);
        }
    });
    char buffer[16];
    const std::ptrdiff_t got = read_descriptor(fds[0], buffer, sizeof buffer);
    read_returned = true;
    writer.join();
    if (hung_up)
        fds[1] = -1;
    EXPECT_GT(interruptions, 2) << "the signals came while the read waited";
    ASSERT_EQ(got, 5);
    EXPECT_EQ(std::string(buffer, 5), "42 -1");
    EXPECT_FALSE(hung_up) << "the data woke the read, not the writer's hang-up";
}

TEST_F(interrupted, write_finishes_through_signals)
{
    // More than a pipe holds, so the write blocks until the reader drains it.
    std::string data(1 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('0' + i % 10);
    std::string received;
    const int read_end = fds[0];
    std::thread reader = later([read_end, &received, size = data.size()] {
        char buffer[4096];
        while (received.size() < size) {
            pollfd ready{read_end, POLLIN, 0};
            if (poll(&ready, 1, 2000) <= 0)
                return;  // the writer gave up
            const ssize_t got = read(read_end, buffer, sizeof buffer);
            if (got <= 0)
                return;
            received.append(buffer, static_cast<std::size_t>(got));
        }
    });
    const bool written = write_descriptor(fds[1], data.data(), data.size());
    reader.join();
    EXPECT_GT(interruptions, 2) << "the signals came while the write waited";
    EXPECT_TRUE(written);
    EXPECT_TRUE(received == data) << "no byte lost or doubled";
}

}  // namespace
