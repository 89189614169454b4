/*
 * Runs a child program with its standard input and output on two pipes and its standard error in a
 * file, and trades one line for one line with it. send writes a command, then readLine hands back
 * the next full line and holds surplus bytes in pending_ for the next call. finish closes the
 * input, reaps the child and stores its status, which later calls and the destructor rely on.
 * After it, send returns nothing.
 */
#include "tests/soak/GameProcess.h"

#include <cerrno>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace soak {

GameProcess::GameProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& errorFile)
    : errorFile_(errorFile) {
    // A game that dies while a command is being written must not take this process with it.
    std::signal(SIGPIPE, SIG_IGN);
    int commands[2];
    int answers[2];
    // An early return leaves child_ and both descriptors at -1, so started() is false and send
    // returns nothing. Close-on-exec drops the child's copies of the original pipe ends; with the
    // write end of its own input still open, it would never see end of file.
    if (pipe2(commands, O_CLOEXEC) != 0)
        return;
    if (pipe2(answers, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commands[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::string programText = program.string();
    std::vector<std::string> words{programText};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failure = posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // readLine sees end of file only once no write end is left, so the parent's copy has to go.
    close(commands[0]);
    close(answers[1]);
    if (failure != 0) {
        close(commands[1]);
        close(answers[0]);
        return;
    }
    child_ = child;
    toChild_ = commands[1];
    fromChild_ = answers[0];
}

GameProcess::~GameProcess() {
    // A child whose status is stored has been reaped, and its number may belong to another process
    // by now, so it must not be killed.
    if (child_ > 0 && !status_) {
        kill(child_, SIGKILL);
        finish();
    }
    if (fromChild_ >= 0)
        close(fromChild_);
}

std::optional<nlohmann::json> GameProcess::send(const std::string& command) {
    if (toChild_ < 0)
        return std::nullopt;
    // Logged before the write, so the command that ends the game is in the replay script too.
    log_.push_back(command);
    const std::string line = command + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t count = write(toChild_, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        written += static_cast<std::size_t>(count);
    }
    const auto answer = readLine();
    if (!answer)
        return std::nullopt;
    try {
        return nlohmann::json::parse(*answer);
    } catch (const nlohmann::json::parse_error&) {
        // The caller sees this as a refusal, whereas an empty result means that the exchange broke
        // off.
        return nlohmann::json{{"ok", false}, {"error", "an answer that is not JSON: " + *answer}};
    }
}

std::optional<std::string> GameProcess::readLine() {
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[65536];
        const ssize_t count = read(fromChild_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
}

int GameProcess::finish() {
    if (status_)
        return *status_;
    if (toChild_ >= 0) {
        close(toChild_);
        toChild_ = -1;
    }
    int status = 0;
    if (child_ > 0)
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    status_ = status;
    return status;
}

std::string GameProcess::errorTail(std::size_t lines) const {
    std::ifstream in(errorFile_);
    std::deque<std::string> last;
    for (std::string line; std::getline(in, line);) {
        last.push_back(line);
        if (last.size() > lines)
            last.pop_front();
    }
    std::string text;
    for (const std::string& line : last)
        text += line + "\n";
    return text;
}

} // namespace soak
