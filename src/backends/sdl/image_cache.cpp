#include "backends/sdl/image_cache.hpp"

#include "backends/sdl/art_cache.hpp"
#include "backends/sdl/asset_files.hpp"
#include "backends/sdl/image_decoder.hpp"
#include "platform/content/content_error.hpp"
#include "platform/content/json_reader.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace klipso::sdl {
namespace fs = std::filesystem;

namespace {

// Whether every pixel of `region` of an ARGB surface has this alpha.
bool all_alpha(const SDL_Surface* s, SDL_Rect region, Uint32 alpha) {
    for (int y = std::max(region.y, 0); y < std::min(region.y + region.h, s->h); ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = std::max(region.x, 0); x < std::min(region.x + region.w, s->w); ++x)
            if ((row[x] >> 24) != alpha) return false;
    }
    return true;
}

// Art of a megabyte or so (a portrait, a panel, a background), not an icon.
bool large(const ImageInfo& image) {
    return static_cast<long long>(image.width) * image.height >= 256 * 256;
}

// A copy made here is blended as it is drawn, and drawn at its own size: sampled nearest.
void drawn_one_to_one(SDL_Texture* copy) {
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
}

SDL_Surface* blank(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// SDL's linear stretch, made here where it halves a picture exactly (several times faster).
bool stretch_linear(SDL_Surface* from, SDL_Surface* to) {
    return halve(from, to) || SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
}

// Halving steps first, so every source pixel counts in the result (nearly a box filter), then a
// last linear step to the exact size, made into `exact`. (A halving that lands on the size is
// the last step: the linear step from a size to itself sets every pixel as it was.)
bool shrink_into(SDL_Surface* source, SDL_Surface* exact) {
    const int width = exact->w, height = exact->h;
    SDL_Surface* current = source;
    while (current->w >= 2 * width && current->h >= 2 * height) {
        if (current->w / 2 == width && current->h / 2 == height) break;
        SDL_Surface* half = blank(current->w / 2, current->h / 2);
        if (!half || !stretch_linear(current, half)) {
            SDL_FreeSurface(half);
            break;
        }
        if (current != source) SDL_FreeSurface(current);
        current = half;
    }
    const bool made = stretch_linear(current, exact);
    if (current != source) SDL_FreeSurface(current);
    return made;
}

SDL_Surface* shrink(SDL_Surface* source, int width, int height) {
    SDL_Surface* exact = blank(width, height);
    if (exact && !shrink_into(source, exact)) {
        SDL_FreeSurface(exact);
        exact = nullptr;
    }
    return exact;
}

} // namespace

fs::path image_file(const fs::path& assets, const std::string& sprite_id) {
    return asset_file(assets, sprite_id, {".png", ".svg"});
}

namespace {

std::size_t mixed(std::size_t h, std::size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

} // namespace

std::size_t ImageCache::CopyKeyHash::operator()(const CopyKeyView& k) const {
    return mixed(mixed(std::hash<std::string_view>{}(k.id), static_cast<std::size_t>(k.a)),
                 static_cast<std::size_t>(k.b));
}

std::size_t ImageCache::PanelKeyHash::operator()(const PanelKeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.id);
    for (int v : k.places)
        h = mixed(h, static_cast<std::size_t>(v));
    return h;
}

ImageCache::ImageCache(SDL_Renderer* renderer, fs::path assets, Complaint complain,
                       ImageDecoder* decoder, ArtCache* kept)
    : renderer_(renderer), readable_(renderer), assets_(std::move(assets)),
      complain_(std::move(complain)), decoder_(decoder), kept_(kept) {}

ImageCache::~ImageCache() {
    drop_textures();
    for (auto& [id, e] : images_)
        SDL_FreeSurface(e.pixels);
}

void ImageCache::release(SDL_Texture* texture) {
    if (!texture) return;
    std::erase_if(pending_, [texture](const Pending& p) { return p.texture == texture; });
    if (watch_) watch_(texture);
    cells_.erase(texture);
    readable_.forget(texture);
    SDL_DestroyTexture(texture);
}

