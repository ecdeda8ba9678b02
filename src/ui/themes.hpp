#pragma once
// The look of the main screen: `Motywy` switches between the light and the dark theme and
// remembers the choice, `colorchanger` marks a tab icon as chosen or not, `movingtlo` scrolls the
// background endlessly to the left.

#include "platform/scene/scene.hpp"
#include "platform/ui/palette.hpp"

namespace klipso {

class Motywy final : public Component {
public:
    // Colours of the two themes.
    Colour bialy, szary, szarobury, usernameklolor;
    Colour tlobiale, tlociemne;
    Colour paski, paski2;
    Colour banerybiale, baneryciemne;
    Colour efektbialy, efektciemny;
    Sprite slonce, ksiezyc;

    // What the themes colour.
    Camera* kamera = nullptr;
    TextElement* tytul = nullptr;
    TextElement* wyswietlenia = nullptr;
    TextElement* like = nullptr;
    TextElement* dislike = nullptr;
    TextElement* nazwa = nullptr;
    TextElement* subskrypcje = nullptr;
    Image* pasek1 = nullptr;
    Image* pasek2 = nullptr;
    Image* pasek3 = nullptr;
    Image* pasek4 = nullptr;
    Image* pasek5 = nullptr;
    Image* pasekduzy = nullptr;
    Image* pasekmaly = nullptr;
    Image* pasekduzy1 = nullptr;
    Image* pasekmaly1 = nullptr;
    Image* baner1 = nullptr;
    Image* baner2 = nullptr;
    Image* baner3 = nullptr;
    Image* baner4 = nullptr;
    ParticleEffect* efekt = nullptr;
    ParticleEffect* efekt1 = nullptr;
    Image* jpgksiezycslonce = nullptr;

    // The rest of the screen (cards, captions, lists) in the dark theme: the same colours,
    // swapped in as the scene is drawn. None: only the targets above change.
    const Palette* dark_palette = nullptr;

    void create() override;
    void Motyw();

    void apply(bool dark);
};

class colorchanger final : public Component {
public:
    Image* ikona = nullptr;
    TextElement* TextIkony = nullptr;
    Colour bialy, czerwony, szary;

    void clickikon();
    void clickotherikon();
};

class movingtlo final : public Component {
public:
    float speed = 0.0f;
    float endX = 0.0f;
    float startX = 0.0f;

    void frame() override;
};

} // namespace klipso
