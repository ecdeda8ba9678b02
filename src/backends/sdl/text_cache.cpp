/*
 * Turns a text and its style into a texture and holds it for reuse. A lookup in get that misses
 * goes to rasterise, which repairs the UTF-8, cuts the text into lines, measures them with a
 * Typesetter and draws them run by run onto one transparent surface, which is then uploaded. The
 * Typesetter is built anew for a call and borrows its font from Fonts. Entries carry the number of
 * the frame they were last asked for; end_frame advances that number and drops old entries, so
 * without it textures pile up until clear.
 */
#include "backends/sdl/text_cache.hpp"

#include "backends/sdl/fonts.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utf8cpp/utf8.h>
#include <vector>

namespace klipso::sdl {

namespace {

// A stretch of text drawn with one font. Neighbours in a split differ in `emoji`, and their texts
// joined give the input back.
struct Run {
    std::string text;
    bool emoji = false;
};

// Code points that belong to the emoji before them: joiners, variation selectors, skin tones,
// the keycap mark and tag characters (flags of regions).
bool continues_emoji(char32_t cp) {
    return cp == 0x200d || (cp >= 0xfe00 && cp <= 0xfe0f) || (cp >= 0x1f3fb && cp <= 0x1f3ff) ||
           cp == 0x20e3 || (cp >= 0xe0020 && cp <= 0xe007f);
}

// Emoji planes go to the colour font; elsewhere DejaVu has the glyph unless the text asks for
// emoji presentation (U+FE0F next) or DejaVu lacks it.
bool wants_emoji(const Fonts& fonts, char32_t cp, char32_t next) {
    // Comes first so that a glyph the colour font lacks stays with the text font, even when U+FE0F
    // follows.
    if (!fonts.emoji_has_glyph(cp)) return false;
    if (next == 0xfe0f || cp >= 0x1f000) return true;
    return !fonts.text_has_glyph(cp);
}

// Decodes without checks, so `s` must be valid UTF-8; rasterise and line_width repair it first.
// "Hi " followed by U+1F600 and "!" gives three runs if the colour font has that emoji and DejaVu
// has the rest.
std::vector<Run> split_runs(const Fonts& fonts, std::string_view s) {
    std::vector<Run> runs;
    for (auto it = s.begin(); it != s.end();) {
        const auto start = it;
        const char32_t cp = utf8::unchecked::next(it);
        const char32_t next = it != s.end() ? utf8::unchecked::peek_next(it) : 0;
        // A joiner or skin tone stays in the run of the emoji before it, since the font can only
        // combine a sequence it is given whole. After plain text the same code point is judged by
        // wants_emoji like any other.
        const bool emoji = (!runs.empty() && runs.back().emoji && continues_emoji(cp)) ||
                           wants_emoji(fonts, cp, next);
        if (runs.empty() || runs.back().emoji != emoji) runs.push_back({{}, emoji});
        runs.back().text.append(start, it);
    }
    return runs;
}

std::string valid_utf8(std::string_view s) {
    std::string out;
    if (utf8::is_valid(s.begin(), s.end())) return std::string(s);
    utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(out));
    return out;
}

// True for an empty text as well, since all_of holds when there are no characters.
bool nothing_to_draw(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Lays out and measures one text style: the text font at a pixel size, emoji scaled to its height.
class Typesetter {
public:
    Typesetter(Fonts& fonts, int pixel_size, bool bold)
        : fonts_(fonts), font_(fonts.text(pixel_size, bold)), height_(TTF_FontHeight(font_)) {}

    int height() const { return height_; }
    int line_skip() const { return TTF_FontLineSkip(font_); }

    // An emoji run is measured at the colour font's own size and then scaled, so the result
    // matches the width draw_line stretches it to.
    int run_width(const Run& run) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(run.emoji ? fonts_.emoji() : font_, run.text.c_str(), &w, &h);
        return run.emoji ? scaled_emoji_width(w, h) : w;
    }
    int width(std::string_view line) const {
        int total = 0;
        for (const Run& r : split_runs(fonts_, line))
            total += run_width(r);
        return total;
    }

    std::vector<std::string> wrap(std::string_view paragraph, int wrap_width) const;
    // A line of one run of the text font (a counter), drawn as the font draws it: the font's
    // own surface is as wide as the run measures and, when as tall as the line, is the very
    // pixels the line's runs put together give. nullptr for any other line.
    SDL_Surface* draw_alone(const std::string& line, std::uint32_t rgb) const;
    // Draws one line's runs into `target` at (x, y); returns nothing, clips at the target's edge.
    void draw_line(std::string_view line, SDL_Color colour, SDL_Surface* target, int x,
                   int y) const;

private:
    int scaled_emoji_width(int w, int h) const {
        return h > 0 ? static_cast<int>(std::lround(static_cast<double>(w) * height_ / h)) : 0;
    }

    Fonts& fonts_;
    // Must stay declared before height_: members initialise in this order, and height_ is read
    // from the font.
    TTF_Font* font_;
    int height_;
};

// Greedy word wrap: words go on the line while they fit; a word wider than the line is broken
// between code points.
std::vector<std::string> Typesetter::wrap(std::string_view p, int wrap_width) const {
    // An empty paragraph, or one of spaces only, still yields one empty line, so blank lines keep
    // their height in the layout.
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < p.size()) {
        // A token is a word plus the spaces after it. Both searches give npos at the end of the
        // text, which min turns into its size, so `i` moves forward on every pass and stops there.
        const std::size_t word_end = std::min(p.find(' ', i), p.size());
        const std::size_t token_end = std::min(p.find_first_not_of(' ', word_end), p.size());
        const std::string_view word = p.substr(i, word_end - i);
        const std::string_view spaces = p.substr(word_end, token_end - word_end);
        i = token_end;
        if (!line.empty()) {
            // The word is tested without its trailing spaces, so these may hang past the edge;
            // trimmed removes them when the line is closed, and they do not shift its alignment.
            if (width(line + std::string(word)) <= wrap_width) {
                line.append(word).append(spaces);
                continue;
            }
            lines.push_back(trimmed(std::move(line)));
            line.clear();
        }
        if (width(word) <= wrap_width) {
            line.append(word).append(spaces);
            continue;
        }
        std::string piece;
        for (auto it = word.begin(); it != word.end();) {
            const auto start = it;
            utf8::unchecked::next(it);
            const std::string_view cp(&*start, static_cast<std::size_t>(it - start));
            // The test for an empty piece lets a single code point wider than the line through, so
            // no empty lines are pushed.
            if (!piece.empty() && width(piece + std::string(cp)) > wrap_width) {
                lines.push_back(std::move(piece));
                piece.clear();
            }
            piece.append(cp);
        }
        // The last piece stays open as the current line, so the next word can still join it.
        line = std::move(piece);
        line.append(spaces);
    }
    lines.push_back(trimmed(std::move(line)));
    return lines;
}

