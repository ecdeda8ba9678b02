#pragma once
// What the two shop lists share. An entry loads its price and count under its own name, shows its
// info text, count and price bar every frame, and is bought for coins or granted by a watched
// video; the price after n purchases is the one rule of price.hpp.

#include "core/numbers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace klipso {

class Click;

class ShopEntry : public Component {
public:
    Click* click = nullptr;
    TextElement* itemInfo = nullptr;
    float cost = 0.0f;      // current price; the scene's value is the first price
    std::int32_t count = 0; // how many were bought (loaded)
    std::string itemName;   // Polish name and the prefix of the entry's saved keys
    std::string itemNameENG;
    Colour normalny;                     // the entry and its button, normally
    Colour posiadanie;                   // the entry, while the player can pay
    SceneObject* sliderfill = nullptr;   // the price bar's fill, shown once the level is reached
    SceneObject* wylacznikbtn = nullptr; // the buy button: a button and an image
    TextElement* lvlitemku = nullptr;    // shows `count`
    SceneObject* sound = nullptr;        // the purchase sound's audio source

    void create() override;
    void frame() override;

    float base_cost() const { return baseCost; }
    Slider* price_bar() const { return _slider; }

protected:
    // The buy handler: selects this entry, then pays and adds one unit if the coins suffice.
    void buy_for_coins();
    // The rewarded purchase: one free unit, for the entry selected last only.
    void grant_if_selected();

    virtual float required_level() const = 0;
    virtual std::int32_t power() const = 0; // per tap or per second, shown in the info text
    virtual std::string_view selection_key() const = 0;
    virtual std::string_view per_unit_text(Language language) const = 0;
    virtual Colour locked_button_tint() const = 0;
    // Whether the "can pay" tint also waits for the required level.
    virtual bool can_pay_tint_needs_level() const = 0;
    // What one more unit gives beyond the count.
    virtual void add_power() {}

private:
    void load_saved_state();
    void lock_below_level();
    void set_info_text();
    void fill_price_bar();
    bool level_reached() const;
    void add_unit();
    void play_sound();

    float baseCost = 0.0f;
    Slider* _slider = nullptr;

    // What the info text was last made from: numbers are formatted only when one changes.
    struct InfoInputs {
        Language language;
        float cost;
        float level;
        std::int32_t power;
        bool operator==(const InfoInputs&) const = default;
    };
    std::optional<InfoInputs> info_made_from_;
    TextsSeen info_seen_;
    ShownText<std::int32_t> count_shown_;
    std::string info_made_;
};

} // namespace klipso
