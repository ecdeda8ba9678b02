// Damaged saves, made at random from a real one with a fixed seed: bytes flipped, pages wiped,
// files cut short or grown, in the main file or in the WAL a crash left. Whatever the damage,
// the store opens (setting aside what it cannot read), its values are of the types the game
// writes, and what it then saves opens again without a word.

#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>

namespace klipso {
namespace {
namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void play_a_while(Prefs& p, int round) {
    p.set_int("lvl", round);
    p.set_float("gold", 1.5f * static_cast<float>(round));
    p.set_string("pseudonim", "Kanał " + std::to_string(round));
    for (int i = 0; i < 120; ++i)
        p.set_int("baseilosc" + std::to_string(i), round + i);
}

// A save closed cleanly, and the main file and WAL that a crash during play leaves.
struct Seeds {
    std::string clean, crashed, crashed_wal;
};

Seeds make_seeds(const fs::path& dir) {
    const fs::path file = dir / "seed.sqlite3";
    {
        SqlitePrefsStore store(file);
        Prefs p;
        p.attach(store);
        play_a_while(p, 1);
        p.flush();
    }
    Seeds seeds;
    seeds.clean = read_bytes(file);
    SqlitePrefsStore store(file);
    Prefs p;
    p.attach(store);
    for (int round = 2; round < 6; ++round) {
        play_a_while(p, round);
        p.flush();
    }
    seeds.crashed = read_bytes(file);
    seeds.crashed_wal = read_bytes(file.string() + "-wal");
    return seeds;
}

std::string mutate(std::string bytes, std::mt19937& random, std::string& how) {
    auto pick = [&](std::size_t n) { return n ? random() % n : 0; };
    switch (random() % 5) {
    case 0: { // a few bytes changed
        const int n = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < n && !bytes.empty(); ++i)
            bytes[pick(bytes.size())] ^= static_cast<char>(1 + random() % 255);
        how = std::to_string(n) + " bytes changed";
        break;
    }
    case 1: { // cut short
        const std::size_t size = pick(bytes.size() + 1);
        bytes.resize(size);
        how = "cut to " + std::to_string(size) + " bytes";
        break;
    }
    case 2: { // a page wiped, as a disk that lost a block
        const std::size_t page = pick(bytes.size() / 4096 + 1) * 4096;
        for (std::size_t i = page; i < page + 4096 && i < bytes.size(); ++i)
            bytes[i] = 0;
        how = "page at " + std::to_string(page) + " wiped";
        break;
    }
    case 3: { // a run of noise
        const std::size_t at = pick(bytes.size());
        const std::size_t n = 1 + pick(600);
        for (std::size_t i = at; i < at + n && i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(random());
        how = std::to_string(n) + " noise bytes at " + std::to_string(at);
        break;
    }
    default: { // grown with noise
        const std::size_t n = 1 + pick(5000);
        for (std::size_t i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>(random()));
        how = "grown by " + std::to_string(n) + " bytes";
        break;
    }
    }
    return bytes;
}

TEST(SaveFuzz, AnyDamagedSaveOpensAndWhatItSavesOpensAgain) {
    test::TempDir seeds_dir;
    const Seeds seeds = make_seeds(seeds_dir.path());
    std::mt19937 random(20240611);
    const int kCases = 300;
    int set_aside = 0;
    for (int n = 0; n < kCases; ++n) {
        test::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        std::string how;
        const int target = static_cast<int>(random() % 3);
        if (target == 0) {
            write_bytes(file, mutate(seeds.clean, random, how));
            how = "clean save, " + how;
        } else if (target == 1) {
            write_bytes(file, mutate(seeds.crashed, random, how));
            write_bytes(file.string() + "-wal", seeds.crashed_wal);
            how = "crashed save, main file " + how;
        } else {
            write_bytes(file, seeds.crashed);
            write_bytes(file.string() + "-wal", mutate(seeds.crashed_wal, random, how));
            how = "crashed save, WAL " + how;
        }
        SCOPED_TRACE("case " + std::to_string(n) + ": " + how);
        std::string note;
        try {
            SqlitePrefsStore store(file);
            note = store.recovery_note();
            Prefs p;
            p.attach(store);
            // The game writes each key with one type; damage never brings back another.
            const std::map<std::string, std::size_t> types = {
                {"lvl", 0}, {"gold", 1}, {"pseudonim", 2}};
            for (const auto& [key, value] : p.sorted()) {
                const auto it = types.find(key);
                const std::size_t expected = it != types.end() ? it->second : 0;
                EXPECT_EQ(value.index(), expected) << key;
            }
            play_a_while(p, 99);
            p.flush();
        } catch (const StoreError& e) {
            ADD_FAILURE() << "damage is not a failure of the disk: " << e.what();
            continue;
        }
        set_aside += !note.empty();
        SqlitePrefsStore again(file);
        EXPECT_EQ(again.recovery_note(), "");
        Prefs p;
        p.attach(again);
        EXPECT_EQ(p.get_int("lvl"), 99);
        EXPECT_EQ(p.get_string("pseudonim"), "Kanał 99");
    }
    // The rest of the damage fell in unused bytes, or in WAL frames that SQLite drops as a
    // crash's torn tail.
    std::printf("%d damaged saves: %d set aside with a message\n", kCases, set_aside);
}

} // namespace
} // namespace klipso
