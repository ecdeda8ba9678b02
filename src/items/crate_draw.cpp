/*
 * Decides what an opened crate holds and shows it. `create` picks the draw number once;
 * `caseClick` finds its band, rolls the copies, saves the drop and colours the reveal, so the item
 * is fixed before the tap but the number of copies is not. The catalogue and the crate are held by
 * reference and must outlive the component.
 */
#include "items/crate_draw.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "core/saturating.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/random.hpp"

namespace klipso {

CrateDraw::CrateDraw(const ItemCatalogue& catalogue, const CrateRow& crate)
    : color(catalogue.item_tint), Niebieski(catalogue.colour_of(Rarity::Blue)),
      Fioletowy(catalogue.colour_of(Rarity::Purple)), Zloty(catalogue.colour_of(Rarity::Gold)),
      catalogue_(catalogue), crate_(crate) {
    for (const Band& band : crate.bands)
        item_sprites.push_back(catalogue.items[band.item].sprite);
}

void CrateDraw::create() {
    // The upper end is exclusive, hence the + 1: with `draw_max` 100 the draw is 1 to 100.
    licz = runtime().random->range(1, catalogue_.draw_max + 1);
}

const Colour& CrateDraw::rarity_colour(Rarity r) const {
    switch (r) {
    case Rarity::Purple:
        return Fioletowy;
    case Rarity::Gold:
        return Zloty;
    case Rarity::Blue:
        break;
    }
    return Niebieski;
}

void CrateDraw::caseClick() {
    if (flara && flara->audio) flara->audio->play();
    const Band* band = crate_.band_of(licz);
    if (!band) return; // the tables are checked at start: every draw number has its band
    const ItemRow& row = catalogue_.items[band->item];
    Prefs& p = prefs();
    ilosc = runtime().random->range(band->min_copies, band->max_copies + 1);
    p.set_int(row.keys.random, ilosc);
    if (iloscdropu) iloscdropu->text = "x" + std::to_string(ilosc);
    // The distance from the first band is the band's position, which is also its picture's place
    // in `item_sprites`: the third band gives 2.
    dress(static_cast<std::size_t>(band - crate_.bands.data()), row);
    p.set_float(row.keys.found, static_cast<float>(row.number));
    const Colour& colour = rarity_colour(row.rarity);
    if (nazwa_przedmiotu) nazwa_przedmiotu->colour = colour;
    // A blue drop leaves the particles' own colour alone.
    if (row.rarity != Rarity::Blue && particleflary && particleflary->particles)
        particleflary->particles->start_colour = colour;
    if (ilosccc && ilosccc->text) ilosccc->text->colour = colour;
    if (podswietlenie && podswietlenie->image) podswietlenie->image->tint = colour;
    // Every call adds copies, so the caller must ensure one call per crate, as `CrateLid::open`
    // does. The saturating sum stops at the integer limit instead of overflowing.
    p.set_int(row.keys.baseilosc, saturating_add(p.get_int(row.keys.baseilosc, 0), ilosc));
}

// The drop's picture and its name in the current language.
void CrateDraw::dress(std::size_t band_index, const ItemRow& row) {
    if (item && item->image) {
        item->image->sprite = item_sprites[band_index];
        item->image->tint = color;
    }
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (language && nazwa_przedmiotu)
        nazwa_przedmiotu->text = *language == Language::English ? row.english : row.polish_at_draw;
}

} // namespace klipso
