// Reminders for a player who leaves: one batch of five per start, in the player's language, and
// the next start withdraws what is still pending; a game with no reminder service (a page) says
// so in its settings and leaves without one.

#include "backends/headless/recording_notifications.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "events/notification_controller.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>
#include <set>

namespace klipso {
namespace {

using test::TestGame;

// Delays are given in seconds, so eight hours is 28800.
constexpr std::int64_t kHour = 3600;

// Each test gets a fresh game. service() dereferences the recorder, so this fixture suits only a
// game that has a reminder service; the test without one builds its own game.
class Reminders : public ::testing::Test {
protected:
    TestGame play;
    RecordingNotifications& service() { return *play.game().recorded_reminders(); }
    NotificationController& controller() { return play.component<NotificationController>(); }
    // The history holds both withdrawals and scheduled reminders, so only entries marked as
    // withdrawals are counted.
    std::size_t withdrawals() {
        std::size_t n = 0;
        for (const auto& r : service().history())
            n += r.withdraw ? 1 : 0;
        return n;
    }
};

// notif is the arming flag: a start sets it, and the first time the player leaves clears it.
// liczba selects the order in which the messages are handed out and must be 1, 2 or 3 after a
// start.
TEST_F(Reminders, StartingWithdrawsWhatIsPendingAndLeavingSchedulesOneBatch) {
    ASSERT_FALSE(service().history().empty());
    EXPECT_TRUE(service().history().front().withdraw) << "the first thing a start does";
    EXPECT_TRUE(controller().notif);
    EXPECT_GE(controller().liczba, 1);
    EXPECT_LE(controller().liczba, 3);

    // The first of the ten rounds schedules five reminders and disarms the controller; the other
    // nine must add nothing. Returning to the foreground must not withdraw them either, hence the
    // single withdrawal counted below.
    for (int i = 0; i < 10; ++i) {
        play.game().go_background();
        play.frames(1);
        play.game().go_foreground();
        play.frames(1);
    }
    ASSERT_EQ(service().pending().size(), 5u) << "focus lost and regained many times: one batch";
    std::vector<std::int64_t> delays;
    for (const Reminder& r : service().pending()) {
        delays.push_back(r.delay_seconds);
        EXPECT_EQ(r.title, "Klipso notification!");
        EXPECT_EQ(r.small_icon, "event");
        EXPECT_EQ(r.small_icon_tint, (Colour{0.0f, 0.5f, 0.0f, 1.0f}));
    }
    // Comparing whole vectors fixes the order as well as the values. The message test relies on it
    // when it takes the front as the 8-hour reminder and the back as the 192-hour one.
    EXPECT_EQ(delays, (std::vector<std::int64_t>{8 * kHour, 24 * kHour, 72 * kHour, 96 * kHour,
                                                 192 * kHour}));
    EXPECT_FALSE(controller().notif);
    EXPECT_EQ(withdrawals(), 1u);

    play.restart();
    EXPECT_TRUE(service().pending().empty());
    // One entry after the restart means that the new start has withdrawn the old batch and has not
    // scheduled anything itself.
    ASSERT_EQ(service().history().size(), 1u);
    EXPECT_TRUE(service().history().front().withdraw) << "the next start withdraws them";
    EXPECT_TRUE(controller().notif) << "armed again";
}

// The order changes which message goes with which delay, not the set of messages. In Polish,
// orders 1 and 2 swap the texts at 8 and 192 hours.
TEST_F(Reminders, EachOrderUsesEveryMessageOfItsLanguageOnce) {
    struct Case {
        std::int32_t language;
        std::int32_t order;
        const char* title;
        const char* at_8h;
        const char* at_192h;
    };
    const Case cases[] = {
        {1, 2, "Klipsowa wiadomość!", "Zdobywaj kolejne doświadczenie!🔥🔥🔥",
         "Już niedługo wbijesz kolejny poziom!🔥🔥🔥🔥"},
        {1, 1, "Klipsowa wiadomość!", "Już niedługo wbijesz kolejny poziom!🔥🔥🔥🔥",
         "Zdobywaj kolejne doświadczenie!🔥🔥🔥"},
        {0, 3, "Klipso notification!", "You will become best TUBER! Just click!👆👈🔥",
         "Did you unlock every character?👈🔥🔥"},
        {0, 2, "Klipso notification!", "Gain more experience!🔥🔥🔥",
         "You are about to reach next level!🔥🔥🔥🔥"},
    };
    std::set<std::string> english, polish;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", order " << c.order);
        play.prefs().set_int(keys::jezyk, c.language);
        // Leaving disarms the controller, so every case needs a new start to arm it again. The
        // start also clears the previous batch, which keeps the count at five.
        play.restart();
        // Set after the restart because a start gives liczba its own value; earlier, the case's
        // order would be lost.
        controller().liczba = c.order;
        play.game().go_background();
        const auto& sent = service().pending();
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent.front().title, c.title);
        EXPECT_EQ(sent.front().message, c.at_8h);
        EXPECT_EQ(sent.back().message, c.at_192h);
        std::set<std::string> messages;
        for (const Reminder& r : sent)
            messages.insert(r.message);
        EXPECT_EQ(messages.size(), 5u) << "no message twice in one batch";
        (c.language == 0 ? english : polish).insert(messages.begin(), messages.end());
    }
    // Each set merges two batches sent in different orders. Five entries in the union prove that
    // both orders draw on the same five messages.
    EXPECT_EQ(english.size(), 5u);
    EXPECT_EQ(polish.size(), 5u);
}

