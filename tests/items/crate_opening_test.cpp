// An opened crate's life: its entry, the one opening, the exit and its removal; the particle
// switch; and crates caught by a scene reload.

#include "crates_play.hpp"
#include "platform/scene/director.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::CratesPlay;

TEST(CrateOpening, TheCrateHoldsItsEntryStateOnlyWhileTheBackdropsFirstRunLasts) {
    CratesPlay p;
    SceneObject& crate = p.buy(0);
    caseanim& anim = CratesPlay::anim(crate);
    EXPECT_EQ(anim.tlo_a->animator->state(), anim.tloanimenter);
    p.play.frames(1);
    EXPECT_EQ(anim.case_a->animator->state(), anim.anim1case);
    // The backdrop's entry (0.35 s) ends before the crate's drop (0.6 s); asked again later, the
    // finished drop would start over.
    p.play.frames(60);
    EXPECT_EQ(anim.case_a->animator->state(), anim.anim1case);
    EXPECT_GT(anim.case_a->animator->normalized_time(), 1.0f);
}

TEST(CrateOpening, GetoutPlaysTheExitAndTheCrateGoesWhenTheBackdropsExitEnds) {
    for (const int presses : {1, 2}) {
        CratesPlay p;
        SceneObject& crate = p.buy(1);
        p.play.frames(30);
        CratesPlay::open(crate);
        caseanim& anim = CratesPlay::anim(crate);
        for (int i = 0; i < presses; ++i) {
            CratesPlay::close(crate);
            p.play.frames(6);
        }
        EXPECT_EQ(anim.tlo_a->animator->state(), anim.tloanimexit);
        EXPECT_EQ(anim.case_a->animator->state(), anim.anim1casewyjscie);
        EXPECT_EQ(anim.reszta->animator->state(), anim.resztaanim);
        EXPECT_EQ(p.opened().size(), 1u);
        p.play.frames(24); // the exit is 0.4 s long
        EXPECT_TRUE(p.opened().empty()) << presses << " presses";
        p.play.frames(2);
    }
}

TEST(CrateOpening, WithoutGetoutTheCrateStaysAndOpenCaseChangesNothing) {
    CratesPlay p;
    SceneObject& crate = p.buy(2);
    CratesPlay::anim(crate).open_case();
    p.play.frames(600);
    ASSERT_EQ(p.opened().size(), 1u);
    EXPECT_FALSE(crate.find("Reveal")->active_self());
    CratesPlay::anim(crate).open_case();
    EXPECT_FALSE(p.prefs().has("baseilosc111"));
}

TEST(CrateOpening, TheLidOpensTheCrateOnceSoTheDropIsCreditedOnce) {
    CratesPlay p;
    SceneObject& crate = p.buy(0);
    CratesPlay::draw(crate).licz = 1;
    SceneObject& lid = *crate.find("Crate/Lid");
    CratesPlay::open(crate);
    const std::int32_t copies = CratesPlay::draw(crate).ilosc;
    EXPECT_EQ(lid.image->sprite.id, "crates/crate1-open");
    EXPECT_TRUE(crate.find("Reveal")->active_self());
    CratesPlay::open(crate); // a second tap
    EXPECT_EQ(p.prefs().get_int("baseilosc1"), copies);
    EXPECT_EQ(p.play.audio().plays_of("sounds/flare"), 1u);
}

TEST(CrateOpening, PartmonetyStartsAndStopsTheParticles) {
    CratesPlay p;
    SceneObject& crate = p.buy(0);
    ButtonParticle& sparkles = *crate.get<ButtonParticle>();
    ASSERT_FALSE(sparkles.monety->is_playing());
    crate.find("Reveal/Item")->button->press();
    EXPECT_TRUE(sparkles.monety->is_playing());
    crate.find("Reveal/Item")->button->press();
    EXPECT_FALSE(sparkles.monety->is_playing());
}

// Crates in every state when the scene goes: nothing of them survives into the new scene, and
// nothing refers to what went (the sanitizer build checks the memory).
TEST(CrateOpening, AReloadTakesEveryCrateWhateverItsState) {
    CratesPlay p;
    p.buy(0);
    SceneObject& opened = p.buy(1);
    CratesPlay::draw(opened).licz = 1;
    CratesPlay::open(opened);
    const std::int32_t copies = CratesPlay::draw(opened).ilosc;
    SceneObject& leaving = p.buy(3);
    CratesPlay::open(leaving);
    CratesPlay::close(leaving);
    p.play.frames(3);
    p.play.game().director().reload();
    p.play.frames(3);
    EXPECT_TRUE(p.opened().empty());
    EXPECT_EQ(p.prefs().get_int("baseilosc11"), copies);
}

} // namespace
} // namespace klipso
