#include "platform/store/SettingsStore.h"

#include "platform/log/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/SqliteFile.h"
#include "platform/store/WriteQueue.h"

#include <fmt/format.h>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr const char* kCreateTable = R"sql(
    CREATE TABLE settings (
        key TEXT PRIMARY KEY NOT NULL,
        kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),
        int_value INTEGER,
        text_value TEXT
    ) WITHOUT ROWID)sql";
const std::vector<std::string> kColumns{"key", "kind", "int_value", "text_value"};

constexpr const char* kUpsertInt = R"sql(
    INSERT INTO settings (key, kind, int_value, text_value) VALUES (?1, 'int', ?2, NULL)
    ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,
                                    text_value = excluded.text_value)sql";
constexpr const char* kUpsertString = R"sql(
    INSERT INTO settings (key, kind, int_value, text_value) VALUES (?1, 'string', NULL, ?2)
    ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,
                                    text_value = excluded.text_value)sql";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM settings";

// Why a file could not be opened: a damaged one is moved aside and replaced; of any other (a
// broken write-ahead log among them) the settings are read without writing when that can be done.
using OpenFailure = SqliteOpenFailure;

// How a settings file is opened: for writing; for reading only, through its write-ahead log; or
// its main file alone, when even reading the log fails (writes that were only in the log are then
// missing, but the rest is there).
enum class Access { ReadWrite, ReadOnly, MainFileOnly };

bool fileExists(const std::filesystem::path& file) {
    std::error_code unknown;
    return std::filesystem::exists(file, unknown);
}

} // namespace

// One open settings file: checks it at open, loads its rows and writes single settings through
// prepared statements. Each write runs in autocommit mode, so it is a transaction of its own.
class SettingsStore::Database {
public:
    // Opens `file`, checks that it is a sound settings database and replaces `values` by its
    // settings. Throws OpenFailure when it cannot; `values` is then unchanged. Opened for reading
    // only, it loads the settings and can write nothing.
    Database(const std::filesystem::path& file, Values& values, Access access = Access::ReadWrite) {
        switch (access) {
        case Access::ReadWrite:
            connection_ = openVerifiedSqlite(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                             "PRAGMA integrity_check");
            break;
        case Access::ReadOnly:
            connection_ = openVerifiedSqlite(file.string(), SQLITE_OPEN_READONLY, "PRAGMA integrity_check");
            break;
        case Access::MainFileOnly:
            connection_ = openVerifiedSqlite(sqliteImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                             "PRAGMA integrity_check");
            break;
        }
        const bool hasTable = verifySchema();
        if (access != Access::ReadWrite) {
            if (hasTable) {
                values = load(file);
            } else {
                values.clear();
            }
            return;
        }
        useWriteAheadLog();
        if (!hasTable) {
            createSqliteSchema(connection_.get(), {"settings"}, kCreateTable);
        }
        upsertInt_ = prepare(kUpsertInt);
        upsertString_ = prepare(kUpsertString);
        delete_ = prepare(kDelete);
        values = load(file);
    }

    bool writeInt(std::string_view key, int value) {
        bindText(upsertInt_.get(), 1, key);
        sqlite3_bind_int(upsertInt_.get(), 2, value);
        return run(upsertInt_.get());
    }

    bool writeString(std::string_view key, std::string_view value) {
        bindText(upsertString_.get(), 1, key);
        bindText(upsertString_.get(), 2, value);
        return run(upsertString_.get());
    }

    bool erase(std::string_view key) {
        bindText(delete_.get(), 1, key);
        return run(delete_.get());
    }

    // With synchronous=NORMAL a checkpoint syncs the log before copying it into the database and
    // syncs the database after, which makes every committed write durable.
    bool checkpoint() {
        const int code =
            sqlite3_wal_checkpoint_v2(connection_.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
        if (code != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(connection_.get());
        }
        return code == SQLITE_OK;
    }

    // Runs one statement without results (BEGIN, COMMIT, ROLLBACK).
    bool execute(const char* sql) {
        const int code = sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(connection_.get());
        }
        return code == SQLITE_OK;
    }

