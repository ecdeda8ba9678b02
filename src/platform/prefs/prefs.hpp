#pragma once
// The saved state: a flat map from keys to 32-bit ints, floats or strings. Reads and writes hit
// memory; an attached store receives the changed keys in one batch at most once a second
// (write-behind), when the game goes to the background and at quit.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace klipso {

using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefChange {
    std::string key;
    PrefValue value;
};

// Where the saved state lives between runs.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual std::vector<PrefChange> load_all() = 0;
    // Writes all changes atomically: after a crash either all of them or none are kept.
    virtual void write(const std::vector<PrefChange>& changes) = 0;
    virtual void delete_all() = 0;
    // Replaces everything the store holds with `rows`; a store that can, does it atomically.
    virtual void replace_all(const std::vector<PrefChange>& rows) {
        delete_all();
        write(rows);
    }
    // When the file behind the store went away while playing (deleted, moved, replaced), starts
    // a new one, says so in `note` and returns true: the caller then writes the whole state.
    virtual bool renew_if_gone(std::string& note) {
        (void)note;
        return false;
    }
    // Writes a copy of what the store holds beside it, as "<file>.<label>-<time>", never over an
    // existing file; returns the copy's path. Throws when it cannot (a store kept in memory only
    // has nothing to copy and returns an empty path).
    virtual std::filesystem::path keep_copy(std::string_view label) {
        (void)label;
        return {};
    }
};

class Log;

class Prefs {
public:
    using Clock = std::chrono::steady_clock;

    Prefs() = default;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key that is absent, or holds another type, reads as the default.
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    const PrefValue* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    void set_int(std::string_view key, std::int32_t value) { set(key, PrefValue(value)); }
    void set_float(std::string_view key, float value) { set(key, PrefValue(value)); }
    void set_string(std::string_view key, std::string_view value) {
        set(key, PrefValue(std::string(value)));
    }
    // Removes every key; with a store attached the deletion is committed before returning.
    void delete_all();
    // Saves everything now and keeps a dated copy of the saved state beside it (before a full
    // reset); the copy's path, empty without a store. Throws the store's error when it fails.
    std::filesystem::path keep_copy(std::string_view label);
    // Replaces the whole saved state with `rows` (a restored or imported game); with a store
    // attached it is committed before returning, in one go.
    void replace_all(const std::vector<PrefChange>& rows);

    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, PrefValue>> sorted() const;
    std::size_t size() const { return values_.size(); }

    // Loads the store's contents and sends later changes to it; `log` hears of a save that had
    // to be written anew.
    void attach(PrefsStore& store, Log* log = nullptr);
    bool has_unsaved_changes() const { return !dirty_.empty(); }
    void flush();
    // Flushes when something changed and the last flush is at least `interval` old; with nothing
    // to write, still checks once an interval that the store's file is there.
    void flush_if_due(Clock::time_point now,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
    std::uint64_t flush_count() const { return flush_count_; }
    // How many times the saved state has changed (a value set to another, a key added, all
    // removed or replaced): a reader that finds the count as it was may keep what it read.
    std::uint64_t changes() const { return changes_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Values = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;
    using Entry = Values::value_type;
    // The key's entry, nullptr when the key is absent.
    Entry* find_entry(std::string_view key) const;
    // Keys came or went: what the recent slots remember is not trusted any more.
    void keys_changed() { ++key_changes_; }
    void set(std::string_view key, PrefValue value);
    void renew_store_if_gone();

    Values values_;
    // Keys read lately and what they found (absent keys too, which most reads of a new player's
    // state are), by where the key's characters lie: components read the same keys, from the
    // same strings, every frame, found again here without hashing. A slot is trusted only for
    // the very key it holds, and only while no key has come or gone since it was filled.
    struct Recent {
        const char* data = nullptr;
        std::string key;
        std::uint64_t key_changes = 0;
        Entry* entry = nullptr;
    };
    static constexpr int kRecentBits = 9; // the main screen reads some 280 keys a frame
    mutable std::array<Recent, std::size_t{1} << kRecentBits> recent_{};
    std::uint64_t key_changes_ = 1; // an empty slot never matches
    std::uint64_t changes_ = 0;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    PrefsStore* store_ = nullptr;
    Log* log_ = nullptr;
    Clock::time_point last_flush_{};
    Clock::time_point last_check_{};
    std::uint64_t flush_count_ = 0;
};

} // namespace klipso
