// The game in a window, driven as a player drives it: clicks reach the topmost button that was
// drawn, Space taps the Tuber, typing goes into the focused input field, sliders drag, lists
// scroll, and leaving the window sends the game to the background.

#include "backends/sdl/window_game.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "platform/services/screen.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace klipso::test {
namespace {

constexpr std::string_view kTuber = paths::tuber;

float gold(WindowGame& w) {
    return w.play().component<Click>().gold;
}

SDL_Event mouse(Uint32 type, Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = e.button.x;
        e.motion.y = e.button.y;
        e.motion.state = SDL_BUTTON_LMASK;
    }
    return e;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(WindowInput, ClickingOrPressingSpaceTapsTheTuber) {
    WindowGame w;
    w.frames(1);
    w.click(kTuber);
    w.key(SDLK_SPACE);
    w.frames(1);
    EXPECT_EQ(gold(w), 2.0f);
    // A press that leaves the button before it is let go is no tap.
    const Vec2 c = w.centre_of(kTuber);
    w.send(mouse(SDL_MOUSEBUTTONDOWN, c));
    w.send(mouse(SDL_MOUSEBUTTONUP, {c.x, c.y + 400}));
    w.frames(1);
    EXPECT_EQ(gold(w), 2.0f);
}

TEST(WindowInput, AnOverlayWithAButtonCoversWhatIsUnderIt) {
    WindowGame w({.local_boards = true, .first_run_done = true});
    w.frames(1);
    const Vec2 tuber = w.centre_of(kTuber);
    w.play().press("ShowLeaderboard");
    w.frames(1);
    ASSERT_TRUE(w.play().object("Overlays/Leaderboards").visible());
    w.click(tuber);
    w.key(SDLK_SPACE);
    w.frames(1);
    EXPECT_EQ(gold(w), 0.0f);
    w.click("Overlays/Leaderboards/Close");
    w.frames(1);
    EXPECT_FALSE(w.play().object("Overlays/Leaderboards").visible());
    w.click(tuber);
    w.frames(1);
    EXPECT_EQ(gold(w), 1.0f);
}

TEST(WindowInput, AButtonThatCannotBePressedTakesNoClickAndCoversWhatIsBelow) {
    WindowGame w;
    SceneObject& tuber = w.play().object(kTuber);
    tuber.button->interactable = false;
    w.frames(1);
    w.click(kTuber);
    w.key(SDLK_SPACE);
    w.frames(1);
    EXPECT_EQ(gold(w), 0.0f);
    tuber.button->interactable = true;
    w.frames(1);
    w.click(kTuber);
    w.frames(1);
    EXPECT_EQ(gold(w), 1.0f);
}

// An input field added to the main scene, as the first-run screen adds one.
InputField& add_field(WindowGame& w, int limit = 0) {
    SceneObject& o = w.play().object("Overlays").add_child("NameField");
    o.rect.size = {300, 50};
    o.rect.position = {0, -300};
    o.ensure_image();
    SceneObject& shown = o.add_child("Text");
    shown.rect.anchor_min = {0, 0};
    shown.rect.anchor_max = {1, 1};
    shown.rect.size = {0, 0};
    shown.ensure_text().align = HAlign::Left;
    o.input = std::make_unique<InputField>();
    o.input->text_view = &shown;
    o.input->character_limit = limit;
    w.frames(1);
    return *o.input;
}

TEST(WindowInput, TypingGoesIntoTheFocusedFieldByWholeCodePoints) {
    WindowGame w;
    InputField& field = add_field(w);
    w.type("x"); // nothing has the focus yet
    EXPECT_EQ(field.text, "");
    w.click("Overlays/NameField");
    EXPECT_TRUE(field.focused);
    w.type("Zażółć ");
    w.type("😀");
    EXPECT_EQ(field.text, "Zażółć 😀");
    w.key(SDLK_BACKSPACE);
    w.key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "Zażółć");
    w.key(SDLK_LEFT);
    w.type("ę");
    EXPECT_EQ(field.text, "Zażółęć");
    w.key(SDLK_HOME);
    w.key(SDLK_DELETE);
    EXPECT_EQ(field.text, "ażółęć");
    w.type("\t\x1b"); // control characters never get in
    EXPECT_EQ(field.text, "ażółęć");
    w.key(SDLK_SPACE); // a space typed into the field is not a tap
    w.frames(1);
    EXPECT_EQ(gold(w), 0.0f);
    w.frames(2);
    EXPECT_EQ(w.play().text("Overlays/NameField/Text"), "ażółęć");
}

