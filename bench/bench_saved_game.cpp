// Measures the saved game on a real file (in the temporary folder: it must be on a disk, not in
// memory, for the synchronised figure to mean anything): one save of a long two-card game in play
// (the snapshot copied on the frame thread, made JSON and the row replaced on the write queue's thread,
// in one committed transaction whose log is synchronised, as after every call and daub) beside the
// same save not synchronised; the frame thread's stall while another program keeps the disk busy;
// and reading it back and checking it, as the menu does when it opens.

#include "rules/Deal.h"
#include "saving/SavedGameStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// This thread's context switches so far: voluntary ones (it waited, as for a lock) and
// involuntary ones (another thread was given its core).
std::pair<long, long> threadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// The CPU time this thread has run, in microseconds: a stall far longer than its CPU time was
// spent waiting (the thread preempted by another, or waiting for a lock), not working.
double threadCpuMicroseconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e6 + static_cast<double>(used.tv_nsec) / 1e3;
}

// A two-card 75-ball game as its seed deals it, 50 calls in, the called numbers of both cards
// marked and their whole rows scored: a state the saved game's checks accept, as a real game's is.
GameSnapshot longGame() {
    GameSnapshot snapshot;
    snapshot.mode = Gametype::DualCardHard;
    snapshot.seed = 123456;
    snapshot.recordId = 42;
    const DealtGame dealt = Deal(snapshot.mode, *snapshot.seed);
    snapshot.ballOrder = dealt.ballOrder;
    snapshot.called.assign(snapshot.ballOrder.begin(), snapshot.ballOrder.begin() + 50);
    const std::set<int> called(snapshot.called.begin(), snapshot.called.end());
    for (const std::vector<int>& numbers : dealt.cards) {
        GameSnapshot::Card card;
        for (std::size_t i = 0; i < 25; ++i) {
            card.values[i] = numbers[i];
            card.marked[i] = i == 12 || called.count(card.values[i]) > 0;
        }
        for (int row = 0; row < 5; ++row)
            if (std::all_of(card.marked.begin() + row * 5, card.marked.begin() + row * 5 + 5,
                            [](bool marked) { return marked; }))
                card.rows.push_back(row);
        snapshot.cards.push_back(card);
    }
    snapshot.score = 4560;
    snapshot.gameClock = 31.5f;
    return snapshot;
}

// The floor: the same row replaced in the same kind of file, committed without synchronising the
// log (synchronous=NORMAL, what every save did before a power cut was taken into account).
double unsyncedSaveMicroseconds(const std::filesystem::path& file, const std::string& state, int saves) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 16;"
                 "CREATE TABLE saved_game (id INTEGER PRIMARY KEY, saved_at_ms INTEGER, state TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* save = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO saved_game VALUES (1, ?, ?)", -1, &save, nullptr);
    const auto start = Clock::now();
    for (int i = 0; i < saves; ++i) {
        sqlite3_bind_int64(save, 1, i);
        sqlite3_bind_text(save, 2, state.c_str(), static_cast<int>(state.size()), SQLITE_STATIC);
        sqlite3_step(save);
        sqlite3_reset(save);
    }
    const double each = microsecondsSince(start) / saves;
    sqlite3_finalize(save);
    sqlite3_close(db);
    return each;
}

// Writes to the disk beside the saves until stopped, as a parallel build does: 1 MB blocks, each
// synchronised, over and over the same 64 MB of a file of its own (so the disk fills no further).
class DiskLoad {
public:
    explicit DiskLoad(const std::filesystem::path& file) : file_(file) {
        writer_ = std::thread([this] { run(); });
    }
    ~DiskLoad() {
        stop_ = true;
        writer_.join();
        std::filesystem::remove(file_);
    }
    DiskLoad(const DiskLoad&) = delete;
    DiskLoad& operator=(const DiskLoad&) = delete;

    std::size_t megabytesWritten() const { return written_; }

private:
    void run() {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return;
        std::vector<char> block(std::size_t{1} << 20, 'x');
        constexpr std::size_t span = 64;
        while (!stop_) {
            const off_t offset = static_cast<off_t>((written_ % span) * block.size());
            if (::pwrite(fd, block.data(), block.size(), offset) < 0 || ::fdatasync(fd) != 0)
                break;
            ++written_;
        }
        ::close(fd);
    }

