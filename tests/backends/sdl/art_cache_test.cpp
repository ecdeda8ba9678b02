// Art kept between runs: a kept copy or panel comes back as it was kept; a record whose file
// changed, or whose own bytes were damaged, is never used; a window drawn from kept art shows the
// very pixels of one drawn from decoded art (its panels not put together again), and one whose
// records were all damaged decodes again and still shows them.

#include "app/headless_session.hpp"
#include "backends/sdl/art_cache.hpp"
#include "backends/sdl/front_end.hpp"
#include "backends/sdl/window_game.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace klipso::sdl {
namespace {
namespace fs = std::filesystem;

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void flip_byte(const fs::path& file, std::size_t at) {
    std::string bytes = read_file(file);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    write_file(file, bytes);
}

// A file of art (its bytes only matter to the checks) and a 3 x 2 copy of it.
struct Kept : ::testing::Test {
    TempFolder temp;
    fs::path art = temp.path() / "art.png";
    fs::path cache = temp.path() / "cache";
    std::vector<Uint32> pixels{0xff102030u, 0x80ffffffu, 0x00000000u,
                               0xff0000ffu, 0x12345678u, 0xfedcba98u};

    void SetUp() override {
        write_file(art, "not really a PNG, but bytes to check");
        ArtCache first(cache);
        first.keep_facts(art, {600, 400, true});
        first.keep_copy(art, 3, 2, pixels.data(), 3 * 4);
    }
    fs::path record_ending(const std::string& end) const {
        for (const auto& e : fs::directory_iterator(cache))
            if (e.path().string().ends_with(end)) return e.path();
        return {};
    }
    bool copy_comes_back() const {
        ArtCache later(cache); // a later run
        const KeptPixels kept = later.copy(art, 3, 2);
        return kept && std::memcmp(kept.pixels(), pixels.data(), pixels.size() * 4) == 0;
    }
    bool facts_come_back() const {
        ArtCache later(cache);
        const auto facts = later.facts(art);
        return facts && facts->width == 600 && facts->height == 400 && facts->opaque;
    }
};

TEST_F(Kept, ACopyAndTheFactsComeBackAsTheyWereKept) {
    EXPECT_TRUE(copy_comes_back());
    EXPECT_TRUE(facts_come_back());
    ArtCache later(cache);
    EXPECT_FALSE(later.copy(art, 2, 3)) << "another size is another copy";
    EXPECT_FALSE(later.copy(temp.path() / "other.png", 3, 2));
    EXPECT_EQ(record_ending(".part"), fs::path()) << "a part was left behind";
}

// A panel is kept with where its parts come from and go: one put together otherwise, at the
// same size, is another record; the shrunk copy of the same size stays one of its own.
TEST_F(Kept, APanelComesBackOnlyForTheLayoutItWasKeptWith) {
    const std::vector<std::int32_t> layout{0, 0, 1, 1, 0, 0, 2, 2, 1, 0, 1, 1, 2, 0, 1, 2};
    std::vector<Uint32> panel(pixels.rbegin(), pixels.rend());
    ArtCache(cache).keep_panel(art, 3, 2, layout, panel.data(), 3 * 4);
    const auto comes_back = [&](const std::vector<std::int32_t>& asked) {
        ArtCache later(cache);
        const KeptPixels kept = later.panel(art, 3, 2, asked);
        return kept && std::memcmp(kept.pixels(), panel.data(), panel.size() * 4) == 0;
    };
    EXPECT_TRUE(comes_back(layout));
    EXPECT_TRUE(copy_comes_back());
    std::vector<std::int32_t> moved = layout;
    moved.back() = 1;
    EXPECT_FALSE(comes_back(moved));
    EXPECT_FALSE(comes_back({0, 0, 1, 1})) << "fewer parts";
    EXPECT_FALSE(ArtCache(cache).panel(art, 3, 2, {})) << "no layout is no panel";
    EXPECT_FALSE(ArtCache(cache).panel(art, 2, 3, layout)) << "another size";
    // Its bytes damaged, a pixel or a number of its layout: not used.
    fs::path record;
    for (const auto& e : fs::directory_iterator(cache)) {
        const std::string name = e.path().filename().string();
        if (std::count(name.begin(), name.end(), '-') == 2) record = e.path();
    }
    ASSERT_FALSE(record.empty());
    const std::size_t layout_at = 64 + art.native().size();
    for (const std::size_t at : {fs::file_size(record) - 1, layout_at + 8}) {
        SCOPED_TRACE("damaged at " + std::to_string(at));
        ArtCache(cache).keep_panel(art, 3, 2, layout, panel.data(), 3 * 4);
        ASSERT_TRUE(comes_back(layout));
        flip_byte(record, at);
        EXPECT_FALSE(comes_back(layout));
    }
    ArtCache(cache).keep_panel(art, 3, 2, layout, panel.data(), 3 * 4);
    fs::last_write_time(art, fs::last_write_time(art) + std::chrono::seconds(1));
    EXPECT_FALSE(comes_back(layout)) << "its file changed";
}

// The window's icon as a start decoded it: a later start takes the same pixels from the cache.
// Only ARGB pixels are kept; a changed file is decoded again.
TEST_F(Kept, APictureComesBackWithItsPixels) {
    const fs::path icon = temp.path() / "icon.png";
    write_file(icon, "an icon's bytes");
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<Uint8*>(picture->pixels) + y * picture->pitch,
                    pixels.data() + y * 3, 3 * 4);
    ArtCache first(cache);
    keep_picture(first, icon, *picture);
    SDL_FreeSurface(picture);
    ArtCache later(cache);
    SDL_Surface* back = kept_picture(later, icon);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(back->w, 3);
    ASSERT_EQ(back->h, 2);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch,
                              pixels.data() + y * 3, 3 * 4),
                  0)
            << "row " << y;
    SDL_FreeSurface(back);
    EXPECT_FALSE(later.facts(icon)->opaque) << "it has clear pixels";

    const fs::path plain = temp.path() / "plain.png";
    write_file(plain, "other bytes");
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    keep_picture(later, plain, *rgb);
    SDL_FreeSurface(rgb);
    EXPECT_EQ(kept_picture(later, plain), nullptr) << "not ARGB: not kept";

    fs::last_write_time(icon, fs::last_write_time(icon) + std::chrono::seconds(1));
    ArtCache after_the_change(cache);
    EXPECT_EQ(kept_picture(after_the_change, icon), nullptr) << "its file changed";
}

