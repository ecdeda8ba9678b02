/*
 * Keeps the saved values in a hash map and hands an attached store just what changed. Reads and
 * `set` share one lookup with a small cache in front; a changed value puts its key in `dirty_`,
 * and `flush` turns those keys into one batch. Code that adds or removes keys must call
 * `keys_changed`, or cached pointers and cached absences go stale. Without a store no key is
 * marked and flushing does nothing.
 */
#include "platform/prefs/prefs.hpp"

#include "platform/services/log.hpp"

#include <algorithm>
#include <cstring>

namespace klipso {

Prefs::Entry* Prefs::find_entry(std::string_view key) const {
    const auto at = reinterpret_cast<std::uintptr_t>(key.data());
    // The multiplication spreads nearby addresses and the shift keeps the top 9 bits, so the index
    // stays within 0 to 511.
    Recent& slot = recent_[((at ^ key.size()) * 0x9E3779B97F4A7C15ULL) >> (64 - kRecentBits)];
    // The text is compared too, since a buffer at the same address may hold another key by now.
    if (slot.data == key.data() && slot.key_changes == key_changes_ && slot.key == key)
        return slot.entry;
    auto it = const_cast<Values&>(values_).find(key);
    slot.data = key.data();
    slot.key.assign(key);
    slot.key_changes = key_changes_;
    slot.entry = it == values_.end() ? nullptr : &*it;
    return slot.entry;
}

const PrefValue* Prefs::find(std::string_view key) const {
    const Entry* e = find_entry(key);
    return e ? &e->second : nullptr;
}

std::int32_t Prefs::get_int(std::string_view key, std::int32_t fallback) const {
    const auto* v = find(key);
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

float Prefs::get_float(std::string_view key, float fallback) const {
    const auto* v = find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
    const auto* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

namespace {
// Floats compare by bits so that writing -0 over 0, or NaN over NaN, still counts as a change.
bool same_value(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // The same NaN written again has equal bits and so is no change, although `==` would call
        // it one.
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}
} // namespace

void Prefs::set(std::string_view key, PrefValue value) {
    Entry* e = find_entry(key);
    if (e) {
        // The per-frame saves mostly write what is already there: those cost no disk write.
        if (same_value(e->second, value)) return;
        e->second = std::move(value);
    } else {
        e = &*values_.emplace(std::string(key), std::move(value)).first;
        // The lookup above has just cached this key as absent; without this the next read could
        // still miss it.
        keys_changed();
    }
    ++changes_;
    if (store_ && !dirty_.contains(key)) dirty_.insert(e->first);
}

void Prefs::delete_all() {
    ++changes_;
    keys_changed();
    values_.clear();
    dirty_.clear();
    if (store_) store_->delete_all();
}

std::filesystem::path Prefs::keep_copy(std::string_view label) {
    if (!store_) return {};
    flush();
    return store_->keep_copy(label);
}

void Prefs::replace_all(const std::vector<PrefChange>& rows) {
    ++changes_;
    // The store goes first: if it throws, the values in memory are still the old ones.
    if (store_) store_->replace_all(rows);
    keys_changed();
    values_.clear();
    dirty_.clear();
    for (const auto& row : rows)
        values_[row.key] = row.value;
}

std::vector<std::pair<std::string, PrefValue>> Prefs::sorted() const {
    std::vector<std::pair<std::string, PrefValue>> out(values_.begin(), values_.end());
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

void Prefs::attach(PrefsStore& store, Log* log) {
    ++changes_;
    store_ = &store;
    log_ = log;
    dirty_.clear();
    keys_changed();
    values_.clear();
    for (auto& change : store.load_all())
        values_[change.key] = std::move(change.value);
    last_flush_ = Clock::now();
}

void Prefs::renew_store_if_gone() {
    std::string note;
    if (!store_->renew_if_gone(note)) return;
    // The new store starts empty, so every key has to go out with the flush that follows.
    for (const auto& entry : values_)
        dirty_.insert(entry.first);
    if (log_) log_->error(note);
}

void Prefs::flush() {
    if (!store_) return;
    // This must run before the test for emptiness, as it may mark every key.
    renew_store_if_gone();
    if (dirty_.empty()) return;
    std::vector<PrefChange> changes;
    changes.reserve(dirty_.size());
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        if (it != values_.end()) changes.push_back({key, it->second});
    }
    store_->write(changes);
    // Reached only when the write did not throw; after a failure the keys stay marked for the next
    // flush.
    dirty_.clear();
    last_flush_ = Clock::now();
    ++flush_count_;
}

void Prefs::flush_if_due(Clock::time_point now, std::chrono::milliseconds interval) {
    if (now - last_flush_ < interval) return;
    // With nothing to write `last_flush_` stands still, so `last_check_` spaces the file checks. A
    // change made after five idle seconds is still written on the next call.
    if (dirty_.empty() && now - last_check_ < interval) return;
    last_check_ = now;
    flush();
}

} // namespace klipso