    std::filesystem::path file_;
    std::thread writer_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> written_{0};
};

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-saved-game-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        SavedGameStore& store = SavedGameStore::instance();
        store.open(folder / SavedGameStore::fileName);
        const GameSnapshot snapshot = longGame();
        store.save(snapshot); // opens the file
        store.waitForSaves();
        constexpr int saves = 1000;
        // A save made and committed, one after another on a quiet disk.
        double total = 0;
        double longest = 0;
        for (int i = 0; i < saves; ++i) {
            const auto start = Clock::now();
            store.save(snapshot);
            store.waitForSaves();
            const double took = microsecondsSince(start);
            total += took;
            longest = std::max(longest, took);
        }
        std::printf("save of a two-card game 50 calls in, committed: %.1f us, the longest of %d %.1f us\n",
                    total / saves, saves, longest);
        // What synchronising every save (so that a power cut loses at most the save it cuts) costs.
        const double floor =
            unsyncedSaveMicroseconds(folder / "floor.sqlite3", snapshot.toJson().dump(), saves);
        std::printf("  the same save not synchronised (floor): %.1f us; synchronised: %.1fx the floor, "
                    "goal: under 1 ms a save\n",
                    floor, total / saves / floor);

        // The frame thread's part of a save (the snapshot copied and queued), one every 2 ms
        // (faster than any game saves), while the disk is kept busy.
        {
            DiskLoad load(folder / "disk-load");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            double stallTotal = 0;
            double stallLongest = 0;
            double stallLongestCpu = 0;
            std::pair<long, long> stallLongestSwitches;
            double cpuLongest = 0;
            const auto begun = Clock::now();
            for (int i = 0; i < saves; ++i) {
                const auto start = Clock::now();
                const double cpuStart = threadCpuMicroseconds();
                const auto switchesBefore = threadSwitches();
                store.save(snapshot);
                const double took = microsecondsSince(start);
                const double cpu = threadCpuMicroseconds() - cpuStart;
                const auto switchesAfter = threadSwitches();
                stallTotal += took;
                if (took > stallLongest) {
                    stallLongest = took;
                    stallLongestCpu = cpu;
                    stallLongestSwitches = {switchesAfter.first - switchesBefore.first,
                                            switchesAfter.second - switchesBefore.second};
                }
                cpuLongest = std::max(cpuLongest, cpu);
                std::this_thread::sleep_until(start + std::chrono::milliseconds(2));
            }
            store.waitForSaves();
            const double seconds = microsecondsSince(begun) / 1e6;
            std::printf("under a disk load (%zu MB written and synchronised beside them in %.1f s):\n",
                        load.megabytesWritten(), seconds);
            std::printf("  frame thread's part of a save: %.1f us; the longest stall of %d %.3f ms "
                        "(goal under 0.5 ms: %s)\n",
                        stallTotal / saves, saves, stallLongest / 1000,
                        stallLongest < 500 ? "met" : "NOT met");
            std::printf(
                "  of the longest stall %.3f ms ran on the CPU; meanwhile the thread waited %ld times "
                "and was preempted %ld times; the most CPU time of one save %.3f ms\n",
                stallLongestCpu / 1000, stallLongestSwitches.first, stallLongestSwitches.second,
                cpuLongest / 1000);
            std::printf("  the longest commit on the writer thread: %.3f ms\n",
                        store.longestSaveMilliseconds());
        }

        constexpr int loads = 200;
        const auto start = Clock::now();
        for (int i = 0; i < loads; ++i)
            if (!store.load())
                return 1;
        std::printf("read back and checked: %.1f us\n", microsecondsSince(start) / loads);
        std::printf("saved game file: %.0f KB (with its write-ahead log %.0f KB)\n",
                    static_cast<double>(std::filesystem::file_size(folder / SavedGameStore::fileName)) / 1024,
                    static_cast<double>(std::filesystem::file_size(
                        folder / (std::string(SavedGameStore::fileName) + "-wal"))) /
                        1024);
        store.close();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