void ImageCache::drop_textures() {
    for (auto& [key, copy] : shrunk_)
        release(copy.texture);
    shrunk_.clear();
    for (auto& [id, e] : images_)
        e.shrunk = 0;
    for (auto& [key, copy] : composed_)
        release(copy.texture);
    composed_.clear();
    for (auto& [key, copy] : turned_)
        release(copy.texture);
    turned_.clear();
    for (auto& [key, copy] : solids_)
        release(copy.texture);
    solids_.clear();
    for (auto& [key, copy] : tinted_)
        release(copy.texture);
    tinted_.clear();
    released_sources_.clear();
    for (auto& [id, e] : images_) {
        release(e.texture);
        e.texture = nullptr;
    }
}

ImageCache::Entry& ImageCache::entry(const std::string& sprite_id) {
    auto it = images_.find(sprite_id);
    if (it == images_.end()) {
        it = images_.emplace(sprite_id, Entry{}).first;
        load(sprite_id, it->second);
    }
    it->second.last_used = frame_;
    return it->second;
}

const ImageInfo& ImageCache::info(const std::string& sprite_id) {
    return entry(sprite_id).info;
}

SDL_Surface* ImageCache::pixels(Entry& e) {
    e.pixels_used = frame_;
    if (e.pixels || e.file.empty()) return e.pixels;
    if (decoder_) e.pixels = decoder_->take(e.file);
    if (!e.pixels) {
        ++decodes_;
        e.pixels = decode_image(e.file);
    }
    if (e.pixels) {
        holding_pixels_.push_back(&e); // entries are never erased: the pointer stays good
        ++e.decoded;
    }
    return e.pixels;
}

std::size_t ImageCache::decoded(const std::string& sprite_id) const {
    const auto it = images_.find(sprite_id);
    return it == images_.end() ? 0 : it->second.decoded;
}

void ImageCache::load(const std::string& sprite_id, Entry& e) {
    // Ids come from content; one that climbs out of assets/ is refused like a missing file.
    const fs::path file = image_file(assets_, sprite_id);
    if (file.empty()) {
        complain_("the image " + (assets_ / sprite_id).string() +
                  ".png is missing; a placeholder is shown");
        return;
    }
    e.file = file;
    // Nine-slice art is drawn from its pixels at its own size: only plain art is kept.
    const bool keepable = kept_ && !sliced(file);
    if (keepable) {
        if (const auto facts = kept_->facts(file)) {
            e.info.usable = true;
            e.info.width = facts->width;
            e.info.height = facts->height;
            e.info.opaque = facts->opaque;
            return; // decoded only if drawn at a size not kept
        }
    }
    SDL_Surface* p = pixels(e);
    if (!p) {
        complain_("the image " + file.string() + " cannot be read (" + SDL_GetError() +
                  "); a placeholder is shown");
        e.file.clear();
        return;
    }
    ImageInfo& info = e.info;
    info.usable = true;
    info.width = p->w;
    info.height = p->h;
    info.opaque = all_alpha(p, {0, 0, p->w, p->h}, 0xff);
    if (keepable && keeping_) kept_->keep_facts(file, {info.width, info.height, info.opaque});
    const Slices& slices = slices_of(file.parent_path());
    if (auto it = slices.insets.find(file.filename().string()); it != slices.insets.end()) {
        const Insets& px = it->second;
        info.slice_scale = slices.scale;
        info.insets = {px.left / slices.scale, px.top / slices.scale, px.right / slices.scale,
                       px.bottom / slices.scale};
        const int l = static_cast<int>(px.left), t = static_cast<int>(px.top);
        const SDL_Rect middle{l, t, p->w - l - static_cast<int>(px.right),
                              p->h - t - static_cast<int>(px.bottom)};
        info.centre_opaque = all_alpha(p, middle, 0xff);
        info.centre_clear = middle.w > 0 && middle.h > 0 && all_alpha(p, middle, 0);
    }
}

SDL_Texture* ImageCache::texture(const std::string& sprite_id) {
    Entry& e = entry(sprite_id);
    e.texture_used = drawn_;
    if (e.texture) {
        // Art that pops up comes to rest drawn from a copy made from its pixels: they stay
        // while it moves, for a moment, so the copy does not decode the file again.
        if (e.pixels && frame_ < e.texture_made + kPopFrames) e.pixels_used = frame_;
        return e.texture;
    }
    if (!e.info.usable) return nullptr;
    if (SDL_Surface* p = pixels(e)) e.texture = readable_.upload(p, SDL_ScaleModeLinear);
    e.texture_made = frame_;
    return e.texture;
}

