/*
 * Reads the channel card's looks and the reminder texts once, then wires the main scene with them:
 * it adds the components, hands them their objects, colours and the shared `Click`, and binds
 * buttons to their methods. The subscribe button and the thumbs change counts on that one `Click`;
 * the challenge listens to the Tuber's taps instead. The module keeps the reminder table, and the
 * scene's component only points to it.
 */
#include "events/events_module.hpp"

#include "core/click.hpp"
#include "core/paths.hpp"
#include "events/channel_buttons.hpp"
#include "events/notification_controller.hpp"
#include "events/quick_time_event.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/wiring.hpp"

namespace klipso {

namespace {

void install_subscribe(const Wiring& w, const EventLooks& looks, Click& click) {
    auto& sub = w.object(paths::subscribe_button).add<subbtn>();
    sub.click = &click;
    sub.Sub_Btn = &w.object(paths::subscribe_button);
    w.image(paths::subscribe_button);
    sub.szary = looks.subscribed;
    sub.czerwony = looks.not_subscribed;
    // The lambda holds a reference to the component itself, not to the local name, so the
    // component has to stay in place for as long as the button can call it.
    w.bind(paths::subscribe_button, "kliksub", [&sub] { sub.kliksub(); });
}

void install_thumbs(const Wiring& w, const EventLooks& looks, Click& click) {
    // One component serves both buttons, because pressing one thumb can switch the other off.
    auto& thumbs = w.object(paths::channel_card).add<likebtn>();
    thumbs.click = &click;
    thumbs.likeUp = &w.object(paths::like_button);
    thumbs.likeDown = &w.object(paths::dislike_button);
    w.image(paths::like_button);
    w.image(paths::dislike_button);
    thumbs.LikeKolor = looks.thumb_on;
    thumbs.normalKolor = looks.thumb_off;
    w.bind(paths::like_button, "lapawgore", [&thumbs] { thumbs.lapawgore(); });
    w.bind(paths::dislike_button, "lapawdol", [&thumbs] { thumbs.lapawdol(); });
}

void install_challenge(const Wiring& w, const EventLooks& looks) {
    auto& challenge = w.object(paths::challenge).add<quicktimeevent>();
    challenge.slider = w.slider(paths::challenge_bar);
    challenge.bar_text = w.text(paths::challenge_bar_text);
    challenge.filling_caption = &w.object(paths::challenge_filling_caption);
    challenge.double_xp_caption = &w.object(paths::challenge_double_xp_caption);
    challenge.expwarning = &w.object(paths::double_xp_announcement);
    // The challenge plays its announcement only if this object has an animator, so one is made
    // sure of here.
    challenge.expwarning->ensure_animator();
    challenge.guzik = &w.object(paths::challenge_badge);
    w.image(paths::challenge_badge);
    challenge.ikona = w.image(paths::double_xp_icon);
    challenge.yes = looks.double_xp_on;
    challenge.no = looks.double_xp_off;
    challenge.yescolor = looks.badge_on;
    challenge.nocolor = looks.badge_off;
    // Every tap on the Tuber also feeds the bar.
    w.bind(paths::tuber, "Click", [&challenge] { challenge.Click(); });
}

} // namespace

EventLooks EventLooks::read(const JsonField& root) {
    root.only({"comment", "subscribe", "thumbs", "challenge"});
    const JsonField sub = root.at("subscribe");
    sub.only({"szary", "czerwony"});
    const JsonField thumbs = root.at("thumbs");
    thumbs.only({"LikeKolor", "normalKolor"});
    const JsonField challenge = root.at("challenge");
    challenge.only({"yes", "no", "yescolor", "nocolor"});
    // Filled by position, so the order must match the fields of `EventLooks`: two swapped colours
    // would still compile and only show up as wrong tints.
    return {sub.at("szary").colour(),
            sub.at("czerwony").colour(),
            thumbs.at("LikeKolor").colour(),
            thumbs.at("normalKolor").colour(),
            Sprite{challenge.at("yes").string()},
            Sprite{challenge.at("no").string()},
            challenge.at("yescolor").colour(),
            challenge.at("nocolor").colour()};
}

EventsModule::EventsModule(const ContentDir& content)
    : looks_(EventLooks::read(JsonField(content.read("events.json"), "content/events.json", ""))),
      reminders_(ReminderTable::read(
          JsonField(content.read("reminders.json"), "content/reminders.json", ""))) {}

void EventsModule::install_main(Scene& scene) {
    const Wiring w(scene, "the channel events");
    Click& click = w.component<Click>(paths::tuber);
    install_subscribe(w, looks_, click);
    install_thumbs(w, looks_, click);
    install_challenge(w, looks_);
    // The table is lent by address: this module has to outlive the component, which reads it when
    // the game is paused.
    scene.root().add<NotificationController>().table = &reminders_;
    // A game without a reminder service says so in its settings.
    w.object(paths::reminders_off).set_active(scene.runtime().notifications == nullptr);
}

} // namespace klipso
