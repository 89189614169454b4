#include "saving/SavedGameStore.h"

#include "platform/log/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/WriteQueue.h"
#include "platform/system/DataPaths.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using engine::Log;

namespace {

constexpr const char* schema = R"sql(
    PRAGMA journal_mode = WAL;
    PRAGMA synchronous = NORMAL;
    PRAGMA wal_autocheckpoint = 16;
    PRAGMA journal_size_limit = 131072;
    CREATE TABLE IF NOT EXISTS saved_game (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        saved_at_ms INTEGER NOT NULL,
        state TEXT NOT NULL
    );
    SELECT count(*) FROM saved_game;
)sql";

std::int64_t toMillis(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Opens `file` and makes sure it holds the table; the SQLite result code of the first failure.
int openDatabase(const std::filesystem::path& file, engine::SqliteConnection& connection) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection.reset(opened);
    if (code != SQLITE_OK)
        return code;
    sqlite3_busy_timeout(connection.get(), 1000);
    return sqlite3_exec(connection.get(), schema, nullptr, nullptr, nullptr);
}

} // namespace

SavedGameStore& SavedGameStore::instance() {
    static SavedGameStore store;
    return store;
}

std::filesystem::path SavedGameStore::defaultFile() {
    return engine::DataPaths::dataFolder() / fileName;
}

void SavedGameStore::open(const std::filesystem::path& file) {
    waitForSaves();
    saveStatement_.reset();
    connection_.reset();
    file_ = file;
}

sqlite3* SavedGameStore::connection() {
    if (connection_)
        return connection_.get();
    if (file_.empty())
        return nullptr;
    const std::filesystem::path file = file_;
    int code = openDatabase(file, connection_);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        const std::string reason = sqlite3_errstr(code);
        connection_.reset();
        const std::filesystem::path aside = engine::damagedFileAside(file);
        if (const std::string failure = engine::moveSqliteFileAside(file, aside); !failure.empty()) {
            Log::error(fmt::format("Saved game file '{}' is unusable ({}) and could not be moved aside: {}",
                                   file.string(), reason, failure));
            file_.clear(); // said once; nothing is saved in this run
            return nullptr;
        }
        Log::error(fmt::format("Saved game file '{}' was unusable ({}); moved it aside to '{}'",
                               file.string(), reason, aside.string()));
        code = openDatabase(file, connection_);
    }
    if (code != SQLITE_OK) {
        Log::error(fmt::format("Cannot open the saved game file '{}' ({}); games in play are not saved",
                               file.string(),
                               connection_ ? sqlite3_errmsg(connection_.get()) : sqlite3_errstr(code)));
        connection_.reset();
        file_.clear(); // said once; nothing is saved in this run
        return nullptr;
    }
    return connection_.get();
}

bool SavedGameStore::execute(const char* sql) {
    sqlite3* db = connection();
    if (!db)
        return false;
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::error(fmt::format("Saved game file: {}", message ? message : "unknown error"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

void SavedGameStore::save(const GameSnapshot& snapshot) {
    // The frame thread makes the row; the writer thread commits it.
    engine::WriteQueue::instance().post(
        [this, state = snapshot.toJson().dump(), savedAt = toMillis(std::chrono::system_clock::now())] {
            write(state, savedAt);
        });
}

void SavedGameStore::waitForSaves() {
    engine::WriteQueue::instance().drain();
}

void SavedGameStore::write(const std::string& state, std::int64_t savedAt) {
    const auto started = std::chrono::steady_clock::now();
    sqlite3* db = connection();
    if (!db)
        return;
    int code = SQLITE_OK;
    if (!saveStatement_) {
        sqlite3_stmt* prepared = nullptr;
        code = sqlite3_prepare_v2(
            db, "INSERT OR REPLACE INTO saved_game (id, saved_at_ms, state) VALUES (1, ?, ?)", -1, &prepared,
            nullptr);
        saveStatement_.reset(prepared);
    }
    if (sqlite3_stmt* statement = saveStatement_.get(); code == SQLITE_OK && statement) {
        sqlite3_bind_int64(statement, 1, savedAt);
        engine::bindText(statement, 2, state);
        code = sqlite3_step(statement);
        // Ready for the next save, holding no pointer into `state`.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    if (code != SQLITE_DONE) {
        Log::error(fmt::format("Could not save the game in play ({})", sqlite3_errmsg(db)));
        return;
    }
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::lock_guard lock(figuresMutex_);
    ++saves_;
    lastSaveMs_ = took;
    longestSaveMs_ = std::max(longestSaveMs_, took);
}

std::optional<GameSnapshot> SavedGameStore::load(std::chrono::system_clock::time_point now) {
    waitForSaves();
    // Looking makes no file: a first launch (or one after the data was deleted) has none.
    std::error_code ignored;
    if (!connection_ && (file_.empty() || !std::filesystem::exists(file_, ignored)))
        return std::nullopt;
    sqlite3* db = connection();
    if (!db)
        return std::nullopt;
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT saved_at_ms, state FROM saved_game WHERE id = 1", -1, &prepared,
                                  nullptr);
    const engine::SqliteStatement statement(prepared);
    if (code != SQLITE_OK || (code = sqlite3_step(prepared)) != SQLITE_ROW) {
        if (code != SQLITE_DONE)
            Log::error(fmt::format("Could not read the saved game ({})", sqlite3_errmsg(db)));
        return std::nullopt;
    }
    const std::int64_t savedAt = sqlite3_column_int64(prepared, 0);
    const std::string state = engine::columnText(prepared, 1);
    const std::int64_t age = toMillis(now) - savedAt;
    if (age > std::chrono::duration_cast<std::chrono::milliseconds>(longestAge).count()) {
        Log::info("The saved game is older than a day; it is not offered");
        discard();
        return std::nullopt;
    }
    std::string problem;
    std::optional<GameSnapshot> snapshot;
    const nlohmann::json parsed = nlohmann::json::parse(state, nullptr, false);
    if (parsed.is_discarded())
        problem = "it is not JSON";
    else
        snapshot = GameSnapshot::fromJson(parsed, problem);
    if (!snapshot) {
        Log::error("The saved game cannot be read (" + problem + "); discarded");
        discard();
    }
    return snapshot;
}

void SavedGameStore::discard() {
    engine::WriteQueue::instance().post([this] { forget(); });
}

void SavedGameStore::forget() {
    // With a WHERE clause SQLite deletes row by row, so that discarding when nothing is saved (as
    // at every new game) writes nothing; a bare DELETE empties the table's pages even then, which
    // costs a log write and two syncs while the game screen opens.
    execute("DELETE FROM saved_game WHERE true");
}

void SavedGameStore::close() {
    waitForSaves();
    saveStatement_.reset();
    connection_.reset();
    file_.clear();
}
