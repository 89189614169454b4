#pragma once

namespace engine {
class ScriptDriver;
}

// The automation commands of the records: `records [N]` answers the newest N records (10 when
// not given) as JSON, newest first; `stats` answers the figures of the statistics screen.
void AddRecordsCommands(engine::ScriptDriver& driver);
