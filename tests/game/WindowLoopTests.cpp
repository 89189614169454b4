// The window's frame loop, run as the player runs the game (a window, here on SDL's dummy video
// and audio drivers): a screen at rest sleeps, and SIGTERM still ends the game at once.

#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

TEST(WindowLoop, AMenuAtRestQuitsOnSigterm) {
    testsupport::ScratchFolder folder;
    std::vector<std::string> arguments{BINGO_GAME_BINARY, "--scene", "1", "--data-dir",
                                       folder.path().string()};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t game = -1;
    ASSERT_EQ(posix_spawn(&game, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Long enough for the menu to open and every start-up animation to end: the loop sleeps.
    std::this_thread::sleep_for(3s);
    kill(game, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 50 && ended == 0; ++waited) {
        std::this_thread::sleep_for(100ms);
        ended = waitpid(game, &status, WNOHANG);
    }
    if (ended == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    EXPECT_EQ(ended, game) << "still running 5 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