// The copy kept under `key`, marked as used this frame; `found` says it was there already (else
// it is new and empty, for the caller to make; one that could not be made stays empty).
template <class Map, class Key>
ImageCache::Copy& ImageCache::kept(Map& copies, Key&& key, bool& found) {
    auto [it, added] = copies.try_emplace(std::forward<Key>(key));
    it->second.last_used = drawn_;
    found = !added;
    return it->second;
}

template <class Map, class View, class MakeKey>
ImageCache::Copy& ImageCache::kept_by(Map& copies, const View& key, MakeKey&& make, bool& found) {
    auto it = copies.find(key);
    found = it != copies.end();
    if (!found) it = copies.emplace(make(), Copy{}).first;
    it->second.last_used = drawn_;
    return it->second;
}

SDL_Texture* ImageCache::shrunk(const std::string& sprite_id, int width, int height) {
    bool found = false;
    Copy& copy = kept_by(
        shrunk_, CopyKeyView{sprite_id, width, height},
        [&] {
            return CopyKey{sprite_id, width, height};
        },
        found);
    if (found) return copy.texture;
    Entry& e = entry(sprite_id);
    ++e.shrunk;
    if (!e.info.usable || width <= 0 || height <= 0) return nullptr;
    if ((copy.texture = kept_copy(e, width, height))) {
        copy.bytes = std::size_t(width) * std::size_t(height) * 4;
        return copy.texture;
    }
    // A file another thread is still decoding (the background of a screen drawn anew): the
    // paint goes on to the rest of its art meanwhile, and the copy is made once the walk is done.
    if (painting_ && !e.pixels && decoder_ && decoder_->pending(e.file))
        if ((copy.texture = readable_.reserved(width, height))) {
            drawn_one_to_one(copy.texture);
            copy.bytes = std::size_t(width) * std::size_t(height) * 4;
            pending_.push_back({copy.texture, sprite_id});
            ++put_off_;
            return copy.texture;
        }
    if (SDL_Surface* p = pixels(e)) {
        ++e.sizes_made;
        // Shrunk straight into the texture where its texels can be read, else uploaded.
        SDL_Surface* small = nullptr;
        const void* made = nullptr;
        int pitch = 0;
        copy.texture = readable_.drawn(width, height, false,
                                       [p](SDL_Surface* into) { return shrink_into(p, into); });
        if (copy.texture) {
            drawn_one_to_one(copy.texture);
            const Texels& texels = *readable_.find(copy.texture);
            made = texels.pixels;
            pitch = texels.pitch;
        } else if ((small = shrink(p, width, height))) {
            copy.texture = readable_.upload(small, SDL_ScaleModeNearest);
            made = small->pixels;
            pitch = small->pitch;
        }
        if (copy.texture) {
            copy.bytes = std::size_t(width) * std::size_t(height) * 4;
            shrunk_made(e, copy.texture, made, pitch, width, height);
        }
        SDL_FreeSurface(small);
    }
    return copy.texture;
}

void ImageCache::shrunk_made(const Entry& e, SDL_Texture* copy, const void* pixels, int pitch,
                             int width, int height) {
    know_cells(copy, pixels, pitch, width, height);
    if (kept_ && keeping_ && !sliced(e.file))
        kept_->keep_copy(e.file, width, height, pixels, pitch);
}

void ImageCache::finish_copies() {
    painting_ = false;
    while (!pending_.empty())
        made(pending_.back().texture);
}

// A copy put off is made now: its texels are about to be read or drawn.
void ImageCache::made(const SDL_Texture* texture) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [texture](const Pending& p) { return p.texture == texture; });
    if (it == pending_.end()) return;
    SDL_Texture* copy = it->texture;
    Entry& e = entry(it->id);
    pending_.erase(it);
    int width = 0, height = 0;
    SDL_QueryTexture(copy, nullptr, nullptr, &width, &height);
    if (SDL_Surface* p = pixels(e)) {
        ++e.sizes_made;
        if (readable_.draw_into(copy, false,
                                [p](SDL_Surface* into) { return shrink_into(p, into); })) {
            const Texels& texels = *readable_.find(copy);
            shrunk_made(e, copy, texels.pixels, texels.pitch, width, height);
            return;
        }
    }
    // The file could not be read after all: the copy stays clear.
    readable_.draw_into(copy, true, [](SDL_Surface*) { return true; });
}

