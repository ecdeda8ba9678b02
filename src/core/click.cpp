/*
 * Holds the player's live numbers and turns them into saved values, texts and level-ups. create()
 * loads and checks the saved state, Clicked() changes only the fields, and frame() then saves,
 * shows and, once the XP reaches its need, levels up. Because the frame's save comes before
 * level_up(), that method writes its own results to the saved state, and before_save() covers
 * changes made between frames. expslider takes nothing from Click directly: it reads the XP and
 * its need from the saved state.
 */
#include "core/click.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "core/saturating.hpp"
#include "core/sound_values.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

namespace {
void set_text(TextElement* element, std::string value) {
    if (element) element->text = std::move(value);
}
// A value below the ladder's first step leaves the size as it is.
void apply_ladder(TextElement* element, float value, std::span<const SizeStep> ladder) {
    if (!element) return;
    if (auto size = ladder_size(value, ladder)) element->font_size = *size;
}
} // namespace

void Click::create() {
    prefs().set_int(keys::mnoznik, 0); // double coins never survive a restart
    if (lvlupsource) lvlupsource->clip = lvlupsound;
    const Prefs& p = prefs();
    gold = sound_amount(log(), keys::gold, p.get_float(keys::gold, 0.0f), 0.0f);
    exp = sound_amount(log(), keys::exp, p.get_float(keys::exp, 0.0f), 0.0f);
    expMax = sound_need(log(), keys::expMax, p.get_float(keys::expMax, 100.0f), 100.0f);
    // Levels start at 1 and the last one cannot level up.
    lvl = sound_whole(log(), keys::lvl, p.get_int(keys::lvl, 1), 1, INT32_MAX - 1);
    goldperclick =
        sound_whole(log(), keys::goldperclick, p.get_int(keys::goldperclick, 1), 1, INT32_MAX);
    suby = sound_amount(log(), keys::suby, p.get_float(keys::suby, 0.0f), 0.0f);
    set_text(suby_text, number_text(suby) + " subskrypcji");
    wyswietlenia =
        sound_amount(log(), keys::wyswietlenia, p.get_float(keys::wyswietlenia, 0.0f), 0.0f);
    like = sound_amount(log(), keys::like, p.get_float(keys::like, 0.0f), 0.0f);
    last_saved_ = fields(); // as the saved state holds them
    update_dislikes();      // shown from the first frame, which writes the count texts first
    prefs().set_int(keys::doubleexp, 0); // nor does double XP
}

void Click::Clicked() {
    // Compared before the tap is paid: with 0 coins and 1 per tap, the first tap shows no
    // particles and the second does.
    if (gold >= static_cast<float>(goldperclick)) {
        if (efekt) efekt->emit(1);
        if (efekt1) efekt1->emit(1);
    }
    // A mode other than 0 and 1 pays no coins, while XP, views and likes still grow.
    const std::int32_t mode = prefs().get_int(keys::mnoznik, 0);
    if (mode == 0)
        gold += static_cast<float>(goldperclick);
    else if (mode == 1)
        gold += static_cast<float>(goldperclick) * 2.0f;
    exp += prefs().get_int(keys::doubleexp, 0) == 1 ? 2.0f : 1.0f;
    wyswietlenia += 2.0f;
    like += 1.0f;
}

void Click::ShowLeaderboard() {
    if (leaderboards) leaderboards->Show();
}

void Click::frame() {
    // A missing name, or one not saved as text, shows as empty; a saved "1" leaves the text alone.
    const PrefValue* saved = prefs().find(keys::pseudonim);
    const std::string* name = saved ? std::get_if<std::string>(saved) : nullptr;
    const std::string_view shown = name ? std::string_view(*name) : std::string_view();
    if (shown != "1" && UserName && UserName->text != shown) UserName->text = shown;
    save_state();
    set_count_texts();
    update_dislikes();
    set_main_texts();
    apply_size_ladders();
    // Comes after the main texts, so a new level and its need are shown on the next frame. It runs
    // at most once per frame and sets the XP to 0: 105 of 100 leaves no 5 over.
    if (exp >= expMax) level_up();
    set_per_tap_text();
}

void Click::before_save() {
    if (!(fields() == last_saved_)) save_state();
}

void Click::save_state() {
    last_saved_ = fields();
    // expMax is not among these values; level_up() saves it when it raises it.
    Prefs& p = prefs();
    p.set_float(keys::gold, gold);
    p.set_float(keys::exp, exp);
    p.set_int(keys::lvl, lvl);
    p.set_int(keys::goldperclick, goldperclick);
    p.set_float(keys::suby, suby);
    p.set_float(keys::wyswietlenia, wyswietlenia);
    p.set_float(keys::like, like);
}