    const std::string& lastError() const { return lastError_; }

private:
    void check(int code, std::string_view doing) const {
        if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
            const char* message = connection_ ? sqlite3_errmsg(connection_.get()) : sqlite3_errstr(code);
            throw OpenFailure(sqliteProblemOf(code), fmt::format("{}: {}", doing, message));
        }
    }

    SqliteStatement prepare(const char* sql, std::string_view doing = "preparing a statement") const {
        sqlite3_stmt* prepared = nullptr;
        const int code =
            sqlite3_prepare_v3(connection_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        SqliteStatement statement(prepared);
        check(code, doing);
        return statement;
    }

    // Runs a query that yields at least one row and returns the first column of its first row.
    std::string firstText(const char* sql, std::string_view doing) const {
        const SqliteStatement statement = prepare(sql, doing);
        const int code = sqlite3_step(statement.get());
        check(code, doing);
        return code == SQLITE_ROW ? columnText(statement.get(), 0) : std::string();
    }

    // True when the settings table exists with the expected columns, false when the database is
    // empty; anything else is another program's file.
    bool verifySchema() const {
        const SqliteStatement columns = prepare("PRAGMA table_info(settings)", "reading the table layout");
        std::vector<std::string> names;
        int code = SQLITE_OK;
        while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
            names.push_back(columnText(columns.get(), 1));
        }
        check(code, "reading the table layout");
        if (names == kColumns) {
            return true;
        }
        if (!names.empty()) {
            throw OpenFailure(SqliteProblem::Damaged,
                              fmt::format("the settings table has columns {}", fmt::join(names, ", ")));
        }
        if (firstText("SELECT count(*) FROM sqlite_schema", "reading the schema") != "0") {
            throw OpenFailure(SqliteProblem::Damaged, "the database has no settings table");
        }
        return false;
    }

    void useWriteAheadLog() const {
        const std::string mode = firstText("PRAGMA journal_mode = WAL", "choosing the journal");
        if (mode != "wal") {
            Log::warning(fmt::format("The settings file uses the '{}' journal: writes are slower", mode));
        }
        check(sqlite3_exec(connection_.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr),
              "choosing the sync mode");
    }

    Values load(const std::filesystem::path& file) const {
        Values loaded;
        const SqliteStatement rows = prepare(kSelectAll, "reading the settings");
        int code = SQLITE_OK;
        while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = rows.get();
            std::string key = columnText(row, 0);
            const std::string kind = columnText(row, 1);
            if (kind == "int" && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_column_int64(row, 2);
                if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
                    loaded.insert_or_assign(std::move(key), Value{static_cast<int>(value)});
                    continue;
                }
            } else if (kind == "string" && sqlite3_column_type(row, 3) == SQLITE_TEXT) {
                loaded.insert_or_assign(std::move(key), Value{columnText(row, 3)});
                continue;
            }
            Log::warning(
                fmt::format("Ignoring the setting '{}' in '{}': its stored value does not fit its kind '{}'",
                            key, file.string(), kind));
        }
        check(code, "reading the settings");
        return loaded;
    }

    // Steps a write statement and makes it ready for the next call.
    bool run(sqlite3_stmt* statement) {
        const int code = sqlite3_step(statement);
        if (code != SQLITE_DONE) {
            lastError_ = sqlite3_errmsg(connection_.get());
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE;
    }

    std::string lastError_;
    SqliteConnection connection_;
    SqliteStatement upsertInt_;
    SqliteStatement upsertString_;
    SqliteStatement delete_;
};

// One setting written, or deleted, on the write queue's thread: a copy of everything it needs.
struct SettingsStore::Write {
    enum class Kind { Int, String, Erase };
    Kind kind;
    std::string key;
    int number = 0;
    std::string text;

    bool applyTo(Database& database) const {
        switch (kind) {
        case Kind::Int:
            return database.writeInt(key, number);
        case Kind::String:
            return database.writeString(key, text);
        case Kind::Erase:
            return database.erase(key);
        }
        return false;
    }

    void applyOrLog(Database& database) const {
        if (!applyTo(database))
            Log::error(fmt::format("Could not save the setting '{}': {}", key, database.lastError()));
    }
};

// The write queue is made first, so that it goes after the store at exit: the store's last writes
// then run while it is still there.
SettingsStore::SettingsStore() {
    WriteQueue::instance();
}

SettingsStore::~SettingsStore() {
    close();
}

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