// The copy as an earlier run made it, from the same file; nullptr when none is kept.
SDL_Texture* ImageCache::kept_copy(const Entry& e, int width, int height) {
    if (!kept_ || sliced(e.file)) return nullptr;
    const KeptPixels kept = kept_->copy(e.file, width, height);
    if (!kept) return nullptr;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<void*>(kept.pixels()), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!view) return nullptr;
    SDL_Texture* texture = readable_.upload(view, SDL_ScaleModeNearest);
    SDL_FreeSurface(view);
    if (texture) know_cells(texture, kept.pixels(), width * 4, width, height);
    return texture;
}

bool ImageCache::sliced(const fs::path& file) {
    const Slices& slices = slices_of(file.parent_path());
    return slices.insets.contains(file.filename().string());
}

// A copy read where its texels lie holds the same pixels as those it was made from.
void ImageCache::know_cells(const SDL_Texture* texture, const void* pixels, int pitch, int width,
                            int height) {
    const Texels* texels = readable_.find(texture);
    if (texels && texels->pixels && texels->alpha && !texels->solid && texels->width == width &&
        texels->height == height)
        cells_.try_emplace(texture, std::nullopt);
    else
        cells_.try_emplace(texture, std::in_place, pixels, pitch, width, height);
}

const FlatCells* ImageCache::flat_cells(const SDL_Texture* texture) const {
    const auto it = cells_.find(texture);
    if (it == cells_.end()) return nullptr;
    if (!it->second) {
        const Texels* texels = readable_.find(texture);
        if (!texels) return nullptr;
        it->second.emplace(texels->pixels, texels->pitch, texels->width, texels->height);
    }
    return &*it->second;
}

int ImageCache::turned_side(int size, int step) {
    const double turn = 2 * M_PI * step / kTurnSteps;
    return static_cast<int>(
        std::ceil(size * (std::abs(std::cos(turn)) + std::abs(std::sin(turn))) - 1e-6));
}

SDL_Texture* ImageCache::turned(const std::string& sprite_id, int size, int step) {
    step = ((step % kTurnSteps) + kTurnSteps) % kTurnSteps;
    if (step == 0) return shrunk(sprite_id, size, size);
    bool found = false;
    Copy& copy = kept_by(
        turned_, CopyKeyView{sprite_id, size, step},
        [&] {
            return CopyKey{sprite_id, size, step};
        },
        found);
    if (found) return copy.texture;
    if (size <= 0 || !SDL_RenderTargetSupported(renderer_)) return nullptr;
    if (SDL_Texture* source = shrunk(sprite_id, size, size)) {
        made(source);
        copy.texture = turn(source, size, step);
    }
    const int side = turned_side(size, step);
    if (copy.texture) copy.bytes = std::size_t(side) * std::size_t(side) * 4;
    return copy.texture;
}

// Turned once with smoothing, so the copy is as clean as the shrunk one it comes from.
SDL_Texture* ImageCache::turn(SDL_Texture* source, int size, int step) {
    const int side = turned_side(size, step);
    return drawn_from(source, side, side, SDL_ScaleModeLinear, [&] {
        const float corner = static_cast<float>(side - size) / 2;
        const SDL_FRect to{corner, corner, static_cast<float>(size), static_cast<float>(size)};
        SDL_RenderCopyExF(renderer_, source, nullptr, &to, 360.0 * step / kTurnSteps, nullptr,
                          SDL_FLIP_NONE);
    });
}

// A clear texture of `width` x `height` that `draw` copies `source` into as it is (alpha and
// all, untinted, sampled by `sampling`); nullptr when the renderer cannot draw into one. The
// copy is blended when it is drawn.
SDL_Texture* ImageCache::drawn_from(SDL_Texture* source, int width, int height,
                                    SDL_ScaleMode sampling, const std::function<void()>& draw) {
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    if (!made) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, made) != 0) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureScaleMode(source, &mode);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureScaleMode(source, sampling);
    draw();
    SDL_SetTextureScaleMode(source, mode);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetRenderTarget(renderer_, before);
    drawn_one_to_one(made);
    return readable_.settle(made);
}

