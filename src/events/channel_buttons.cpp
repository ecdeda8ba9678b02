/*
 * Keeps three toggles of the channel card in step across a saved 0 or 1, a button's tint and a
 * count on `Click`. On creation the tints are painted from the saved state and the counts are left
 * alone; a press changes all three together. Subscribing stands by itself, while the two thumbs
 * exclude each other, so one press may move both.
 */
#include "events/channel_buttons.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

namespace {

void tint(SceneObject* object, const Colour& colour) {
    if (object && object->image) object->image->tint = colour;
}

} // namespace

void subbtn::create() {
    tint(Sub_Btn, prefs().get_int(keys::dajsuba) != 0 ? szary : czerwony);
}

void subbtn::kliksub() {
    if (prefs().get_int(keys::dajsuba) != 0) {
        prefs().set_int(keys::dajsuba, 0);
        tint(Sub_Btn, czerwony);
        click->suby -= 1.0f;
    } else {
        prefs().set_int(keys::dajsuba, 1);
        tint(Sub_Btn, szary);
        click->suby += 1.0f;
    }
}

void likebtn::create() {
    // A thumb that is off keeps the scene's tint.
    if (prefs().get_int(keys::likeup) == 1) tint(likeUp, LikeKolor);
    if (prefs().get_int(keys::likedown) == 1) tint(likeDown, LikeKolor);
}

// Points into `Click`, so `click` has to be set before a thumb is pressed.
likebtn::Thumb likebtn::up() const {
    return {likeUp, keys::likeup, &click->like};
}
likebtn::Thumb likebtn::down() const {
    return {likeDown, keys::likedown, &click->dislike};
}

void likebtn::lapawgore() {
    press(up(), down());
}
void likebtn::lapawdol() {
    press(down(), up());
}

void likebtn::press(const Thumb& pressed, const Thumb& other) {
    // The other thumb was on: it goes off and this one on.
    if (prefs().get_int(other.key) == 1) {
        tint(pressed.button, LikeKolor);
        tint(other.button, normalKolor);
        prefs().set_int(pressed.key, 1);
        prefs().set_int(other.key, 0);
        *other.count -= 1.0f;
        *pressed.count += 1.0f;
        // Without this return the code below would read the 1 just saved for the pressed thumb and
        // switch it off again.
        return;
    }
    const std::int32_t state = prefs().get_int(pressed.key);
    if (state == 1) {
        tint(pressed.button, normalKolor);
        prefs().set_int(pressed.key, 0);
        *pressed.count -= 1.0f;
    } else if (state == 0) {
        tint(pressed.button, LikeKolor);
        prefs().set_int(pressed.key, 1);
        *pressed.count += 1.0f;
    }
    // Any other saved value: nothing changes.
}

} // namespace klipso