TEST_F(Kept, ARecordWhoseFileChangedIsNotUsed) {
    const auto same_time = [this](const std::function<void()>& change) {
        const auto when = fs::last_write_time(art);
        change();
        fs::last_write_time(art, when);
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"other bytes, same size and time", [&] { same_time([&] { flip_byte(art, 3); }); }},
        {"touched",
         [&] { fs::last_write_time(art, fs::last_write_time(art) + std::chrono::seconds(1)); }},
        {"grown, same time", [&] { same_time([&] { write_file(art, read_file(art) + "!"); }); }},
        {"gone", [&] { fs::remove(art); }},
        {"a folder now",
         [&] {
             fs::remove(art);
             fs::create_directory(art);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        fs::remove_all(art);
        SetUp();
        ASSERT_TRUE(copy_comes_back());
        c.make();
        EXPECT_FALSE(copy_comes_back());
        EXPECT_FALSE(facts_come_back());
    }
}

TEST_F(Kept, ADamagedRecordIsNotUsed) {
    const fs::path copy = record_ending("-3x2.px"), facts = record_ending(".facts");
    ASSERT_FALSE(copy.empty());
    ASSERT_FALSE(facts.empty());
    const std::size_t head = 64, size = fs::file_size(copy);
    const struct {
        const char* damage;
        std::function<void()> make;
    } cases[] = {
        {"a pixel", [&] { flip_byte(copy, size - 5); }},
        {"the first pixel", [&] { flip_byte(copy, size - 24); }},
        {"the file's name in it", [&] { flip_byte(copy, head + 2); }},
        {"the size in its head", [&] { flip_byte(copy, 36); }},
        {"its checksum", [&] { flip_byte(copy, 56); }},
        {"cut short", [&] { fs::resize_file(copy, size - 1); }},
        {"grown", [&] { write_file(copy, read_file(copy) + "x"); }},
        {"emptied", [&] { write_file(copy, ""); }},
        {"only its head", [&] { fs::resize_file(copy, head); }},
        {"another file's record in its place",
         [&] {
             const fs::path other = temp.path() / "other.png";
             fs::copy_file(art, other);
             ArtCache(cache).keep_copy(other, 3, 2, pixels.data(), 3 * 4);
             for (const auto& e : fs::directory_iterator(cache))
                 if (e.path() != copy && e.path().string().ends_with("-3x2.px"))
                     fs::rename(e.path(), copy);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(cache);
        SetUp();
        ASSERT_TRUE(copy_comes_back());
        c.make();
        EXPECT_FALSE(copy_comes_back());
        EXPECT_TRUE(facts_come_back()) << "the facts are a record of their own";
    }
    for (const std::size_t at : {std::size_t{0}, std::size_t{20}, head + 1}) {
        SCOPED_TRACE("facts damaged at " + std::to_string(at));
        fs::remove_all(cache);
        SetUp();
        flip_byte(facts, at);
        EXPECT_FALSE(facts_come_back());
        EXPECT_TRUE(copy_comes_back());
    }
}

// Records pile up for window sizes no longer played at: past the budget the oldest go.
TEST_F(Kept, TheFolderIsHeldToItsBudget) {
    const int side = 512; // a megabyte a copy
    const std::vector<Uint32> big(static_cast<std::size_t>(side) * side, 0xff336699u);
    const int copies = static_cast<int>(ArtCache::kBudget / (std::uintmax_t(side) * side * 4)) + 4;
    for (int i = 0; i < copies; ++i) {
        ArtCache run(cache); // each run holds the folder once, after its first record
        run.keep_copy(art, side, side - i, big.data(), side * 4);
    }
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(cache))
        total += e.file_size();
    EXPECT_LE(total, ArtCache::kBudget);
    EXPECT_TRUE(ArtCache(cache).copy(art, side, side - copies + 1)) << "the newest went";
}

std::size_t differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// The pixels the window shows once the main screen is drawn, `frames` in.
std::vector<Uint32> main_screen(test::WindowGame& w, int frames = 3) {
    w.frames(frames);
    w.front().draw();
    SDL_Renderer* r = w.front().window().renderer();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(r, &width, &height);
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4),
              0);
    return pixels;
}