const Texels* ImageCache::readable(const SDL_Texture* texture) const {
    const Texels* own = readable_.find(texture);
    return own || !others_ ? own : others_(texture);
}

// What drawn_from makes for copies of `parts` of `source` tinted by `colour`, made by SDL's
// blitter straight into the new texture where the source's texels can be read (no render
// target to clear, read back and let go); nullptr elsewhere.
SDL_Texture* ImageCache::copied_from(SDL_Texture* source, int width, int height,
                                     const std::vector<CopyRects>& parts, SDL_Color colour) {
    const Texels* texels = readable(source);
    if (!texels) return nullptr;
    // The renderer's queue runs once drawn_from has put the source's own scale mode back.
    SDL_ScaleMode sampling = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(source, &sampling);
    // A copy of one part covering it all sets every pixel: nothing to clear first.
    const bool covered = parts.size() == 1 && parts[0].to.x == 0 && parts[0].to.y == 0 &&
                         parts[0].to.w == width && parts[0].to.h == height;
    SDL_Texture* made = readable_.drawn(width, height, !covered, [&](SDL_Surface* into) {
        return copy_as_renderer(*texels, parts, colour, sampling, into);
    });
    if (!made) return nullptr;
    drawn_one_to_one(made);
    return made;
}

SDL_Texture* ImageCache::solid(std::uint32_t rgb) {
    bool found = false;
    Copy& copy = kept(solids_, rgb, found);
    if (found) return copy.texture;
    // No alpha channel: SDL blends such a copy by its one alpha, far faster than pixel by pixel.
    // A texel wider than a tile: rows 4 bytes off a multiple of 16 apart, which SDL's blitter
    // copies opaque with a plain memcpy, not with its streaming stores (those crawl on rows that
    // are not whole cache lines, and push out of the cache the pixels the next ops blend onto).
    constexpr int kRow = kSolidTile + 1;
    copy.texture = readable_.upload_solid(0xff000000u | rgb, kRow, kSolidTile);
    if (!copy.texture) return nullptr;
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    copy.bytes = std::size_t(kRow) * kSolidTile * 4;
    return copy.texture;
}

SDL_Texture* ImageCache::tinted(SDL_Texture* source, SDL_Color c) {
    drop_tinted_of_released();
    made(source);
    const TintKey key{source, (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) |
                                  (std::uint32_t{c.b} << 8) | c.a};
    bool found = false;
    Copy& copy = kept(tinted_, key, found);
    copy.last_used = paints_;
    if (found) return copy.texture;
    int w = 0, h = 0;
    SDL_ScaleMode sampling = SDL_ScaleModeLinear;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0 ||
        !SDL_RenderTargetSupported(renderer_))
        return nullptr;
    SDL_GetTextureScaleMode(source, &sampling);
    whole_.assign(1, {{0, 0, w, h}, {0, 0, w, h}});
    copy.texture = copied_from(source, w, h, whole_, c);
    if (!copy.texture)
        copy.texture = drawn_from(source, w, h, SDL_ScaleModeNearest, [&] {
            SDL_SetTextureColorMod(source, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(source, c.a);
            SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        });
    if (!copy.texture) return nullptr;
    SDL_SetTextureScaleMode(copy.texture, sampling); // scaled as its source would have been
    copy.bytes = std::size_t(w) * std::size_t(h) * 4;
    return copy.texture;
}

// A copy not drawn by the last paint is in no kept frame: one of a fade that moved on, or of a
// screen left, which is made again in one pass when it comes back.
void ImageCache::begin_paint() {
    painting_ = true;
    drop_tinted_of_released();
    ++paints_;
    std::erase_if(tinted_, [this](auto& kv) {
        if (kv.second.last_used + 1 >= paints_ || shown(kv.second.texture)) return false;
        release(kv.second.texture);
        return true;
    });
}

bool ImageCache::tint_shown(const SDL_Texture* source, const Shown& shown) const {
    if (!shown) return false;
    for (auto it = tinted_.lower_bound({source, 0});
         it != tinted_.end() && it->first.first == source; ++it)
        if (shown(it->second.texture)) return true;
    return false;
}

