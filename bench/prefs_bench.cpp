// What one save costs: a flush of the whole state of a late game (every key changed) to the
// SQLite store, on the disk the benchmark runs from (a tmpfs would hide the cost of syncing).
// Beside it what the game's thread spends on keeping that save: a backup (taken every ten
// minutes of play), the list of backups the saves panel reads, and the save as text both ways.

#include "platform/prefs/backup_shelf.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/save_text.hpp"
#include "platform/prefs/sqlite_store.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace klipso {
namespace {
namespace fs = std::filesystem;

// The keys of a game where everything has been bought and found at least once.
std::vector<std::string> whole_state_keys() {
    std::vector<std::string> keys = {
        "gold",          "exp",      "expMax",       "lvl",           "goldperclick", "suby",
        "wyswietlenia",  "like",     "mnoznik",      "doubleexp",     "ad",           "pseudonim",
        "pseudonimwpis", "yttytul",  "avatarek",     "dajsuba",       "likeup",       "likedown",
        "reputacja123",  "dziala",   "postac100",    "postac101",     "jezyk",        "motyw",
        "muzyka",        "muzyczka", "slidervolume", "activeUpgrade", "activeItem"};
    for (int n = 1; n <= 10; ++n)
        keys.push_back("postac" + std::to_string(n));
    for (int entry = 0; entry < 20; ++entry)
        for (const char* field : {"baseCost", "cost", "count"})
            keys.push_back("Entry" + std::to_string(entry) + field);
    for (const char* item :
         {"1",   "11", "111", "1111", "2", "22", "222", "2222", "3",  "33",  "333", "4",  "44",
          "444", "5",  "55",  "555",  "6", "66", "666", "7",    "77", "777", "8",   "88", "888"})
        for (const char* family :
             {"", "random", "baseilosc", "maxilosc", "cost", "itemek.lvl", "klik"})
            keys.push_back(std::string(family) + item);
    return keys;
}

void BM_FlushOfTheWholeState(benchmark::State& state) {
    const fs::path dir = fs::current_path() / ("prefs-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        SqlitePrefsStore store(dir / "prefs.sqlite3");
        Prefs prefs;
        prefs.attach(store);
        const std::vector<std::string> keys = whole_state_keys();
        float value = 0.0f;
        for (auto _ : state) {
            value += 1.0f;
            for (const auto& key : keys)
                prefs.set_float(key, value);
            prefs.flush();
        }
        state.counters["keys"] = static_cast<double>(keys.size());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FlushOfTheWholeState)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A late game's save in a folder of its own, removed once the store is closed.
class WholeStateSave {
public:
    WholeStateSave() {
        store_.emplace(dir() / "prefs.sqlite3");
        prefs_.attach(*store_);
        change();
    }
    // Every key a new value, saved: a backup of it is never the same as the last.
    void change() {
        value_ += 1.0f;
        for (const auto& key : keys_)
            prefs_.set_float(key, value_);
        prefs_.flush();
    }
    const fs::path& dir() const { return folder_.path; }
    Prefs& prefs() { return prefs_; }
    std::size_t keys() const { return keys_.size(); }

private:
    struct Folder {
        fs::path path = fs::current_path() / ("keeping-bench-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() { fs::remove_all(path); }
    } folder_; // first: it goes last
    std::vector<std::string> keys_ = whole_state_keys();
    std::optional<SqlitePrefsStore> store_;
    Prefs prefs_; // after the store: it goes before it
    float value_ = 0.0f;
};

void BM_BackupOfTheWholeState(benchmark::State& state) {
    WholeStateSave save;
    BackupShelf shelf(save.dir() / "backups");
    for (auto _ : state) {
        state.PauseTiming();
        save.change();
        state.ResumeTiming();
        if (!shelf.take(save.dir() / "prefs.sqlite3")) state.SkipWithError("no backup was taken");
    }
    state.counters["keys"] = static_cast<double>(save.keys());
}
BENCHMARK(BM_BackupOfTheWholeState)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ListOfAFullShelf(benchmark::State& state) {
    WholeStateSave save;
    BackupShelf shelf(save.dir() / "backups");
    for (std::size_t i = 0; i < BackupShelf::kKept; ++i) {
        save.change();
        shelf.take(save.dir() / "prefs.sqlite3");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(shelf.list());
    state.counters["backups"] = static_cast<double>(shelf.list().size());
}
BENCHMARK(BM_ListOfAFullShelf)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SaveTextOfTheWholeState(benchmark::State& state) {
    WholeStateSave save;
    const auto values = save.prefs().sorted();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const SaveText text = write_save_text(values);
        benchmark::DoNotOptimize(read_save_text(text.text));
        bytes = text.text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveTextOfTheWholeState)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace klipso