SDL_Surface* Typesetter::draw_alone(const std::string& line, std::uint32_t rgb) const {
    // rasterise calls this before it splits the text, so a newline has to be ruled out here.
    if (line.empty() || line.find('\n') != std::string::npos || nothing_to_draw(line))
        return nullptr;
    const std::vector<Run> runs = split_runs(fonts_, line);
    if (runs.size() != 1 || runs.front().emoji) return nullptr;
    const SDL_Color colour{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 255};
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font_, line.c_str(), colour));
    // The surface stands in for the one rasterise would compose, so it must have the same pixel
    // format and height. Otherwise the caller falls back to composing.
    if (!glyphs || glyphs->format->format != SDL_PIXELFORMAT_ARGB8888 || glyphs->h != height_ ||
        glyphs->w <= 0)
        return nullptr;
    return glyphs.release();
}

void Typesetter::draw_line(std::string_view line, SDL_Color colour, SDL_Surface* target, int x,
                           int y) const {
    for (const Run& run : split_runs(fonts_, line)) {
        const int w = run_width(run);
        if (nothing_to_draw(run.text)) {
            x += w;
            continue;
        }
        TTF_Font* font = run.emoji ? fonts_.emoji() : font_;
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(
            font, run.text.c_str(), run.emoji ? SDL_Color{255, 255, 255, 255} : colour));
        if (!glyphs) {
            x += w;
            continue;
        }
        // A plain copy keeps colour and alpha as rendered. Blending onto the cleared surface would
        // multiply the colour by the alpha: white at alpha 128 would be stored as grey 128.
        SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE); // runs never overlap
        if (run.emoji) {
            // The stretch refuses a rectangle that leaves the target, so the width is cut by hand:
            // 34 pixels at x 10 of a target 40 wide become 30. The blit below clips by itself.
            SDL_Rect to{x, y, std::min(w, target->w - x), height_};
            if (to.w > 0) SDL_SoftStretchLinear(glyphs.get(), nullptr, target, &to);
        } else {
            SDL_Rect to{x, y, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs.get(), nullptr, target, &to);
        }
        // Advances by the measured width, not the surface's, so the runs end where width() said
        // they would.
        x += w;
    }
}

} // namespace

// Covers the fields that TextKey's equality compares. A field added there but not here only causes
// more collisions, while hashing something equality ignores would make equal keys miss each other.
std::size_t TextCache::KeyHash::operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.pixel_size));
    mix(k.rgb);
    mix(static_cast<std::size_t>(k.bold));
    mix(static_cast<std::size_t>(k.wrap_width));
    mix(static_cast<std::size_t>(k.align));
    return h;
}

