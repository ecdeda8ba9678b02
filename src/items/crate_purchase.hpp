#pragma once
// A crate offer of the crate menu: shows the crate's name and price and, when its buy button is
// pressed, takes the price and spawns an opened crate, or says that the coins do not suffice.
// `Case`, `Case2`, `Case3` and `case4` are its four members.

#include "core/numbers.hpp"
#include "items/catalogue.hpp"
#include "items/members.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

#include <cstddef>
#include <string>

namespace klipso {

class Click;

class CratePurchase : public Component {
public:
    explicit CratePurchase(const CrateRow& crate) : crate_(crate) {}

    Click* click = nullptr;
    float cost = 0.0f;
    TextElement* casenazwa = nullptr; // the crate's name
    TextElement* casekoszt = nullptr; // the price
    std::string caseName;             // the name last chosen for the current language
    std::int32_t scenanr = 0;         // a scene value without a role
    Colour niepostac;                 // tint of the info popup when the coins do not suffice
    SceneObject* textowo = nullptr;   // the info popup
    TextElement* text = nullptr;      // the popup's message
    const Template* o7 = nullptr;     // the opened crate that a purchase copies

    // The info popup's animation state, which brings it in and fades it out again.
    static constexpr const char* popup_state = "textinfopost1";

    const CrateRow& crate() const { return crate_; }

    void frame() override;
    void Skrzynia();

private:
    void refuse();
    const CrateRow& crate_;
    ShownText<Language, float> price_shown_;
};

using Case = CrateMember<CratePurchase, 0>;  // the Valuable crate
using Case2 = CrateMember<CratePurchase, 1>; // the Magical crate
using Case3 = CrateMember<CratePurchase, 2>; // the Giant crate
using case4 = CrateMember<CratePurchase, 3>; // the Halloween crate

} // namespace klipso
