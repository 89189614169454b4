#pragma once

namespace testsupport {

// Makes SQLite's default file system behave as a restricted one while the object lives, for
// conditions a test cannot make with permission bits (root ignores them):
// - ReadOnly: every file opens read-only, as in a read-only folder holding read-only files;
// - NoNewFiles: files that exist open as usual but none can be created, as on a full file system.
class RestrictedSqliteVfs {
public:
    enum class Restriction { ReadOnly, NoNewFiles };

    explicit RestrictedSqliteVfs(Restriction restriction);
    ~RestrictedSqliteVfs();
    RestrictedSqliteVfs(const RestrictedSqliteVfs&) = delete;
    RestrictedSqliteVfs& operator=(const RestrictedSqliteVfs&) = delete;
};

} // namespace testsupport