TEST(WindowInput, EnterSubmitsEscapeAndClicksElsewhereLetGo) {
    WindowGame w;
    InputField& field = add_field(w);
    int submitted = 0;
    field.on_submit = [&] { ++submitted; };
    w.click("Overlays/NameField");
    w.type("Kanał");
    w.key(SDLK_RETURN);
    w.key(SDLK_KP_ENTER);
    EXPECT_EQ(submitted, 2);
    w.key(SDLK_ESCAPE);
    EXPECT_FALSE(field.focused);
    w.click("Overlays/NameField");
    EXPECT_TRUE(field.focused);
    w.click(kTuber);
    EXPECT_FALSE(field.focused);
    w.frames(1);
    EXPECT_EQ(gold(w), 1.0f); // the click that took the focus away still tapped
}

TEST(WindowInput, TheLimitCountsUtf16UnitsAndPastingRefusesWhatIsNotText) {
    WindowGame w;
    InputField& field = add_field(w, 5);
    w.click("Overlays/NameField");
    w.type("abc");
    w.type("😀😀"); // two units each: only the first fits
    EXPECT_EQ(field.text, "abc😀");
    field.text.clear();
    field.caret = 0;
    SDL_SetClipboardText("line\n");
    w.key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field.text, "line");
    SDL_SetClipboardText("\xff\xfe");
    w.key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field.text, "line");
    w.key(SDLK_v); // without Ctrl it is a letter, which comes as typed text instead
    EXPECT_EQ(field.text, "line");
}

TEST(WindowInput, AnInteractiveSliderFollowsTheDrag) {
    WindowGame w;
    SceneObject& o = w.play().object("Overlays").add_child("Volume");
    o.rect.size = {400, 40};
    Slider& s = o.ensure_slider();
    s.interactive = true;
    s.min = 0;
    s.max = 100;
    std::vector<float> heard;
    s.on_change = [&](float v) { heard.push_back(v); };
    w.frames(1);
    const Vec2 c = w.centre_of("Overlays/Volume");
    w.send(mouse(SDL_MOUSEBUTTONDOWN, {c.x - 100, c.y}));
    EXPECT_NEAR(s.value(), 25.0f, 0.5f);
    w.send(mouse(SDL_MOUSEMOTION, {c.x + 100, c.y + 30}));
    EXPECT_NEAR(s.value(), 75.0f, 0.5f);
    w.send(mouse(SDL_MOUSEMOTION, {c.x + 900, c.y}));
    EXPECT_EQ(s.value(), 100.0f);
    w.send(mouse(SDL_MOUSEBUTTONUP, {c.x + 900, c.y}));
    w.send(mouse(SDL_MOUSEMOTION, {c.x - 200, c.y}));
    EXPECT_EQ(s.value(), 100.0f); // let go: no more dragging
    EXPECT_EQ(heard.size(), 3u);
}

