/*
 * Runs the buying and choosing of shop Tubers, the slot of the starting Tuber, and the growth of
 * the panel that holds them. Ownership, the active Tuber and its dislike rate are kept in the
 * preferences: buying writes a Tuber's own key, and choosing requires that key before it writes
 * the active number and the rate. Level and lvlstart build on the text, portrait and notice code
 * of TuberCard.
 */
#include "tubers/level.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "tubers/tuber_table.hpp"

namespace klipso {

namespace {

constexpr const char* kNoticeState = "textinfopost";
constexpr float kPanelWidth = 450.0f;
constexpr float kStepPerTuber = -125.0f;
constexpr float kHeightPerTuber = 249.0f;

constexpr Notice kBought{"Character has been bought", "Udało Ci się zakupić postać"};
constexpr Notice kRefused{"You do not have enough coins or level", "Brakuje ci monet lub poziomu"};
constexpr Notice kChosen{"Character has been chosen", "Ustawiono nową postać"};

// Either element may be null, and a text that already matches is not assigned again.
void set_pair(TextElement* first, TextElement* second, const std::string& text) {
    if (first && first->text != text) first->text = text;
    if (second && second->text != text) second->text = text;
}

void show(SceneObject* o, bool shown) {
    if (o) o->set_active(shown);
}

// Tuber N is owned exactly when its "postac" key holds N.
bool picked(const Prefs& prefs, std::int32_t number) {
    return prefs.get_int(keys::postac(number), 0) == number;
}

void play(SceneObject* sound) {
    if (sound && sound->audio) sound->audio->play();
}

} // namespace

// A rate of 95 gives 105 * 100 / 200 = 52.5, which goes to the even 52; 97 gives 51.5, which also
// goes to 52. Rates from 0 to 100 therefore map to 100 down to 50, never lower.
float rating_percentage(float dislike_rate) {
    return round_half_even((100.0f - dislike_rate + 100.0f) * 100.0f / 200.0f);
}

// --- TuberCard ---------------------------------------------------------------------------

std::optional<Language> TuberCard::current_language() const {
    return language_of(prefs().get_int(keys::jezyk, 0));
}

void TuberCard::set_level_and_price_texts() {
    set_pair(required_level_text, required_level_text_black,
             "Level: " + number_text(required_level));
    set_pair(cost_of_character_text, cost_of_character_text_black, whole_number(cost_of_character));
}

void TuberCard::set_name_texts(const std::string& name) {
    set_pair(character_text, character_text_black, name);
}

void TuberCard::set_rating_texts() {
    // Made once per rate: the text is set on every frame and must cost nothing when unchanged.
    if (reputation != rated_reputation_) {
        // The remembered rate starts at -1, so the first call with any other rate gets here and
        // makes the text.
        rated_reputation_ = reputation;
        rating_text_ = number_text(rating_percentage(reputation)) + "%";
    } else if (rating_seen_.still()) {
        return;
    }
    set_pair(reputation_text, reputation_text_black, rating_text_);
    rating_seen_.now();
}

void TuberCard::set_portrait(const Sprite& picture) {
    if (character_image_object && character_image_object->image)
        character_image_object->image->sprite = picture;
}

void TuberCard::show_on_main_screen(const Sprite& picture) {
    if (click && click->object().image) click->object().image->sprite = picture;
}

void TuberCard::show_notice(Colour tint, const Notice& notice) {
    if (!warning_object) return;
    if (warning_object->animator) warning_object->animator->play(kNoticeState);
    if (warning_object->image) warning_object->image->tint = tint;
    // The banner has already been played and tinted by now; an unknown language only leaves its
    // old text in place.
    const auto language = current_language();
    if (notification && language)
        notification->text =
            std::string(*language == Language::English ? notice.english : notice.polish);
}

// --- Level -------------------------------------------------------------------------------

bool Level::owned() const {
    return picked(prefs(), character_count);
}

// One flag drives the buy and choose buttons in opposite directions, so they are never both
// switched on here.
void Level::show_buttons(bool buy_shown, bool padlock_shown) {
    show(buy, buy_shown);
    show(setactive, !buy_shown);
    show(padlock, padlock_shown);
}

void Level::create() {
    const bool is_owned = owned();
    show_buttons(!is_owned, !is_owned);
    if (slider && slider->slider) slider->slider->set_value(rating_percentage(reputation));
    set_portrait(image_of_character);
    set_level_and_price_texts();
    set_name_texts(charactername);
}

void Level::frame() {
    if (current_language()) set_rating_texts();
}

void Level::KupPostac() {
    if (!click) return;
    // Both tests include equality: with 500 coins a price of 500 leaves 0 and is allowed, while
    // 499 coins leave -1 and are refused.
    const bool allowed =
        required_level <= static_cast<float>(click->lvl) && click->gold - cost_of_character >= 0.0f;
    if (!allowed) {
        show_notice(character_error, kRefused);
        play(sound_error);
        return;
    }
    click->gold = click->gold - cost_of_character;
    // Storing N under its own key is what makes owned() true from now on. The active Tuber stays
    // as it was until ustawpostac() runs.
    prefs().set_int(keys::postac(character_count), character_count);
    show_buttons(false, false);
    show_notice(character_bought, kBought);
    play(sound_confirm);
}

void Level::ustawpostac() {
    // Choosing needs the saved key; without it the buy button comes back and neither the active
    // number nor the rate is written.
    if (!owned()) {
        show_buttons(true, false);
        return;
    }
    prefs().set_int(keys::dziala, character_count);
    show_on_main_screen(image_of_character);
    show_notice(character_chosen, kChosen);
    prefs().set_float(keys::reputacja123, reputation);
}

// --- lvlstart ----------------------------------------------------------------------------

void lvlstart::show_starting_tuber(const Sprite& picture, const char* name, float saved_rate) {
    if (setactive && setactive->button) setactive->button->interactable = true;
    set_portrait(picture);
    set_name_texts(name);
    prefs().set_float(keys::reputacja123, saved_rate);
    if (current_language()) set_rating_texts();
}

void lvlstart::create() {
    // The keys tested here are written by savepostac::pick(). With neither saved, the slot gets
    // only its level and price texts; with both, the second Tuber's picture and name replace the
    // first's.
    if (picked(prefs(), kFirstStartingTuber)) show_starting_tuber(zenbolt, "Zenbolt", reputation);
    if (picked(prefs(), kSecondStartingTuber)) show_starting_tuber(mirraq, "Mirra Q", 95.0f);
    set_level_and_price_texts();
}

void lvlstart::choose(std::int32_t number, const Sprite& picture) {
    prefs().set_int(keys::dziala, number);
    show_on_main_screen(picture);
    show_notice(character_chosen, kChosen);
    // Both starting Tubers save this rate when chosen, whatever the slot shows.
    prefs().set_float(keys::reputacja123, 95.0f);
}

void lvlstart::ustawpostac() {
    if (picked(prefs(), kFirstStartingTuber)) choose(kFirstStartingTuber, zenbolt);
    if (picked(prefs(), kSecondStartingTuber)) choose(kSecondStartingTuber, mirraq);
}

// --- postac_script -----------------------------------------------------------------------

void postac_script::wylicz() {
    // `i`, `y` and `height` are members, so a repeated call adds only the Tubers not yet counted.
    // From zero, 3 Tubers give y = -375 and height = 747; calling again with 3 changes neither.
    while (i < liczba_postaci) {
        i += 1;
        y += kStepPerTuber;
        height += kHeightPerTuber;
    }
    if (!panel_postaci) return;
    // Its world x goes in as its local x: the list is centred on its menu, so it stays put. The
    // x is read within the menu's canvas, which stands a step or more along the strip at start.
    panel_postaci->rect.position = {panel_postaci->canvas_position().x, y};
    panel_postaci->rect.size = {kPanelWidth, height};
}

} // namespace klipso
