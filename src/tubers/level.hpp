#pragma once
// The Tuber shop: a `Level` entry for each shop Tuber, the starting-Tuber slot `lvlstart`, and
// `postac_script`, which sizes the panel that holds them by the number of Tubers.

#include "core/numbers.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace klipso {

class Click;

// The shop's rating of a dislike rate r: (100 - r + 100) * 100 / 200 in single precision,
// rounded halves to even (95 gives 52, 97 gives 52, 98 gives 51).
float rating_percentage(float dislike_rate);

// A message of the notice banner in both languages.
struct Notice {
    std::string_view english;
    std::string_view polish;
};

// What a shop entry and the starting slot share: the paired texts (each second one always gets
// the same text), the portrait, the choose button and the notice banner.
class TuberCard : public Component {
public:
    Click* click = nullptr; // its object carries the image the player taps
    float required_level = 0.0f;
    float cost_of_character = 0.0f;
    float reputation;
    TextElement* required_level_text = nullptr;
    TextElement* required_level_text_black = nullptr;
    TextElement* cost_of_character_text = nullptr;
    TextElement* cost_of_character_text_black = nullptr;
    TextElement* character_text = nullptr;
    TextElement* character_text_black = nullptr;
    TextElement* reputation_text = nullptr;
    TextElement* reputation_text_black = nullptr;
    SceneObject* character_image_object = nullptr;
    SceneObject* setactive = nullptr;
    SceneObject* warning_object = nullptr; // the notice banner, shared by the whole shop
    TextElement* notification = nullptr;
    Colour character_chosen;

protected:
    explicit TuberCard(float default_reputation) : reputation(default_reputation) {}

    std::optional<Language> current_language() const;
    void set_level_and_price_texts();
    void set_name_texts(const std::string& name);
    void set_rating_texts();
    void set_portrait(const Sprite& picture);
    void show_on_main_screen(const Sprite& picture);
    void show_notice(Colour tint, const Notice& notice);

private:
    float rated_reputation_ = -1.0f; // what `rating_text_` was made from
    TextsSeen rating_seen_;
    std::string rating_text_;
};

class Level final : public TuberCard {
public:
    Level() : TuberCard(95.0f) {}

    std::string charactername;
    Sprite image_of_character;
    std::int32_t character_count = 0; // the Tuber's number N
    SceneObject* buy = nullptr;
    Colour character_bought;
    Colour character_error;
    SceneObject* sound_confirm = nullptr;
    SceneObject* sound_error = nullptr;
    SceneObject* padlock = nullptr;
    SceneObject* slider = nullptr;

    void create() override;
    void frame() override;
    void KupPostac();
    void ustawpostac();

private:
    bool owned() const;
    void show_buttons(bool buy_shown, bool padlock_shown);
};

class lvlstart final : public TuberCard {
public:
    lvlstart() : TuberCard(98.0f) {}

    Sprite zenbolt;
    Sprite mirraq;

    void create() override;
    void ustawpostac();

private:
    void show_starting_tuber(const Sprite& picture, const char* name, float saved_rate);
    void choose(std::int32_t number, const Sprite& picture);
};

class postac_script final : public Component {
public:
    std::int32_t liczba_postaci = 0;
    SceneObject* panel_postaci = nullptr;
    std::int32_t i = 0; // Tubers laid out so far
    float y = 0.0f;     // the panel's vertical position
    float height = 0.0f;

    void create() override { wylicz(); }
    void wylicz();
};

} // namespace klipso