TEST(WindowInput, ListsScrollByWheelAndDragAndADragPressesNothing) {
    WindowGame w;
    SceneObject& list = w.play().object("Overlays").add_child("List");
    list.rect.size = {400, 300};
    list.scroll = std::make_unique<ScrollView>();
    int pressed = 0;
    for (int i = 0; i < 10; ++i) {
        SceneObject& row = list.add_child("Row" + std::to_string(i));
        row.rect.anchor_min = row.rect.anchor_max = {0.5f, 1.0f};
        row.rect.pivot = {0.5f, 1.0f};
        row.rect.position = {0, -100.0f * static_cast<float>(i)};
        row.rect.size = {400, 90};
        row.ensure_button().bind("row", [&] { ++pressed; });
    }
    w.frames(1);
    const Vec2 c = w.centre_of("Overlays/List");
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -1.0f; // towards the player: further down the list
    SDL_WarpMouseInWindow(w.front().window().handle(), static_cast<int>(c.x),
                          static_cast<int>(c.y));
    SDL_PumpEvents();
    w.send(wheel);
    EXPECT_EQ(list.scroll->offset, sdl::InputRouter::kWheelStep);
    w.frames(1);
    w.send(mouse(SDL_MOUSEBUTTONDOWN, c));
    w.send(mouse(SDL_MOUSEMOTION, {c.x, c.y - 150}));
    w.send(mouse(SDL_MOUSEBUTTONUP, {c.x, c.y - 150}));
    EXPECT_NEAR(list.scroll->offset, sdl::InputRouter::kWheelStep + 150.0f, 0.5f);
    EXPECT_EQ(pressed, 0);
    w.frames(1);
    w.click(c);
    EXPECT_EQ(pressed, 1);
    // Rows scrolled out of the list cannot be clicked where they would be without the clip.
    const auto& targets = w.front().painter().targets();
    const bool row0_drawn =
        std::any_of(targets.begin(), targets.end(), [&](const sdl::HitTarget& t) {
            return t.object->name == "Row0" && t.contains(t.to_pixels.apply({0, t.box.y_max - 1}));
        });
    EXPECT_FALSE(row0_drawn);
}

// A long list (here the Tuber shop: a scroll view, its content panel, the entries) draws the
// rows that show and only those, wherever it is scrolled to.
TEST(WindowInput, AListDrawsEveryRowInViewAndNoRowOutOfIt) {
    WindowGame w;
    w.play().press("levelMenu_c");
    w.frames(24); // the strip slides for 0.4 s
    SceneObject& list = w.play().object("Menus/LevelMenu/Tubers/List");
    SceneObject& panel = *list.children().front();
    const auto drawn = [&](const SceneObject& row) {
        const auto& targets = w.front().painter().targets();
        return std::any_of(targets.begin(), targets.end(), [&](const sdl::HitTarget& t) {
            for (const SceneObject* o = t.object; o; o = o->parent())
                if (o == &row) return true;
            return false;
        });
    };
    const float overflow = list.scroll_overflow();
    ASSERT_GT(overflow, 2000.0f);
    int rows_checked = 0;
    for (float offset = 0; offset <= overflow; offset += 97.0f) {
        list.scroll->offset = offset;
        w.frames(1);
        const Box view = list.box();
        for (const auto& row : panel.children()) {
            if (!row->find("Buy") && !row->find("Choose")) continue; // only entries can be hit
            const Box b = row->box();
            const bool in_view = b.y_max > view.y_min && b.y_min < view.y_max;
            ASSERT_EQ(drawn(*row), in_view) << row->path() << " at offset " << offset;
            ++rows_checked;
        }
    }
    EXPECT_GT(rows_checked, 47);
}

// A one-line black text in a box `width` wide and 40 high, on a white cover over the whole canvas.
TextElement& text_on_white(WindowGame& w, float width, const char* text, bool shrink) {
    SceneObject& cover = w.play().object("Overlays").add_child("Cover");
    cover.rect.anchor_min = {0, 0};
    cover.rect.anchor_max = {1, 1};
    cover.rect.size = {0, 0};
    cover.ensure_image().tint = {1, 1, 1, 1};
    SceneObject& name = cover.add_child("Name");
    name.rect.size = {width, 40};
    TextElement& t = name.ensure_text();
    t.text = text;
    t.font_size = 26;
    t.colour = {0, 0, 0, 1};
    t.wrap = false;
    t.shrink_to_fit = shrink;
    return t;
}