void ImageCache::source_released(const SDL_Texture* source) {
    released_sources_.push_back(source);
}

// Before any look-up: a texture made later may come at the address of one let go.
void ImageCache::drop_tinted_of_released() {
    if (released_sources_.empty()) return;
    // Letting a copy go reports it here too: those land in the next round.
    const std::vector<const SDL_Texture*> gone = std::exchange(released_sources_, {});
    for (const SDL_Texture* source : gone) {
        const auto first = tinted_.lower_bound({source, 0});
        auto last = first;
        for (; last != tinted_.end() && last->first.first == source; ++last)
            release(last->second.texture);
        tinted_.erase(first, last);
    }
}

SDL_Texture* ImageCache::composed(const std::string& sprite_id, const std::vector<SlicePart>& parts,
                                  int width, int height) {
    places_.clear();
    for (const SlicePart& p : parts)
        places_.insert(places_.end(), {p.to.x, p.to.y, p.to.w, p.to.h});
    places_.insert(places_.end(), {width, height});
    bool found = false;
    Copy& copy = kept_by(
        composed_, PanelKeyView{sprite_id, places_},
        [&] {
            return PanelKey{sprite_id, places_};
        },
        found);
    if (found) return copy.texture;
    if (width <= 0 || height <= 0 || !SDL_RenderTargetSupported(renderer_)) return nullptr;
    const Entry& e = entry(sprite_id);
    if (!(copy.texture = kept_panel(e, parts, width, height))) {
        if (SDL_Texture* source = texture(sprite_id))
            copy.texture = compose(source, parts, width, height);
        if (copy.texture) {
            ++put_together_;
            keep_panel(e, parts, width, height, copy.texture);
        }
    }
    if (copy.texture) copy.bytes = std::size_t(width) * std::size_t(height) * 4;
    return copy.texture;
}

const std::vector<std::int32_t>& ImageCache::layout_of(const std::vector<SlicePart>& parts) {
    panel_layout_.clear();
    for (const SlicePart& p : parts)
        panel_layout_.insert(panel_layout_.end(), {p.from.x, p.from.y, p.from.w, p.from.h, p.to.x,
                                                   p.to.y, p.to.w, p.to.h});
    return panel_layout_;
}

// Only where panels are put together from readable texels (SDL's software renderer), whose
// pixels the record holds exactly; elsewhere the renderer samples the parts its own way.
SDL_Texture* ImageCache::kept_panel(const Entry& e, const std::vector<SlicePart>& parts, int width,
                                    int height) {
    if (!kept_ || e.file.empty() || !e.info.usable) return nullptr;
    const KeptPixels kept = kept_->panel(e.file, width, height, layout_of(parts));
    if (!kept) return nullptr;
    SDL_Texture* made = readable_.drawn(width, height, false, [&kept](SDL_Surface* into) {
        copy_packed_rows(kept.pixels(), into);
        return true;
    });
    if (!made) return nullptr;
    drawn_one_to_one(made);
    return made;
}

void ImageCache::keep_panel(const Entry& e, const std::vector<SlicePart>& parts, int width,
                            int height, const SDL_Texture* panel) {
    const Texels* texels = readable_.find(panel);
    if (!kept_ || !keeping_ || !texels || !texels->alpha || e.file.empty()) return;
    kept_->keep_panel(e.file, width, height, layout_of(parts), texels->pixels, texels->pitch);
}

// The parts are copied as they are, alpha and all: the panel is blended and tinted when drawn,
// as the parts would have been. (Scaled parts are sampled as the art's texture is, smoothly: the
// renderer's queue runs after drawn_from has put the texture's own scale mode back.)
SDL_Texture* ImageCache::compose(SDL_Texture* source, const std::vector<SlicePart>& parts,
                                 int width, int height) {
    if (SDL_Texture* made = copied_from(source, width, height, parts, {255, 255, 255, 255}))
        return made;
    return drawn_from(source, width, height, SDL_ScaleModeNearest, [&] {
        for (const SlicePart& p : parts)
            SDL_RenderCopy(renderer_, source, &p.from, &p.to);
    });
}

std::size_t ImageCache::large_decoded_bytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, e] : images_)
        if (e.pixels && large(e.info))
            bytes += static_cast<std::size_t>(e.pixels->pitch) * e.pixels->h;
    return bytes;
}