bool SettingsStore::open(const std::filesystem::path& file) {
    close();
    // The file's settings replace the ones read so far (nothing reads them while this runs).
    ++revision_;
    // Every failure below says in its error line that settings stay in memory.
    warnedInMemory_ = true;
    std::error_code folderFailure;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), folderFailure);
    }
    if (folderFailure) {
        Log::error(
            fmt::format("Cannot create the settings folder '{}' ({}); settings are kept in memory only",
                        file.parent_path().string(), folderFailure.message()));
        return false;
    }
    const bool existed = fileExists(file);
    // SQLite would wait on a named pipe for a writer and take a folder for a damaged file: anything
    // but a regular file is left as it is.
    std::error_code kindFailure;
    if (existed && !std::filesystem::is_regular_file(file, kindFailure)) {
        Log::error(
            fmt::format("Cannot open the settings file '{}' (it is not a regular file); it is left as it "
                        "is and settings are kept in memory only",
                        file.string()));
        return false;
    }
    std::error_code sizeFailure;
    if (existed && std::filesystem::file_size(file, sizeFailure) == 0 && !sizeFailure) {
        Log::warning(fmt::format("Settings file '{}' is empty; starting from the defaults", file.string()));
    }
    // A file that cannot be written keeps its settings: they are read without writing and the
    // game plays on with them in memory.
    const auto loadWithoutWriting = [&](const std::string& reason) {
        if (!existed) {
            Log::error(
                fmt::format("Cannot open the settings file '{}' ({}); settings are kept in memory only",
                            file.string(), reason));
            return;
        }
        std::string readFailure;
        for (const Access access : {Access::ReadOnly, Access::MainFileOnly}) {
            try {
                Database{file, values_, access};
                Log::error(fmt::format("Cannot write the settings file '{}' ({}); loaded its settings{}, "
                                       "changes are kept in memory only and will not be saved",
                                       file.string(), reason,
                                       access == Access::MainFileOnly ? " without its write-ahead log" : ""));
                return;
            } catch (const OpenFailure& failure) {
                readFailure = failure.what();
            }
        }
        Log::error(
            fmt::format("Cannot open the settings file '{}' ({}) nor read it ({}); it is left as it is "
                        "and settings are kept in memory only",
                        file.string(), reason, readFailure));
    };
    try {
        database_ = std::make_unique<Database>(file, values_);
        return true;
    } catch (const OpenFailure& failure) {
        if (failure.problem == SqliteProblem::Unavailable) {
            loadWithoutWriting(failure.what());
            return false;
        }
        const std::filesystem::path aside = damagedFileAside(file);
        const std::string moveFailure = moveSqliteFileAside(file, aside);
        if (!moveFailure.empty()) {
            Log::error(
                fmt::format("Settings file '{}' is unusable ({}) and could not be moved aside to '{}' ({}); "
                            "settings are kept in memory only",
                            file.string(), failure.what(), aside.string(), moveFailure));
            return false;
        }
        Log::error(fmt::format(
            "Settings file '{}' was unusable ({}); moved it aside to '{}' and started a fresh one",
            file.string(), failure.what(), aside.string()));
    }
    try {
        database_ = std::make_unique<Database>(file, values_);
        return true;
    } catch (const OpenFailure& failure) {
        Log::error(
            fmt::format("Cannot create a fresh settings file '{}' ({}); settings are kept in memory only",
                        file.string(), failure.what()));
        return false;
    }
}

void SettingsStore::close() {
    // The writes queued so far go to the file before it is let go.
    waitForWrites();
    database_.reset();
    unflushed_ = false;
    values_.clear();
    warnedInMemory_ = false;
    ++revision_;
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return fallback;
    }
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return fallback;
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : fallback;
}

void SettingsStore::setInt(std::string_view key, int value) {
    if (const auto found = values_.find(key); found != values_.end() && found->second == Value{value})
        return;
    values_.insert_or_assign(std::string(key), Value{value});
    ++revision_;
    persist(Write{Write::Kind::Int, std::string(key), value, {}});
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    if (const auto found = values_.find(key); found != values_.end()) {
        const std::string* held = std::get_if<std::string>(&found->second);
        if (held && *held == value)
            return;
    }
    values_.insert_or_assign(std::string(key), Value{std::string(value)});
    ++revision_;
    persist(Write{Write::Kind::String, std::string(key), 0, std::string(value)});
}

void SettingsStore::deleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
        ++revision_;
    }
    // Runs even for a key missing from the cache: the file may hold a row that did not load.
    persist(Write{Write::Kind::Erase, std::string(key), 0, {}});
}

void SettingsStore::transaction(const std::function<void()>& writes) {
    // Only the outermost call gathers the writes and queues them as one transaction.
    const bool outermost = transactionDepth_ == 0;
    ++transactionDepth_;
    try {
        writes();
    } catch (...) {
        --transactionDepth_;
        if (outermost)
            gathered_.clear(); // none of it is written, as a rolled-back transaction
        throw;
    }
    --transactionDepth_;
    if (!outermost || gathered_.empty())
        return;
    WriteQueue::instance().post([database = database_.get(), batch = std::move(gathered_)] {
        // IMMEDIATE takes the write lock now, so a commit cannot fail for want of it.
        if (!database->execute("BEGIN IMMEDIATE")) {
            Log::error(
                fmt::format("Could not start a settings transaction ({}); writing one setting at a time",
                            database->lastError()));
            for (const Write& write : batch)
                write.applyOrLog(*database);
            return;
        }
        for (const Write& write : batch)
            write.applyOrLog(*database);
        if (!database->execute("COMMIT")) {
            Log::error(fmt::format("Could not save a settings transaction: {}", database->lastError()));
            database->execute("ROLLBACK");
        }
    });
    gathered_.clear();
}

void SettingsStore::flush() {
    if (!unflushed_ || !database_)
        return;
    unflushed_ = false;
    WriteQueue::instance().post([database = database_.get()] {
        if (!database->checkpoint())
            Log::warning(fmt::format("Could not synchronise the settings file: {}", database->lastError()));
    });
}

void SettingsStore::waitForWrites() {
    WriteQueue::instance().drain();
}

void SettingsStore::persist(Write write) {
    if (!database_) {
        if (!warnedInMemory_) {
            warnedInMemory_ = true;
            Log::warning(
                fmt::format("The settings store is not open: '{}' and later settings are kept in memory only",
                            write.key));
        }
        return;
    }
    unflushed_ = true;
    if (transactionDepth_ > 0) {
        gathered_.push_back(std::move(write));
        return;
    }
    WriteQueue::instance().post(
        [database = database_.get(), queued = std::move(write)] { queued.applyOrLog(*database); });
}

} // namespace engine