// Names players choose can be longer than their box: a shrinking text stays inside it, where a
// plain one-line text runs over.
TEST(WindowText, AShrinkingTextStaysInsideItsBox) {
    for (const bool shrink : {true, false}) {
        WindowGame w;
        text_on_white(w, 160, "Monsieur Moustache", shrink).bold = true;
        w.frames(1);
        w.front().draw();
        SDL_Renderer* r = w.front().window().renderer();
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(r, &width, &height);
        std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height);
        ASSERT_EQ(
            SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4),
            0);
        const float scale = static_cast<float>(width) / 540.0f;
        const int middle = width / 2; // the box sits in the middle of the canvas
        const int half = static_cast<int>(80 * scale) + 1;
        int dark_inside = 0, dark_outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Uint32 p = pixels[static_cast<std::size_t>(y) * width + x];
                if ((p & 0xff) > 96) continue; // light: the cover
                const bool inside = std::abs(x - middle) <= half;
                ++(inside ? dark_inside : dark_outside);
            }
        EXPECT_GT(dark_inside, 0) << "shrink " << shrink;
        EXPECT_EQ(dark_outside == 0, shrink) << dark_outside << " dark pixels past the box";
    }
}

// A shrinking text that fits its box is drawn as the same text not shrinking, and is shaped only
// to be drawn, not measured first.
TEST(WindowText, AShrinkingTextThatFitsIsDrawnAsItIsAndShapedOnce) {
    for (const char* text : {"9$", "52,370$", "Monsieur", "Klipso Kitchen"}) {
        SCOPED_TRACE(text);
        std::vector<Uint32> drawn[2];
        for (const bool shrink : {false, true}) {
            WindowGame w;
            text_on_white(w, 220, text, shrink);
            const auto measured = w.front().texts().lines_measured();
            w.frames(1);
            EXPECT_EQ(w.front().texts().lines_measured(), measured);
            SDL_Renderer* r = w.front().window().renderer();
            int width = 0, height = 0;
            SDL_GetRendererOutputSize(r, &width, &height);
            drawn[shrink].resize(static_cast<std::size_t>(width) * height);
            ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           drawn[shrink].data(), width * 4),
                      0);
        }
        EXPECT_TRUE(drawn[0] == drawn[1]);
    }
}

// A scene that has just been loaded is shown only after its first step: a returning player
// never sees the layout's 0 coins, level 1 or English texts for a frame.
TEST(WindowLoop, ANewSceneIsFirstDrawnAfterItsFirstStep) {
    WindowGame w({.first_run_done = true, .before_start = [](Game& game) {
                      game.prefs().set_float(keys::gold, 1234.0f);
                      game.prefs().set_int(keys::lvl, 7);
                      game.prefs().set_float(keys::expMax, 5000.0f);
                  }});
    w.frames(2);
    const auto drawn_texts = w.front().texts().rasterisations();
    w.play().game().director().reload(); // the main scene again, at the end of the next frame
    w.frames(1);
    w.frames(1);
    EXPECT_EQ(w.play().text("HUD/Coins"), "1,234$");
    EXPECT_EQ(w.front().texts().rasterisations(), drawn_texts)
        << "the reloaded scene was drawn with texts it had before its first step";
}