// Has to run while the renderer still exists, because SDL_DestroyRenderer frees the renderer's
// textures itself.
TextCache::~TextCache() {
    clear();
}

// The watcher runs while the pointer is still valid, and the texels are forgotten before SDL can
// reuse the address for another texture. The map entry is left to the caller to erase.
void TextCache::release(SDL_Texture* texture) {
    if (!texture) return;
    if (watch_) watch_(texture);
    readable_.forget(texture);
    SDL_DestroyTexture(texture);
}

void TextCache::clear() {
    for (auto& [key, entry] : entries_)
        release(entry.texture);
    entries_.clear();
}

// The result stays valid until end_frame or clear erases the entry; adding others does not move
// it. A text that failed to rasterise gives an entry whose texture is null, so callers check both
// pointers.
const TextTexture* TextCache::get(const TextKey& key) {
    if (key.pixel_size < 2 || nothing_to_draw(key.text)) return nullptr;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.last_used = frame_;
        return &it->second;
    }
    ++rasterisations_;
    SurfacePtr surface(rasterise(key));
    TextTexture entry;
    entry.last_used = frame_;
    if (surface) {
        entry.texture = readable_.upload(surface.get(), SDL_ScaleModeLinear);
        entry.width = surface->w;
        entry.height = surface->h;
    }
    // A text that failed is remembered too, so it is not retried on every frame.
    return &entries_.emplace(key, entry).first->second;
}

// The caller owns the returned surface; nullptr means that nothing has a width or that no surface
// could be made.
SDL_Surface* TextCache::rasterise(const TextKey& key) {
    const Typesetter type(fonts_, key.pixel_size, key.bold);
    const std::string text = valid_utf8(key.text);
    // With a single line there is no spare width, so the alignment can be ignored here.
    if (key.wrap_width == 0)
        if (SDL_Surface* line = type.draw_alone(text, key.rgb)) return line;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        // A newline at the end opens one more, empty line: "a\n" gives "a" and "".
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph(text.data() + start, end - start);
        if (key.wrap_width > 0) {
            for (auto& l : type.wrap(paragraph, key.wrap_width))
                lines.push_back(std::move(l));
        } else {
            lines.emplace_back(paragraph);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    std::vector<int> widths;
    int widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, widths.emplace_back(type.width(l)));
    if (widest <= 0) return nullptr;
    // The last line takes the font's height instead of a full skip: three lines with skip 24 and
    // height 22 need 2 * 24 + 22 = 70 pixels.
    const int height = type.line_skip() * static_cast<int>(lines.size() - 1) + type.height();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widest, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, 0);
    const SDL_Color colour{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8),
                           static_cast<Uint8>(key.rgb), 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // In a text 100 wide, a line of 61 has 39 to spare: it starts at 0, 39 or, centred, 19.
        const int spare = widest - widths[i];
        const int x = key.align == HAlign::Left    ? 0
                      : key.align == HAlign::Right ? spare
                                                   : spare / 2;
        type.draw_line(lines[i], colour, surface, x, type.line_skip() * static_cast<int>(i));
    }
    return surface;
}

// Unlike get, this measures texts of spaces only, so a caret after a space still moves. Newlines
// do not split the text here.
int TextCache::line_width(std::string_view text, int pixel_size, bool bold) {
    if (pixel_size < 2 || text.empty()) return 0;
    ++measured_;
    return Typesetter(fonts_, pixel_size, bold).width(valid_utf8(text));
}

int TextCache::line_height(int pixel_size, bool bold) {
    if (pixel_size < 2) return 0;
    return Typesetter(fonts_, pixel_size, bold).height();
}

std::size_t TextCache::bytes() const {
    std::size_t sum = 0;
    for (const auto& [key, entry] : entries_)
        sum += std::size_t(entry.width) * std::size_t(entry.height) * 4;
    return sum;
}

void TextCache::end_frame() {
    ++frame_;
    fonts_.end_frame();
    if (frame_ % 60 != 0) return;
    // Past the budget, texts shown a moment ago go too: a counter that changes with every tap
    // leaves a texture behind each time.
    const std::uint64_t keep = bytes() > kBudget ? kKeepFramesPastBudget : kKeepFrames;
    std::erase_if(entries_, [this, keep](auto& kv) {
        // An entry last used in frame 100 with 300 to keep survives until 400 and goes in the
        // sweep at 420. `shown_` may be handed the null texture of a failed text, and neither it
        // nor the release watcher may change the cache during this sweep.
        if (kv.second.last_used + keep >= frame_ || (shown_ && shown_(kv.second.texture)))
            return false;
        release(kv.second.texture);
        return true;
    });
}

} // namespace klipso::sdl
