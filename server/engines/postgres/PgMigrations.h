#pragma once

#include "server/engines/postgres/PgPool.h"

#include <string>
#include <vector>

namespace server {

// One step of the schema: applied once, in order of `version`, and never edited after it shipped
// (a change is a new step).
struct PgMigration {
    int version;
    std::string name;
    std::string sql;
};

// Brings the database's schema up to the last of `migrations`, in one transaction under an
// advisory lock: servers starting at once take turns, and the later ones find the work done.
// Returns the versions this call applied. Throws when a step fails (nothing of it stays) or when
// the database holds a version newer than any known here (an older server on a newer schema).
std::vector<int> applyMigrations(PgPool& pool, const std::vector<PgMigration>& migrations);

} // namespace server
