/*
 * Saves the video title and the avatar number to the preferences and copies both from there to the
 * display on every frame, so the two components share only the saved keys. A title is stored once
 * it passes the length rule; a refused one leaves the screen open.
 */
#include "tubers/channel.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "platform/ui/utf16_units.hpp"
#include "tubers/name_rules.hpp"
#include "ui/panel_switch.hpp"

#include <variant>

namespace klipso {

namespace {
constexpr const char* kUntitled = "Tytuł filmu."; // in both languages
} // namespace

void ytmanager::wybornazwy() {
    if (!wpisz) return;
    const std::string title = take_storable_text(*wpisz);
    const auto verdict = video_title_rule.judge(utf16_length(title));
    if (verdict == LengthVerdict::Accepted) {
        prefs().set_string(keys::yttytul, title);
        show_screen(menuytber, false);
        log().info("Video title saved: " + title);
        return;
    }
    // Without a known language the title is still refused, but no warning appears.
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (!warning || !language) return;
    const bool english = *language == Language::English;
    if (verdict == LengthVerdict::TooShort)
        warning->text = english ? "Title is too short" : "Nazwa jest za krótka";
    else
        warning->text = english ? "Title is too long" : "Nazwa jest za długa";
}

void ytmanager::clickav(int k) {
    // Buttons count from 1, so 4 means avatar[3]; 0 is left to mean that none was chosen.
    if (k < 1 || k > static_cast<int>(avatar.size())) return;
    prefs().set_int(keys::avatarek, k);
    for (std::size_t i = 0; i < avatar.size(); ++i)
        if (avatar[i] && avatar[i]->image)
            avatar[i]->image->tint = static_cast<int>(i) + 1 == k ? wybor : wybornie;
}

void ytmanager::open() {
    if (wpisz) {
        wpisz->text = prefs().get_string(keys::yttytul, "");
        wpisz->caret = wpisz->text.size();
    }
    if (warning) warning->text.clear();
    show_screen(menuytber, true);
}

void ytmanager::close() {
    show_screen(menuytber, false);
}

void tytuliavatar::show_saved() {
    if (tytul) {
        // A key that is absent or holds something other than a string gives a null title, and the
        // placeholder is shown.
        const PrefValue* saved = prefs().find(keys::yttytul);
        const std::string* title = saved ? std::get_if<std::string>(saved) : nullptr;
        // Compared first: the title is set on every frame and must cost nothing when unchanged.
        if (!title) {
            if (tytul->text != kUntitled) tytul->text = kUntitled;
        } else if (tytul->text != *title) {
            tytul->text = *title;
        }
    }
    // The saved number indexes `av` directly; one outside 0 to 4 leaves the sprite unchanged.
    const std::int32_t chosen = prefs().get_int(keys::avatarek, 0);
    if (avatar && avatar->image && chosen >= 0 && chosen < static_cast<std::int32_t>(av.size()))
        avatar->image->sprite = av[static_cast<std::size_t>(chosen)];
}

} // namespace klipso
