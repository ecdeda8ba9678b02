#pragma once

#include "events/reminder_table.hpp"
#include "platform/scene/module.hpp"
#include "platform/ui/ui.hpp"

namespace klipso {

class ContentDir;

// The tints and pictures of the channel card's toggles and of the tapping challenge
// (content/events.json).
struct EventLooks {
    Colour subscribed;     // szary
    Colour not_subscribed; // czerwony
    Colour thumb_on;       // LikeKolor
    Colour thumb_off;      // normalKolor
    Sprite double_xp_on;   // yes
    Sprite double_xp_off;  // no
    Colour badge_on;       // yescolor
    Colour badge_off;      // nocolor

    static EventLooks read(const JsonField& root);
};

// The subscribe button and the thumbs on the channel card, the tapping challenge under it, and
// the reminders for a player who leaves, all in the main scene.
class EventsModule final : public GameModule {
public:
    // Reads content/events.json and content/reminders.json.
    explicit EventsModule(const ContentDir& content);
    void install_main(Scene& scene) override;

private:
    EventLooks looks_;
    ReminderTable reminders_;
};

} // namespace klipso
