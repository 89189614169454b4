#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The game's persistent settings: integers and strings addressed by string keys. Keys are typed: a
// key last written as an integer reads as absent through `getString`, and the reverse.
//
// Reads come from a cache loaded at `open`, which every write changes at once. The file is written
// on the write queue's thread (engine::WriteQueue), in the order of the calls, so that the frame
// never waits for SQLite or the disk: every write is its own committed SQLite transaction (WAL
// journal, synchronous=NORMAL) once the queue has run it, and a process killed before that loses
// it whole, with the writes queued after it; `flush` queues a synchronisation that makes everything
// written before it survive a power loss as well. `close` (and so `open`) waits for the queue. A file that is
// not a usable settings database is moved aside as "<file>.corrupt-<timestamp>", with an error line, and
// replaced by a fresh one; when even that is impossible the store keeps its settings in memory.
// A sound file that cannot be written (read-only, in a read-only folder or a full file system, or
// with a broken write-ahead log) is never moved: its settings are loaded without writing and kept
// in memory, with one error line saying that changes will not be saved.
//
// Before `open` (and after `close`) the store holds its settings in memory only and says so with
// one warning line at the first write. Called from the main thread only.
class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The process's store.
    static SettingsStore& instance();

    // Lets go of any open file and loads the settings of `file`, creating it and its folder when
    // absent. Settings written before the call are dropped. True when the store now writes to a
    // file (possibly a fresh one that replaced an unusable file); false when it runs in memory.
    bool open(const std::filesystem::path& file);
    // Closes the file; the store is then empty and in memory.
    void close();

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    std::string getString(std::string_view key, std::string fallback = "") const;

    // Writing the value a key already holds writes nothing.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);

    // Runs `writes` (calls of the setters above) and queues what they wrote as one SQLite
    // transaction, so that a process killed part-way leaves the file with all of them or none. A
    // call made inside `writes` joins the outer transaction. When `writes` throws, nothing of it is
    // written to the file. When the transaction cannot be started the writes are made one by one.
    void transaction(const std::function<void()>& writes);

    // Queues the synchronisation of everything written so far to the disk, after those writes.
    void flush();
    // Returns once the file holds everything written so far (and is synchronised when `flush` was
    // called after it).
    void waitForWrites();

    // Moves on whenever what the getters read may have changed: a write of a new value, a deleted
    // key, `open` and `close`. A reader that derives something from the settings keeps it for as
    // long as the revision stays where it was when it read them, instead of reading every frame.
    // It never goes back, so a revision once seen is never seen again after a change.
    std::uint64_t revision() const { return revision_; }

private:
    class Database;
    struct Write;
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // Queues `write` for the open file (or gathers it into the transaction being made), or warns
    // once that settings are kept in memory only.
    void persist(Write write);

    Values values_;
    std::unique_ptr<Database> database_;
    bool warnedInMemory_ = false;
    // Something was written since the last flush (a flush syncs the disk twice: worth skipping).
    bool unflushed_ = false;
    int transactionDepth_ = 0;
    // The writes of the transaction being made, queued together when its outermost call ends.
    std::vector<Write> gathered_;
    std::uint64_t revision_ = 0;
};

} // namespace engine
