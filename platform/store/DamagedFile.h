#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Moving a damaged file out of the way, so that a fresh one can take its place and the old one
// stays for a look: the settings store, the analytics queue and the notification store do this.

// "<file>.corrupt-<local time>", with a counter when a file of that name already exists.
std::filesystem::path damagedFileAside(const std::filesystem::path& file);

// Moves an SQLite `file` and its write-ahead log to `aside` and drops its shared-memory index. The
// log must go too: left beside a fresh file it would be replayed into it. Returns the reason on
// failure, empty on success.
std::string moveSqliteFileAside(const std::filesystem::path& file, const std::filesystem::path& aside);

} // namespace engine
