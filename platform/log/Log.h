#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log: every line goes to standard error and, once `openFile` was called, to the log
// file; the most recent lines are also kept in memory so that tests and the automation `log`
// command can read them.
class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(Level level, std::string_view text);

    // Adds a file sink (appending) at `path`, creating its folder.
    static void openFile(const std::filesystem::path& path);
    // Standard error stays on unless a program (a benchmark) asks for quiet.
    static void setStandardErrorEnabled(bool enabled);

    // The lines written since the last call, oldest first.
    static std::vector<Line> takeNewLines();
    // Every line still kept in memory (the latest few thousand), oldest first.
    static std::vector<Line> recentLines();
    // True when a kept line has this level and contains `fragment`.
    static bool contains(Level level, std::string_view fragment);
    static void clearRecent();

    static std::string_view levelName(Level level);
};

} // namespace engine
