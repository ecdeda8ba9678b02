/*
 * Writes the texts of the statistics and saves panels and times the "Saved" mark and the notice
 * card. Each frame() looks up the language afresh, so a change of language shows at the next
 * frame. The saves panel's buttons leave their outcome in last_, which SavesPanel::frame turns
 * into the message; an answer that arrives later takes its place there. SavedMark compares Click's
 * level and coins with those of the frame before, then waits for the flush count to grow before it
 * shows the mark.
 */
#include "saves/saves_panels.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "saves/statistics.hpp"
#include "ui/panel_switch.hpp"

namespace klipso {

namespace {

// Empty when the stored number names no language; the callers then leave their texts as they are.
std::optional<Language> language(const Prefs& p) {
    return language_of(p.get_int(keys::jezyk, 0));
}

// Can be called on every frame, since ElementText counts a change only when the new text differs.
// A null element is skipped.
void set(TextElement* element, std::string text) {
    if (element) element->text = std::move(text);
}

// A row with the right key but another type is passed over, so the fallback covers both a missing
// value and one of the wrong type.
template <class T>
T value_in(const std::vector<PrefChange>& rows, std::string_view key, T fallback) {
    for (const auto& row : rows)
        if (row.key == key)
            if (const auto* v = std::get_if<T>(&row.value)) return *v;
    return fallback;
}

} // namespace

void StatisticsPanel::frame() {
    const auto& p = prefs();
    const auto lang = language(p);
    if (!lang) return;
    // Split into whole hours and the minutes left over: 7384 seconds give 7384 / 3600 = 2 hours
    // and 123 % 60 = 3 minutes.
    const std::int32_t seconds = p.get_int(keys::stats_seconds_played, 0);
    set(time_played,
        fill(texts->time_played.in(*lang), {{"hours", whole_number(seconds / 3600)},
                                            {"minutes", std::to_string(seconds / 60 % 60)}}));
    set(taps, whole_number(p.get_int(keys::stats_taps, 0)));
    set(coins_earned, whole_number(p.get_float(keys::stats_coins_earned, 0.0f)) + "$");
    set(coins_spent, whole_number(p.get_float(keys::stats_coins_spent, 0.0f)) + "$");
    set(crates_opened, whole_number(p.get_int(keys::stats_crates_opened, 0)));
    const auto of = [&](std::int32_t count, std::int32_t all) {
        return fill(texts->count_of.in(*lang),
                    {{"count", std::to_string(count)}, {"all", std::to_string(all)}});
    };
    set(items_found,
        of(klipso::items_found(p), static_cast<std::int32_t>(keys::item_numbers.size())));
    set(tubers_owned, of(klipso::tubers_owned(p, shop_tubers), shop_tubers + 2));
    set(best_level, whole_number(p.get_int(keys::stats_best_level, p.get_int(keys::lvl, 1))));
    set(first_played, p.get_string(keys::stats_first_played, Statistics::today()));
}

void SavesPanel::open() {
    // Read here and not on every frame; the rows drawn and the row numbers restore() receives both
    // refer to this copy.
    shown_ = keeping().backups();
    last_.reset();
    keeping().take_answer(); // one for a panel closed while the player chose a file is stale
    show_screen(panel, true);
}

void SavesPanel::close() {
    show_screen(panel, false);
}

void SavesPanel::restore(std::size_t row) {
    if (row >= shown_.size()) return;
    // The keeping counts backups from 1, so row 0 asks for backup 1.
    last_ = keeping().restore(row + 1);
    // A restore starts the scene again; a failed one leaves the list as it was.
    if (!last_->ok) shown_ = keeping().backups();
}

void SavesPanel::export_save() {
    last_ = keeping().export_save();
}

void SavesPanel::import_save() {
    last_ = keeping().import_save();
}

void SavesPanel::frame() {
    // Taken before the message is written, so a late answer shows in the same frame.
    if (auto answer = keeping().take_answer()) last_ = std::move(answer);
    const auto lang = language(prefs());
    if (!lang) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        const bool shown = i < shown_.size();
        if (row.object->active_self() != shown) row.object->set_active(shown);
        // Rows past the last backup stop here, as shown_ has no entry for them.
        if (!shown) continue;
        const auto& rows_of = shown_[i].rows;
        set(row.line, fill(texts->backup_line.in(*lang),
                           {{"time", shown_[i].taken},
                            {"level", whole_number(value_in<std::int32_t>(rows_of, keys::lvl, 1))},
                            {"coins", whole_number(value_in<float>(rows_of, keys::gold, 0.0f))}}));
        set(row.restore_caption, texts->restore.in(*lang));
    }
    set(none, shown_.empty() ? texts->no_backups.in(*lang) : "");
    set(message, last_ ? fill(texts->outcome(last_->what, last_->problem).in(*lang),
                              {{"subject", last_->subject}})
                       : "");
}

// With no notice the card starts hidden and its time at 0, which count_down leaves alone.
void SavedMark::create() {
    if (runtime().save_keeping) notice_ = runtime().save_keeping->take_notice();
    notice_left_ = notice_ ? kNoticeShown : 0.0f;
    show_screen(notice_card, notice_.has_value());
    show_screen(mark, false);
}

void SavedMark::count_down(float& left, SceneObject* shown) {
    // Time already used up returns early, so the object is hidden once, on the frame that crosses
    // 0, and not again on each later frame.
    if (left <= 0.0f) return;
    left -= delta_time();
    if (left <= 0.0f) show_screen(shown, false);
}

void SavedMark::frame() {
    const auto lang = language(prefs());
    // The first frame only sets the starting point, so the level and coins of a loaded game are
    // not taken for a level-up or a purchase.
    if (!started_) {
        started_ = true;
        last_level_ = click->lvl;
        last_gold_ = click->gold;
    }
    // Only a purchase takes coins; only a level-up raises the level.
    if (click->lvl > last_level_ || click->gold < last_gold_) {
        armed_ = true;
        // Only a flush after this moment counts: armed at count 5, the mark waits for 6. Another
        // purchase before then takes the count again.
        flushes_when_armed_ = prefs().flush_count();
    }
    // Updated only after the comparison above, which needs the values of the frame before.
    last_level_ = click->lvl;
    last_gold_ = click->gold;
    if (armed_ && prefs().flush_count() > flushes_when_armed_) {
        armed_ = false;
        left_ = kShown;
        show_screen(mark, true);
    }
    // Without a known language the texts stay as they are, but the countdowns below still run.
    if (lang) {
        text->text = texts->saved.in(*lang);
        if (notice_)
            notice_text->text = fill(texts->outcome(notice_->what, notice_->problem).in(*lang),
                                     {{"subject", notice_->subject}});
    }
    count_down(left_, mark);
    count_down(notice_left_, notice_card);
}

} // namespace klipso
