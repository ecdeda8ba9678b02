/*
 * Recolours the scene for the light or dark theme, marks tab icons and scrolls the background. The
 * saved theme is applied at the start, and each press of the theme button saves the other one and
 * applies it. Motywy::apply colours its own targets from tables of fields and gives the scene a
 * palette for the rest in the dark theme. Tab colours come from the tab handlers and not from
 * apply.
 */
#include "ui/themes.hpp"

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

namespace {

// These values are stored in the preferences, so changing them would alter the meaning of existing
// saves.
constexpr int kLight = 0;
constexpr int kDark = 1;

// One row of the theme table: a target and the colour it takes in each theme.
template <class Target>
struct Row {
    // Pointers to members, so a row names fields and not values: the colours are read from the
    // Motywy object when apply() runs, after the install has filled them in.
    Target* Motywy::*target;
    Colour Motywy::*dark;
    Colour Motywy::*light;
};

// The three overloads let one call in apply() colour any kind of target, each through its own
// property. A null target is skipped, so a scene may leave some unset.
void colour(TextElement* t, Colour c) {
    if (t) t->colour = c;
}
void colour(Image* i, Colour c) {
    if (i) i->tint = c;
}
void colour(ParticleEffect* p, Colour c) {
    if (p) p->start_colour = c;
}

} // namespace

// Any saved value other than kDark gives the light theme here, while Motyw() ignores a value that
// is neither of the two.
void Motywy::create() {
    apply(prefs().get_int(keys::motyw, kLight) == kDark);
}

void Motywy::Motyw() {
    const int theme = prefs().get_int(keys::motyw, kLight);
    if (theme == kLight) {
        prefs().set_int(keys::motyw, kDark);
        apply(true);
    } else if (theme == kDark) {
        prefs().set_int(keys::motyw, kLight);
        apply(false);
    }
}

void Motywy::apply(bool dark) {
    // Generic in the target, so the overload of colour() is picked by the field's type. The dark
    // colour comes before the light one, as in Row.
    const auto set = [&](auto target, Colour Motywy::*dark_colour, Colour Motywy::*light_colour) {
        colour(this->*target, dark ? this->*dark_colour : this->*light_colour);
    };
    if (kamera) kamera->background = dark ? tlociemne : tlobiale;
    using T = Row<TextElement>;
    // Each row reads target, dark, light: tytul takes bialy in the dark theme and szarobury in the
    // light one. wyswietlenia has szary in both.
    for (const T& r : {T{&Motywy::tytul, &Motywy::bialy, &Motywy::szarobury},
                       T{&Motywy::wyswietlenia, &Motywy::szary, &Motywy::szary},
                       T{&Motywy::like, &Motywy::szary, &Motywy::szarobury},
                       T{&Motywy::dislike, &Motywy::szary, &Motywy::szarobury},
                       T{&Motywy::nazwa, &Motywy::bialy, &Motywy::usernameklolor},
                       T{&Motywy::subskrypcje, &Motywy::szary, &Motywy::szarobury}})
        set(r.target, r.dark, r.light);
    using I = Row<Image>;
    for (const I& r : {I{&Motywy::pasek1, &Motywy::paski, &Motywy::paski2},
                       I{&Motywy::pasek2, &Motywy::paski, &Motywy::paski2},
                       I{&Motywy::pasek3, &Motywy::paski, &Motywy::paski2},
                       I{&Motywy::pasek4, &Motywy::paski, &Motywy::paski2},
                       I{&Motywy::pasek5, &Motywy::paski, &Motywy::paski2},
                       I{&Motywy::pasekduzy, &Motywy::tlociemne, &Motywy::tlobiale},
                       I{&Motywy::pasekmaly, &Motywy::paski, &Motywy::paski2},
                       I{&Motywy::baner1, &Motywy::baneryciemne, &Motywy::banerybiale},
                       I{&Motywy::baner2, &Motywy::baneryciemne, &Motywy::banerybiale},
                       I{&Motywy::baner3, &Motywy::baneryciemne, &Motywy::banerybiale},
                       I{&Motywy::baner4, &Motywy::baneryciemne, &Motywy::banerybiale}})
        set(r.target, r.dark, r.light);
    set(&Motywy::efekt, &Motywy::efektciemny, &Motywy::efektbialy);
    set(&Motywy::efekt1, &Motywy::efektciemny, &Motywy::efektbialy);
    if (jpgksiezycslonce) jpgksiezycslonce->sprite = dark ? ksiezyc : slonce;
    set(&Motywy::pasekduzy1, &Motywy::tlociemne, &Motywy::tlobiale);
    set(&Motywy::pasekmaly1, &Motywy::paski, &Motywy::paski2);
    // The palette must not swap colours set above, which read_dark_rest checks when the file is
    // read.
    scene().set_palette(dark ? dark_palette : nullptr);
}

// The icon and its caption take different colours when chosen, but share szary when not.
void colorchanger::clickikon() {
    if (ikona) ikona->tint = bialy;
    if (TextIkony) TextIkony->colour = czerwony;
}

void colorchanger::clickotherikon() {
    if (ikona) ikona->tint = szary;
    if (TextIkony) TextIkony->colour = szary;
}

// Moves left by speed times the frame's duration. Once the world x is at or past endX, it jumps to
// startX and the overshoot is dropped: with endX -10, reaching -10.3 restarts exactly at startX.
void movingtlo::frame() {
    SceneObject& o = object();
    o.rect.position.x -= speed * delta_time();
    if (o.world_position().x <= endX) {
        o.set_world_position({startX, o.world_position().y});
        o.rect.depth = 0.0f;
    }
}

} // namespace klipso