TEST(WindowImages, ArtKeptFromAnEarlierRunShowsTheSamePicturesWithoutDecoding) {
    TempFolder cache;
    sdl::FrontEndOptions options = test::WindowGame::hidden_window();
    options.decoding_threads = 0; // every decode is the frame's own, and counted
    std::size_t put_together = 0;
    const auto run = [&](std::size_t& decodes) {
        test::WindowGame w({.first_run_done = true}, options);
        auto pixels = main_screen(w);
        decodes = w.front().images().decodes();
        put_together = w.front().images().panels_put_together();
        // A second on, the background drawn moved frame after frame shows what drawing it whole
        // does: where its copies are of one colour is read from their texels when first needed.
        const auto drifted = main_screen(w, 60);
        w.front().painter().retained().invalidate();
        w.front().painter().forget_last_paint();
        EXPECT_EQ(differing(drifted, main_screen(w, 0)), 0u) << "art drawn moved differs";
        return pixels;
    };
    std::size_t decoded = 0;
    const auto without = run(decoded);
    ASSERT_GT(decoded, 5u);
    options.art_cache = cache.path();
    const auto first = run(decoded);
    const std::size_t decoded_first = decoded;
    EXPECT_GT(decoded, 5u);
    EXPECT_EQ(differing(first, without), 0u) << "keeping the art changed what a first run shows";
    const auto kept = run(decoded);
    // Only nine-slice art, drawn from its pixels at its own size, is decoded (7 files of 27).
    EXPECT_LE(decoded, decoded_first / 3) << "art was decoded though it was kept";
    EXPECT_EQ(differing(kept, without), 0u) << "the kept art shows other pixels";
    EXPECT_EQ(put_together, 0u) << "panels kept were put together again";
    // Every record damaged: the art is decoded again, and the window still shows the same.
    for (const auto& e : fs::directory_iterator(cache.path()))
        flip_byte(e.path(), fs::file_size(e.path()) - 1);
    const auto damaged = run(decoded);
    EXPECT_EQ(decoded, decoded_first);
    EXPECT_EQ(differing(damaged, without), 0u) << "damaged records were drawn";
    EXPECT_GT(put_together, 0u);
}

} // namespace
} // namespace klipso::sdl