std::size_t ImageCache::full_size_bytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, e] : images_)
        if (e.texture) bytes += static_cast<std::size_t>(e.info.width) * e.info.height * 4;
    return bytes;
}

bool ImageCache::would_decode(const std::string& sprite_id) const {
    auto it = images_.find(sprite_id);
    if (it == images_.end()) return true;
    const Entry& e = it->second;
    if (!e.info.usable || e.pixels || e.texture) return false;
    // Drawn from a shrunk copy, which is kept while it is drawn.
    return e.shrunk == 0;
}

std::vector<fs::path> ImageCache::files_to_decode(const std::vector<std::string>& sprite_ids) {
    std::vector<fs::path> files;
    for (const std::string& id : sprite_ids) {
        fs::path f = image_file(assets_, id);
        // Art kept from an earlier run is drawn from its copies without decoding.
        if (f.empty() || (kept_ && !sliced(f) && kept_->facts(f))) continue;
        files.push_back(std::move(f));
    }
    return files;
}

bool ImageCache::would_decode(const std::string& sprite_id, int width, int height) const {
    auto it = images_.find(sprite_id);
    if (it == images_.end()) return true;
    const Entry& e = it->second;
    if (!e.info.usable || e.pixels) return false;
    return !shrunk_.contains(CopyKeyView{sprite_id, width, height});
}

const ImageInfo* ImageCache::known(const std::string& sprite_id) const {
    auto it = images_.find(sprite_id);
    return it == images_.end() ? nullptr : &it->second.info;
}

void ImageCache::decode_ahead(const std::vector<std::string>& sprite_ids) {
    if (!decoder_) return;
    std::vector<fs::path> files = files_to_decode(sprite_ids);
    decoding_ahead_.insert(decoding_ahead_.end(), files.begin(), files.end());
    decoder_->ask(std::move(files));
}

void ImageCache::decode_for_later(const std::vector<std::string>& sprite_ids,
                                  std::vector<Size> new_sizes) {
    if (!decoder_) return;
    later_sizes_ = std::move(new_sizes);
    std::vector<fs::path> files = files_to_decode(sprite_ids);
    std::vector<fs::path> gone = std::exchange(decoding_later_, files);
    std::erase_if(gone, [&files](const fs::path& f) {
        return std::find(files.begin(), files.end(), f) != files.end();
    });
    decoder_->forget(gone);
    decoder_->ask(std::move(files));
}