// The language is read when the player leaves, but the arming flag is cleared even if no text
// matches. Switching back to a known language therefore does not help within the same run.
TEST_F(Reminders, AnUnknownLanguageSchedulesNothingAndStillSpendsTheStart) {
    play.prefs().set_int(keys::jezyk, 2);
    play.game().go_background();
    EXPECT_TRUE(service().pending().empty());
    EXPECT_FALSE(controller().notif);
    play.game().go_foreground();
    play.prefs().set_int(keys::jezyk, 0);
    play.game().go_background();
    EXPECT_TRUE(service().pending().empty()) << "spent until the next start";
}

// Quitting has to schedule the batch by itself, with no earlier move to the background.
TEST_F(Reminders, QuittingSetsTheReminders) {
    EXPECT_TRUE(play.game().quit());
    EXPECT_EQ(service().pending().size(), 5u);
}

TEST(NoReminderService, TheSettingsSayRemindersAreOffInThePlayersLanguage) {
    struct Case {
        bool reminders;
        std::int32_t language;
        bool said;
        const char* text;
    };
    const Case cases[] = {
        {true, 0, false, nullptr},
        {false, 0, true, "Reminders are off in a browser"},
        {false, 1, true, "Przypomnienia są wyłączone w przeglądarce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reminders " << c.reminders << ", language " << c.language);
        // The language is saved before the game starts, so the settings text is chosen with it
        // already in place. The lambda captures the case by reference, which holds because the
        // case outlives the game.
        TestGame play(
            {.first_run_done = true,
             .before_start = [&](Game& game) { game.prefs().set_int(keys::jezyk, c.language); },
             .reminders = c.reminders});
        play.press("open_settings");
        play.frames(30);
        EXPECT_EQ(play.object(paths::reminders_off).visible(), c.said);
        // The row with a working service has no text to compare; there it is enough that the line
        // stays hidden.
        if (c.text) {
            EXPECT_EQ(play.text(paths::reminders_off), c.text);
        }
        // Leaving and coming back with no service to tell.
        play.game().go_background();
        play.frames(1);
        play.game().go_foreground();
        play.frames(1);
        // Holds for all rows: with a service, leaving spends the flag; without one, it must not be
        // left armed, and the calls above must still work.
        EXPECT_FALSE(play.component<NotificationController>().notif);
    }
}

} // namespace
} // namespace klipso
