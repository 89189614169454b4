/*
 * Sets a damaged file aside under a free name beside the original: damagedFileAside only picks the
 * name, and moveSqliteFileAside then does the renaming.
 */
#include "platform/store/DamagedFile.h"

#include <ctime>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <system_error>

namespace engine {

namespace {

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    // Appends to the name itself, where `/=` would add a folder level: "a.db" becomes "a.db-wal".
    result += std::string(suffix);
    return result;
}

bool fileExists(const std::filesystem::path& file) {
    std::error_code unknown;
    return std::filesystem::exists(file, unknown);
}

} // namespace

std::filesystem::path damagedFileAside(const std::filesystem::path& file) {
    const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(std::time(nullptr)));
    std::filesystem::path aside = withSuffix(file, ".corrupt-" + stamp);
    // A second file set aside within the same second gets "-2", the next "-3".
    for (int counter = 2; fileExists(aside); ++counter)
        aside = withSuffix(file, fmt::format(".corrupt-{}-{}", stamp, counter));
    return aside;
}

std::string moveSqliteFileAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code failure;
    std::filesystem::rename(file, aside, failure);
    if (failure)
        return failure.message();
    const std::filesystem::path log = withSuffix(file, "-wal");
    if (fileExists(log)) {
        // SQLite looks for the log under the database's name plus "-wal", so the moved pair still
        // opens together.
        std::filesystem::rename(log, withSuffix(aside, "-wal"), failure);
        if (failure)
            return "its write-ahead log stayed behind: " + failure.message();
    }
    std::filesystem::remove(withSuffix(file, "-shm"), failure);
    return {};
}

} // namespace engine