void Click::set_count_texts() {
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (!language) return;
    const Language l = *language;
    // Returns a maker rather than a text, so that the string is built only if show() asks for it.
    const auto count = [l](float v, CountKind kind) {
        return [v, kind, l] { return abbreviated_count(v, kind, l); };
    };
    dislike_shown_.show(dislike_text, dislike, l, count(dislike, CountKind::Likes));
    like_shown_.show(like_text, like, l, count(like, CountKind::Likes));
    suby_shown_.show(suby_text, suby, l, count(suby, CountKind::Subscribers));
    views_shown_.show(wyswietlenia_text, wyswietlenia, l, count(wyswietlenia, CountKind::Views));
}

void Click::update_dislikes() {
    const float rate = prefs().get_float(keys::reputacja123, 0.0f);
    // The rate acts as a percentage, kept to two decimals: 333 likes at 1.5 give 499.5, rounded to
    // the even 500, then 5.0 dislikes.
    dislike = round_half_even(like * rate) / 100.0f;
    if (prefs().get_int(keys::likedown, 0) == 1) dislike += 1.0f;
}

void Click::set_main_texts() {
    gold_shown_.show(goldDisplay, gold, [this] { return whole_number(gold) + "$"; });
    exp_shown_.show(expInfo, exp, expMax,
                    [this] { return whole_number(exp) + "/" + whole_number(expMax); });
    level_shown_.show(levelText, lvl, [this] { return whole_number(lvl); });
}

void Click::apply_size_ladders() {
    apply_ladder(goldDisplay, gold, ladders::coins);
    apply_ladder(expInfo, expMax, ladders::experience);
    apply_ladder(gpc, static_cast<float>(goldperclick), ladders::per_tap);
}

void Click::level_up() {
    Prefs& p = prefs();
    exp = 0.0f;
    // The gains follow from the new need, not the old: 100 becomes 180, which brings 162
    // subscribers, 72 views and 27 likes.
    expMax = round_half_even(expMax * 1.8f);
    const float subscribers = round_half_even(expMax * 0.9f);
    suby += subscribers;
    p.set_float(keys::suby, suby);
    const float views = round_half_even(expMax * 0.4f);
    wyswietlenia += views;
    p.set_float(keys::wyswietlenia, wyswietlenia);
    const float likes = round_half_even(expMax * 0.15f);
    like += likes;
    p.set_float(keys::like, like);

    // With an unknown language the gain lines keep their old text, but the gains themselves stand.
    if (const auto language = language_of(p.get_int(keys::jezyk, 0))) {
        const bool en = *language == Language::English;
        set_text(pluswidzowie,
                 "+ " + whole_number(subscribers) + (en ? " subscribers" : " widzów"));
        set_text(pluswyswietlenia, "+ " + whole_number(views) + (en ? " views" : " wyświetleń"));
        set_text(pluslike, "+ " + whole_number(likes) + (en ? " likes" : " łapek"));
    }
    lvl = saturating_add(lvl, 1);
    p.set_float(keys::expMax, expMax);
    // Saved with the XP need at once: a save written before the next frame must not hold the
    // new need with the old level.
    p.set_int(keys::lvl, lvl);
    p.set_float(keys::exp, exp);

    if (lvlupsource) lvlupsource->play();
    if (lvlupanim && lvlupanim->animator) lvlupanim->animator->play("nowypoziom");

    if (leaderboards) {
        leaderboards->PostToLeaderboard(lvl);
        // These counts are floats that can outgrow 64 bits; to_score() limits them.
        leaderboards->PostToLeaderboardLikes(to_score(like));
        leaderboards->PostToLeaderboardSubs(to_score(suby));
    }
}

void Click::set_per_tap_text() {
    const std::int32_t mode = prefs().get_int(keys::mnoznik, 0);
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if ((mode != 0 && mode != 1) || !language) return;
    // Doubling in 32 bits would overflow for huge click power; the text shows the true amount.
    const std::int64_t amount = static_cast<std::int64_t>(goldperclick) * (mode == 1 ? 2 : 1);
    // Past 32 bits the amount goes through the float text with its 7 digits: 1,234,567,891 doubled
    // shows as 2,469,136,000.
    per_tap_shown_.show(gpc, amount, *language, [amount, language] {
        const std::string shown = amount > INT32_MAX || amount < INT32_MIN
                                      ? whole_number(static_cast<float>(amount))
                                      : whole_number(static_cast<std::int32_t>(amount));
        return "+ " + shown + (*language == Language::English ? "$ /click" : "$ /klik");
    });
}

void expslider::frame() {
    // level_up() saves the zeroed XP and the new need together, so these two reads belong to the
    // same level.
    ilosc = prefs().get_float(keys::exp, 0.0f);
    maxilosc = prefs().get_float(keys::expMax, 100.0f);
    if (!suwakexp) return;
    suwakexp->set_value(ilosc);
    suwakexp->set_max(maxilosc);
}

} // namespace klipso
