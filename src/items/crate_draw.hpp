#pragma once
// The draw of an opened crate: the draw number, picked when the crate is made, fixes the item;
// opening the crate credits a random number of copies of it, marks it found and dresses the
// reveal in the item's picture, name and rarity colour. `randomitem` … `randomitem4` are its
// four members, one per crate, each with its crate's band table.

#include "items/catalogue.hpp"
#include "items/members.hpp"
#include "platform/scene/scene.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace klipso {

class CrateDraw : public Component {
public:
    CrateDraw(const ItemCatalogue& catalogue, const CrateRow& crate);

    std::int32_t licz = 1;       // the draw number, 1 … the crate's last
    SceneObject* item = nullptr; // the picture of the drop
    Colour color;                // the tint of that picture on every reveal
    TextElement* nazwa_przedmiotu = nullptr;
    SceneObject* flara = nullptr; // plays its sound when the crate is opened
    Colour Niebieski;             // blue
    Colour Fioletowy;             // purple
    Colour Zloty;                 // gold
    SceneObject* particleflary = nullptr;
    std::vector<Sprite> item_sprites; // the crate's item pictures, one per band, in band order
    std::int32_t ilosc = 0;           // copies in the current drop
    TextElement* iloscdropu = nullptr;
    SceneObject* ilosccc = nullptr;       // the copy-count label, tinted by rarity
    SceneObject* podswietlenie = nullptr; // the highlight, tinted by rarity
    // Scene values without a role.
    float time = 2.0f;
    SceneObject* cheers = nullptr;
    std::int32_t random1prv = 0;

    const CrateRow& crate() const { return crate_; }

    void create() override;
    void caseClick();

private:
    const Colour& rarity_colour(Rarity r) const;
    void dress(std::size_t band_index, const ItemRow& row);
    const ItemCatalogue& catalogue_;
    const CrateRow& crate_;
};

using randomitem = CrateMember<CrateDraw, 0>;  // the Valuable crate
using randomitem2 = CrateMember<CrateDraw, 1>; // the Magical crate
using randomitem3 = CrateMember<CrateDraw, 2>; // the Giant crate
using randomitem4 = CrateMember<CrateDraw, 3>; // the Halloween crate

} // namespace klipso
