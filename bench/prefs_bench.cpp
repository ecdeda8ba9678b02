// What one save costs: a flush of the whole state of a late game (every key changed) to the
// SQLite store, on the disk the benchmark runs from (a tmpfs would hide the cost of syncing).

#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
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

} // namespace
} // namespace klipso
