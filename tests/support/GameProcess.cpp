/*
 * Starts the game with two pipes as its standard input and output, then trades one line of command
 * for one line of JSON. inspect() and finish() both go through send(), which blocks until the
 * child ends its line or closes its output. Both finish() and killHard() reap the child and set
 * pid_ to -1, which makes a later call to either return at once.
 */
#include "tests/support/GameProcess.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

GameProcess::GameProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these four descriptors out of the child; the dup2 copies made below
    // don't inherit the flag and stay open there.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the pipes to the game process");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string program = binary.string();
    std::vector<std::string> all{program, "--headless", "--script", "-"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends, or reading would never reach end of file after the
    // child dies.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fdopen(fromChild[0], "r");
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
}

GameProcess::~GameProcess() {
    if (pid_ > 0)
        killHard();
    if (input_ >= 0)
        close(input_);
    if (output_)
        fclose(output_);
}

nlohmann::json GameProcess::send(std::string_view command) {
    std::string line(command);
    line += '\n';
    // write may accept only part of the line, so the loop goes on from where it stopped.
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t wrote = write(input_, line.data() + written, line.size() - written);
        if (wrote <= 0)
            return nullptr;
        written += static_cast<std::size_t>(wrote);
    }
    std::string answer;
    for (int c = fgetc(output_); c != EOF && c != '\n'; c = fgetc(output_))
        answer += static_cast<char>(c);
    if (answer.empty())
        return nullptr;
    // Parsing without exceptions gives a discarded value, not null, for malformed text.
    return nlohmann::json::parse(answer, nullptr, false);
}

nlohmann::json GameProcess::inspect(std::string_view name) {
    const nlohmann::json answer = send("inspect " + std::string(name));
    return answer.is_object() && answer.contains("state") ? answer["state"] : nlohmann::json(nullptr);
}

bool GameProcess::killHard() {
    if (pid_ <= 0)
        return false;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // False when the child had already ended in another way before the signal.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int GameProcess::finish() {
    if (pid_ <= 0)
        return -1;
    send("quit");
    close(input_);
    // Keeps the destructor from closing the descriptor a second time.
    input_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
