/*
 * Registers a copy of SQLite's default VFS as the new default, with only its open function
 * replaced, so connections that name no VFS pass through the restriction. The state is shared by
 * the file, so only one such object may live at a time.
 */
#include "tests/support/RestrictedSqliteVfs.h"

#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>

namespace testsupport {

namespace {

sqlite3_vfs* original = nullptr;
sqlite3_vfs restricted{};
RestrictedSqliteVfs::Restriction active = RestrictedSqliteVfs::Restriction::ReadOnly;

int openRestricted(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (active == RestrictedSqliteVfs::Restriction::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // READWRITE|CREATE becomes READONLY here; CREATE must go too, as SQLite allows it only
        // together with READWRITE.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    struct stat status {};
    // A null name means a temporary file, which would have to be created, so it is refused as
    // well.
    if (active == RestrictedSqliteVfs::Restriction::NoNewFiles && (flags & SQLITE_OPEN_CREATE) &&
        (name == nullptr || ::stat(name, &status) != 0)) {
        // SQLite reads the methods of a file whose open failed: leave none.
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return original->xOpen(original, name, file, flags, outFlags);
}

} // namespace

RestrictedSqliteVfs::RestrictedSqliteVfs(Restriction restriction) {
    sqlite3_initialize();
    original = sqlite3_vfs_find(nullptr);
    restricted = *original;
    restricted.zName = "restricted";
    restricted.xOpen = openRestricted;
    active = restriction;
    if (sqlite3_vfs_register(&restricted, 1) != SQLITE_OK)
        std::abort();
}

RestrictedSqliteVfs::~RestrictedSqliteVfs() {
    // Makes the original the default again before the copy is withdrawn.
    sqlite3_vfs_register(original, 1);
    sqlite3_vfs_unregister(&restricted);
}

} // namespace testsupport
