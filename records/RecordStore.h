#pragma once

#include "platform/store/Sqlite.h"
#include "records/RecordBody.h"
#include "rules/GameRecord.h"
#include "rules/Gametype.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the records keep of the games older than the last `keptGames`, per mode: finished games
// folded into sums, so that the statistics still count them.
struct FoldedTotals {
    int games = 0;
    long long totalSum = 0;
    int best = 0;
    int patterns = 0;
    int blackouts = 0;
    int wrongDaubs = 0;
    int wrongClaims = 0;
};

// The game records: a SQLite file of its own ("records.sqlite3" beside the settings) with a table
// of games (one row a game, its lists as JSON), the per-mode totals of folded games and the
// daily scores by date. The schema's version is the file's user_version.
//
// A game's row is inserted when it is dealt and updated after every event, each write committed
// on its own, so that a killed game leaves its record so far, unfinished; the end of the game is
// one transaction (the finished row, the daily score, the folding of games past the last 1,000),
// synchronised to the disk, so that a finished game survives a power cut. The schema is made in
// one transaction; a file a killed first launch left half-made is taken as new. A file that is
// not a usable records database is moved aside as "<file>.corrupt-<time>" with an error line and
// replaced by a fresh one. A sound file that cannot be written (a read-only file or folder) is
// read into memory, so its games still count, and this run's games are kept in memory with it;
// when no file can be used the records live in memory.
// Nothing here is sent anywhere. Main thread only.
class RecordStore {
public:
    // 2: every record says what a replay needs; the games kept from version 1 are marked as not
    // replayable (the games table's `replayable` column) when the file is opened.
    static constexpr int SchemaVersion = 2;
    static constexpr std::size_t DefaultKeptGames = 1000;

    // The write queue is made first, so that it goes after the store at exit: the store's last
    // writes then run while it is still there.
    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    static RecordStore& instance();
    // "records.sqlite3" in the data folder.
    static std::filesystem::path DefaultFile();

    // Lets go of any open file and opens `file`, creating it and its folder when absent. False when
    // the records now live in memory.
    bool open(const std::filesystem::path& file);
    // Back to an empty store in memory.
    void close();

    // Sets the id of the record of a game just dealt (unfinished) and inserts it on the write
    // queue's thread. The first daily game dealt on a date takes the date's daily score, at
    // whatever state it reaches, finished or not (its claim synchronised to the disk); a later one
    // becomes practice. The ids and the claimed dates are known from the file, so that nothing
    // here waits for it.
    void begin(GameRecord& record);
    // Writes the record's progress (and a daily game's score with it, in one transaction) on the
    // write queue's thread (engine::WriteQueue), so that a claim never waits for the disk. The
    // calls that read wait for the writes queued before them.
    void update(const GameRecord& record);
    // Returns once every write queued so far is committed.
    void waitForWrites();
    // Marks the record finished and, on the write queue's thread, writes it in one transaction
    // synchronised to the disk; games past the newest `keptGames` are folded into the totals.
    void finish(GameRecord& record);

    // The newest `count` records, newest first; rows that cannot be read are skipped with a warning.
    std::vector<GameRecord> recent(std::size_t count);
    // The summaries of every kept game, newest first.
    std::vector<GameSummary> summaries();
    // The newest finished game's record; none before the first finished game.
    std::optional<GameRecord> lastFinished();
    std::array<FoldedTotals, 4> folded();
    // The daily scores by date.
    std::map<std::string, int, std::less<>> dailyResults();

    // How many games are kept whole; tests lower it.
    std::size_t keptGames = DefaultKeptGames;

private:
    // Opens the file (see `open`), not yet knowing its ids and dates.
    bool openFile(const std::filesystem::path& file);
    // Reads the id the next game takes and the dates whose daily game was dealt.
    void learnIds();
    // Inserts a record `begin` made, with its daily claim.
    void insertStarted(const GameRecord& record);
    sqlite3* connection();
    bool execute(const char* sql, std::string_view doing);
    // Writes the record's progress at once (on the write queue's thread, or inside a call that
    // waited for it).
    void write(const GameRecord& record);
    void writeFinished(const GameRecord& record);
    void foldOldGames();
    // Makes everything committed so far survive a power cut.
    void synchronise();

    engine::SqliteConnection connection_;
    // The progress write, prepared once per connection (and finalised before it closes), and the
    // text of the record it wrote last, which the next write mostly repeats.
    engine::SqliteStatement updateStatement_;
    RecordBody body_;
    // What `begin` decides without the file: the next game's id (0 until learnt from the file) and
    // the dates whose daily game is claimed.
    std::int64_t nextId_ = 0;
    std::set<std::string, std::less<>> claimedDates_;
};