TEST(WindowLoop, LeavingTheWindowSendsTheGameToTheBackgroundAndSaves) {
    sdl::FrontEndOptions played = WindowGame::hidden_window();
    played.scripted = false;
    WindowGame w({.first_run_done = true}, played);
    w.frames(1);
    const auto flushes = w.play().prefs().flush_count();
    w.click(kTuber); // a coin no frame has saved yet: going away saves it
    w.send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(w.front().in_background());
    EXPECT_TRUE(w.play().game().director().paused());
    EXPECT_GT(w.play().prefs().flush_count(), flushes);
    w.click(kTuber); // nothing reaches the game while it is away
    w.send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(w.front().in_background());
    w.frames(1);
    EXPECT_EQ(gold(w), 1.0f);
    w.send(window_event(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(w.front().in_background());
    w.send(window_event(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(w.front().in_background());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    w.send(quit);
    EXPECT_TRUE(w.front().quit_requested());
}

// Between frames the loop waits on the window's events: a press ends the wait at once and the
// next step hands it to the game; the pointer only moving lets the wait run to the frame that is
// due. Steps run the game whether or not they present anything.
TEST(WindowLoop, APressEndsTheWaitForTheNextFrameAndTheNextStepTakesIt) {
    sdl::FrontEndOptions played = WindowGame::hidden_window();
    played.scripted = false;
    WindowGame w({.first_run_done = true}, played);
    w.play().runtime().screen->target_frame_rate = 10;
    w.front().step();
    w.front().step();
    const Vec2 tuber = w.centre_of(kTuber);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event moved = mouse(SDL_MOUSEMOTION, tuber);
    SDL_PushEvent(&moved);
    EXPECT_FALSE(w.front().wait()) << "the pointer moving woke the loop";
    w.play().runtime().screen->target_frame_rate = 1; // a second to wait, unless woken
    w.front().step();
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, tuber), up = mouse(SDL_MOUSEBUTTONUP, tuber);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    EXPECT_TRUE(w.front().wait());
    const float before = gold(w);
    w.front().step();
    EXPECT_EQ(gold(w), before + 1.0f);
}

TEST(WindowLoop, UnderAScriptOnlyTheScriptSendsTheGameAway) {
    WindowGame w;
    w.send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(w.front().in_background());
    EXPECT_FALSE(w.play().game().director().paused());
}

// Very wide, very narrow, tiny: the canvas keeps its shape, stays inside the window, and every
// button is drawn inside it.
TEST(WindowSizes, OddWindowSizesKeepTheLayoutInside) {
    const struct {
        int width, height;
    } sizes[] = {{540, 960}, {1600, 300}, {200, 1400}, {135, 240}, {7, 5}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        sdl::FrontEndOptions o = WindowGame::hidden_window();
        o.window.width = size.width;
        o.window.height = size.height;
        WindowGame w({.first_run_done = true}, o);
        w.frames(2);
        const sdl::Window& win = w.front().window();
        const Screen& screen = *w.play().runtime().screen;
        EXPECT_EQ(screen.width, win.pixel_width());
        EXPECT_EQ(screen.height, win.pixel_height());
        const auto& targets = w.front().painter().targets();
        ASSERT_FALSE(targets.empty());
        for (const auto& t : targets) {
            const sdl::PixelRect r =
                sdl::bounds(sdl::transform_box(t.to_pixels, t.box)).intersect(t.clip);
            EXPECT_GE(r.x, 0.0f) << t.object->path();
            EXPECT_GE(r.y, 0.0f) << t.object->path();
            EXPECT_LE(r.x + r.w, static_cast<float>(win.pixel_width()) + 0.5f) << t.object->path();
            EXPECT_LE(r.y + r.h, static_cast<float>(win.pixel_height()) + 0.5f) << t.object->path();
        }
    }
}

TEST(WindowAssets, AMissingImageIsSaidOnceAndDrawnAsAPlaceholder) {
    WindowGame w;
    SceneObject& o = w.play().object("Overlays").add_child("Broken");
    o.ensure_image().sprite.id = "ui/no_such_picture";
    w.frames(3);
    const auto& lines = w.play().game().log().recent();
    const auto said = std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
        return l.level == LogLevel::Error &&
               l.text.find("assets/ui/no_such_picture.png") != std::string::npos;
    });
    EXPECT_EQ(said, 1);
}

} // namespace
} // namespace klipso::test
