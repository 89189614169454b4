#pragma once

#include "server/engines/postgres/PgMigrations.h"

#include <vector>

namespace server {

// The server's tables in PostgreSQL, step by step: a shipped step is never edited, a change is a
// new step at the end.
const std::vector<PgMigration>& postgresSchema();

} // namespace server