void ImageCache::end_frame(bool drawn) {
    ++frame_;
    if (drawn) ++drawn_;
    drop_tinted_of_released();
    // What was decoded ahead for this frame and not drawn after all is not kept, unless frames
    // to come want it.
    if (decoder_ && !decoding_ahead_.empty()) {
        std::erase_if(decoding_ahead_, [this](const fs::path& f) {
            return std::find(decoding_later_.begin(), decoding_later_.end(), f) !=
                   decoding_later_.end();
        });
        decoder_->forget(decoding_ahead_);
    }
    decoding_ahead_.clear();
    // Decoded pixels serve the copies made in the frames just after loading; then they go: at
    // once for large art, which is seldom drawn at a new size, once no longer drawn for the rest.
    // Small art made at several sizes (particles grow and shrink) keeps them a while after it
    // last needed a new copy: each new size would decode the file again.
    const auto needed_until = [](const Entry& e) {
        if (large(e.info)) return e.pixels_used + 2;
        if (e.sizes_made > 1) return std::max(e.last_used + 2, e.pixels_used + kKeepPixelsFrames);
        return e.last_used + 2;
    };
    // Art frames to come draw at a size it has no copy of (a menu sliding in shows it smaller)
    // keeps its pixels until then: taken from the threads for this frame, it would decode again
    // on this one.
    const auto wanted_later = [this](const Entry& e) {
        return std::any_of(later_sizes_.begin(), later_sizes_.end(), [&](const Size& later) {
            const auto it = images_.find(later.id);
            return it != images_.end() && &it->second == &e &&
                   !shrunk_.contains(CopyKeyView{later.id, later.width, later.height});
        });
    };
    std::size_t freed = 0;
    std::erase_if(holding_pixels_, [&](Entry* e) {
        if (needed_until(*e) >= frame_ || wanted_later(*e)) return false;
        freed +=
            static_cast<std::size_t>(e->pixels->pitch) * static_cast<std::size_t>(e->pixels->h);
        SDL_FreeSurface(e->pixels);
        e->pixels = nullptr;
        return true;
    });
    // A screen full of new art frees many megabytes at once, which the allocator would keep.
#ifdef __GLIBC__ // glibc's own call; other allocators give memory back by themselves or never
    if (freed >= kTrimAfter) malloc_trim(0);
#else
    (void)freed;
#endif
    if (!drawn || drawn_ % 10 != 0) return;
    // Large art is drawn at its own size only while it moves or turns (a panel popping up): that
    // texture is not kept once it rests a while, nor once nothing made from it shows (the panel
    // popped down; a resting one still pops down from it).
    for (auto& [id, e] : images_)
        if (e.texture && large(e.info) && e.texture_used + kGoneFrames < drawn_ &&
            !shown(e.texture) && (e.texture_used + kKeepFrames < drawn_ || !shown_lately(id, e))) {
            release(e.texture);
            e.texture = nullptr;
        }
    if (drawn_ % 60 != 0) return;
    // Copies are small: a screen left a while ago comes back at once, unless they add up.
    std::size_t bytes = 0;
    for (const auto& [key, copy] : shrunk_)
        bytes += copy.bytes;
    for (const auto& [key, copy] : composed_)
        bytes += copy.bytes;
    for (const auto& [key, copy] : turned_)
        bytes += copy.bytes;
    for (const auto& [key, copy] : solids_)
        bytes += copy.bytes;
    if (bytes <= kCopyBudget) return;
    const auto stale = [this](auto& kv) {
        if (kv.second.last_used + kKeepFrames >= drawn_ || shown(kv.second.texture)) return false;
        release(kv.second.texture);
        return true;
    };
    std::erase_if(shrunk_, [&](auto& kv) {
        if (!stale(kv)) return false;
        if (auto it = images_.find(kv.first.id); it != images_.end()) --it->second.shrunk;
        return true;
    });
    std::erase_if(composed_, stale);
    std::erase_if(turned_, stale);
    std::erase_if(solids_, stale);
}

// Whether a copy made from the image is in the kept frame or was drawn in the last kGoneFrames
// drawn frames.
bool ImageCache::shown_lately(std::string_view sprite_id, const Entry& e) const {
    const auto lately = [this](const Copy& c) {
        return c.last_used + kGoneFrames >= drawn_ || shown(c.texture);
    };
    for (const auto& [key, copy] : shrunk_)
        if (key.id == sprite_id && lately(copy)) return true;
    for (const auto& [key, copy] : composed_)
        if (key.id == sprite_id && lately(copy)) return true;
    // Tinted copies live only while paints draw them or the kept frame shows them.
    const auto tint = tinted_.lower_bound({e.texture, 0});
    return tint != tinted_.end() && tint->first.first == e.texture;
}

// {"scale": 2, "slices": {"button.png": {"left", "top", "right", "bottom"}}}, in image pixels.
const ImageCache::Slices& ImageCache::slices_of(const fs::path& folder) {
    if (auto it = slices_.find(folder); it != slices_.end()) return it->second;
    Slices& slices = slices_[folder];
    const fs::path file = folder / "slices.json";
    if (!fs::exists(file)) return slices;
    try {
        const Json json = read_json_file(file, file.string());
        const JsonField top(json, file.string(), "");
        top.only({"scale", "slices"});
        slices.scale = top.real_or("scale", 1.0f);
        if (!(slices.scale > 0)) top.at("scale").fail("must be greater than 0");
        if (auto all = top.maybe("slices")) {
            for (const auto& [name, value] : all->node().items()) {
                const JsonField f = all->at(name);
                f.only({"left", "top", "right", "bottom"});
                slices.insets[name] = {f.real_or("left", 0), f.real_or("top", 0),
                                       f.real_or("right", 0), f.real_or("bottom", 0)};
            }
        }
    } catch (const ContentError& e) {
        // Sliced images then stretch whole; the game goes on.
        complain_(std::string("nine-slice insets not used: ") + e.what());
        slices = Slices{};
    }
    return slices;
}

} // namespace klipso::sdl
