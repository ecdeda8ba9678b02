#pragma once
// Images of the window back end (the game's PNG reader, else SDL2_image): a sprite id names a file
// under assets/
// ("tubers/zenbolt" is assets/tubers/zenbolt.png, or .svg). A file is decoded once; its texture
// is made when it is first drawn at its own size, and copies shrunk to the exact pixels they
// cover are made for art drawn smaller (sharper, and cheap for a software rasteriser). Nine-slice
// insets come from the slices.json beside the image; a nine-slice image can be put together once
// into a panel of the size it is drawn at. A missing or broken image is said once, naming the
// file, and drawn as a neutral placeholder: the game goes on.
//
// Implements: textures by sprite id, PNG and SVG, shrunk copies (and where they are of one
// colour) and turned ones (particles), nine-slice insets in interface units and composed panels,
// tinted copies of any texture, keeping what the kept frame shows, opacity (opaque art is drawn
// without blending), the one-message-per-file rule, dropping every texture after a renderer
// reset, a watch on every texture let go.

#include "backends/sdl/display_list.hpp"
#include "backends/sdl/surface_blits.hpp"

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace klipso::sdl {

// Border widths of a nine-slice image, in interface (canvas) units.
struct Insets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct ImageInfo {
    bool usable = false; // false: the file could not be used; draw a placeholder
    int width = 0;       // pixels of the file
    int height = 0;
    Insets insets;              // canvas units
    float slice_scale = 1.0f;   // image pixels per inset unit
    bool opaque = false;        // every pixel has full alpha
    bool centre_opaque = false; // the same for the middle of a nine-slice image
    bool centre_clear = false;  // every pixel of the middle has alpha 0 (a frame around a hole)
};

class ArtCache;
class ImageDecoder;

// One part of a nine-slice image: where it is in the file and where it goes in the panel.
using SlicePart = CopyRects;

// The file a sprite id names under `assets` (PNG, else SVG); empty when there is none or the id
// is not a plain path under assets/.
std::filesystem::path image_file(const std::filesystem::path& assets, const std::string& sprite_id);

class ImageCache {
public:
    using Complaint = std::function<void(const std::string&)>;
    // Textures of large art at its own size not drawn for this many frames are let go, and
    // copies too once all copies together pass the budget.
    static constexpr std::uint64_t kKeepFrames = 300;
    // Drawn frames after which large art's texture at its own size goes once nothing made from
    // the art shows either.
    static constexpr std::uint64_t kGoneFrames = 30;
    // Frames after its texture is made that art drawn moving at its own size keeps its decoded
    // pixels (a panel popping up, drawn from a copy once it rests).
    static constexpr std::uint64_t kPopFrames = 60;
    static constexpr std::size_t kCopyBudget = 8u << 20;
    static constexpr std::size_t kTrimAfter = 8u << 20; // freed pixels handed back to the system
    // Frames small art made at several sizes keeps its decoded pixels after it last made a copy.
    static constexpr std::uint64_t kKeepPixelsFrames = 600;

    // `decoder`, if given, may hold files already decoded ahead of time; `kept`, if given, holds
    // facts and copies from earlier runs (an image it has is not decoded to be drawn at a size
    // it was drawn at before).
    ImageCache(SDL_Renderer* renderer, std::filesystem::path assets, Complaint complain,
               ImageDecoder* decoder = nullptr, ArtCache* kept = nullptr);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    const ImageInfo& info(const std::string& sprite_id);
    // The texture at the file's own size; nullptr when the file cannot be used.
    SDL_Texture* texture(const std::string& sprite_id);
    // The image shrunk to exactly `width` x `height` pixels; nullptr when it cannot be made.
    SDL_Texture* shrunk(const std::string& sprite_id, int width, int height);
    // The image shrunk to `size` x `size` pixels and turned clockwise by `step` of kTurnSteps,
    // on the smallest square that holds it (turned_side); nullptr when it cannot be made (it
    // needs a renderer with render targets for a turn).
    SDL_Texture* turned(const std::string& sprite_id, int size, int step);
    static constexpr int kTurnSteps = 24;
    static int turned_side(int size, int step);
    // An opaque texture of `rgb` (0xRRGGBB) holding a square of kSolidTile pixels from its
    // corner, for laying fills as copies; nullptr when it cannot be made.
    SDL_Texture* solid(std::uint32_t rgb);
    static constexpr int kSolidTile = 256;
    // The parts of a nine-slice image put together once into a panel of `width` x `height`
    // pixels, clear where no part lies; nullptr when it cannot be made (it needs a renderer with
    // render targets).
    SDL_Texture* composed(const std::string& sprite_id, const std::vector<SlicePart>& parts,
                          int width, int height);
    // `source` (any texture of the renderer) with `colour` multiplied into its pixels, to be
    // drawn untinted: SDL's software blitter modulates a copy several times slower than it
    // copies one. Kept while paints draw it; nullptr when it cannot be made.
    SDL_Texture* tinted(SDL_Texture* source, SDL_Color colour);
    // Called as each paint begins: tinted copies the last paint did not draw go.
    void begin_paint();
    // Called once the paint's walk is done, before its ops are drawn: shrunk copies put off
    // while their files were still decoding on other threads are made.
    void finish_copies();
    // `source` is about to be destroyed: its tinted copies go with it.
    void source_released(const SDL_Texture* source);
    // Where a shrunk copy is of one colour (what shows when it is drawn moved); nullptr for
    // other textures.
    const FlatCells* flat_cells(const SDL_Texture* texture) const;
    // The texels of a texture made here, where they can be read (SDL's software renderer).
    const Texels* texels(const SDL_Texture* texture) const { return readable_.find(texture); }
    // Where the texels of textures made elsewhere (texts) can be read: copies tinted from
    // readable texels are made from them, without a render target.
    void know_texels(TexelsOf others) { others_ = std::move(others); }
    // Whether drawing the image now would have to decode its file first; with a size, whether
    // a copy shrunk to it would.
    bool would_decode(const std::string& sprite_id) const;
    bool would_decode(const std::string& sprite_id, int width, int height) const;
    // The facts of an image met before; nullptr for one never met (they would need its file).
    const ImageInfo* known(const std::string& sprite_id) const;
    // Decodes these images' files side by side, ahead of the draws that need them this frame
    // (only with a decoder).
    void decode_ahead(const std::vector<std::string>& sprite_ids);
    // Decodes these images' files on other threads for frames to come (art a sliding menu
    // brings into view), in place of those asked for later before; they are kept until drawn or
    // until the next such ask (an empty one lets them all go).
    // `new_sizes`: art among them drawn there at a size it has no copy of yet; decoded pixels it
    // holds stay until those copies are made.
    struct Size {
        std::string id;
        int width = 0, height = 0;
    };
    void decode_for_later(const std::vector<std::string>& sprite_ids,
                          std::vector<Size> new_sizes = {});
    bool decodes_ahead() const { return decoder_ != nullptr; }
    // What the kept frame shows (itself, or through a tinted copy) is never let go, however long
    // since it was looked up (a paint draws a part that did not change with the ops it drew for
    // it before, without look-ups).
    using Shown = std::function<bool(const SDL_Texture*)>;
    void keep_shown(Shown shown) { shown_ = std::move(shown); }
    // Whether `shown` holds for a tinted copy of `source`.
    bool tint_shown(const SDL_Texture* source, const Shown& shown) const;
    // Called once a frame; `drawn` is false for a frame kept as it was, which ages no texture
    // (the kept frame still shows them) but still lets decoded pixels go.
    void end_frame(bool drawn = true);
    // Whether facts and copies made from now on are kept for later runs (at first they are: a
    // start needs the art it showed last time; art met later can wait for its decoding).
    void keep_for_later_runs(bool keep) { keeping_ = keep; }
    // Every texture goes (the renderer lost them); they are made again from the files when next
    // drawn.
    void drop_textures();
    // `watch` hears of every texture just before it is destroyed.
    using ReleaseWatch = std::function<void(const SDL_Texture*)>;
    void watch_releases(ReleaseWatch watch) { watch_ = std::move(watch); }

    std::size_t decodes() const { return decodes_; }
    // Times the sprite's file was decoded for this cache, here or on a decoder's thread.
    std::size_t decoded(const std::string& sprite_id) const;
    std::size_t shrunk_copies() const { return shrunk_.size(); }
    // Shrunk copies put off until a paint's walk was done, their files still decoding.
    std::size_t copies_put_off() const { return put_off_; }
    std::size_t composed_panels() const { return composed_.size(); }
    // Panels put together from their parts, not taken as an earlier run kept them.
    std::size_t panels_put_together() const { return put_together_; }
    std::size_t tinted_copies() const { return tinted_.size(); }
    // Bytes of large art's decoded files held, and of all textures at a file's own size.
    std::size_t large_decoded_bytes() const;
    std::size_t full_size_bytes() const;

private:
    struct Entry {
        ImageInfo info;
        std::filesystem::path file;
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr; // decoded, ARGB; kept while copies are being made
        std::uint64_t last_used = 0;   // drawn
        std::uint64_t pixels_used = 0; // made a texture or a copy
        std::uint64_t texture_used = 0;
        std::uint64_t texture_made = 0; // frame
        std::size_t shrunk = 0;         // copies of it kept in shrunk_
        std::size_t sizes_made = 0;     // copies made from its pixels
        std::size_t decoded = 0;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_used = 0;
        std::size_t bytes = 0;
    };
    struct Slices {
        float scale = 1.0f;
        std::map<std::string, Insets, std::less<>> insets; // image pixels, by file name
    };
    // Copies by sprite id and two numbers (a size, or a size and a turn), found without making
    // a key: a frame looks up every copy it draws.
    struct CopyKey {
        std::string id;
        int a = 0, b = 0;
    };
    struct CopyKeyView {
        std::string_view id;
        int a = 0, b = 0;
    };
    struct CopyKeyHash {
        using is_transparent = void;
        std::size_t operator()(const CopyKeyView& k) const;
        std::size_t operator()(const CopyKey& k) const {
            return (*this)(CopyKeyView{k.id, k.a, k.b});
        }
    };
    struct CopyKeyEqual {
        using is_transparent = void;
        static CopyKeyView view(const CopyKey& k) { return {k.id, k.a, k.b}; }
        static CopyKeyView view(const CopyKeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const CopyKeyView x = view(a), y = view(b);
            return x.a == y.a && x.b == y.b && x.id == y.id;
        }
    };
    using Copies = std::unordered_map<CopyKey, Copy, CopyKeyHash, CopyKeyEqual>;
    // A nine-slice panel by sprite id and its parts' places, with the panel's size last.
    struct PanelKey {
        std::string id;
        std::vector<int> places;
    };
    struct PanelKeyView {
        std::string_view id;
        const std::vector<int>& places;
    };
    struct PanelKeyHash {
        using is_transparent = void;
        std::size_t operator()(const PanelKeyView& k) const;
        std::size_t operator()(const PanelKey& k) const {
            return (*this)(PanelKeyView{k.id, k.places});
        }
    };
    struct PanelKeyEqual {
        using is_transparent = void;
        static PanelKeyView view(const PanelKey& k) { return {k.id, k.places}; }
        static PanelKeyView view(const PanelKeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const PanelKeyView x = view(a), y = view(b);
            return x.places == y.places && x.id == y.id;
        }
    };
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const {
            return std::hash<std::string_view>{}(id);
        }
    };
    template <class Map, class Key>
    Copy& kept(Map& copies, Key&& key, bool& found);
    // The copy under `key`, marked as used this frame; `found` says it was there already.
    template <class Map, class View, class MakeKey>
    Copy& kept_by(Map& copies, const View& key, MakeKey&& make, bool& found);
    Entry& entry(const std::string& sprite_id);
    void load(const std::string& sprite_id, Entry& e);
    SDL_Surface* pixels(Entry& e);
    bool sliced(const std::filesystem::path& file);
    SDL_Texture* kept_copy(const Entry& e, int width, int height);
    void shrunk_made(const Entry& e, SDL_Texture* copy, const void* pixels, int pitch, int width,
                     int height);
    void made(const SDL_Texture* texture);
    // A panel as an earlier run put it together from the same file, and one to keep.
    SDL_Texture* kept_panel(const Entry& e, const std::vector<SlicePart>& parts, int width,
                            int height);
    void keep_panel(const Entry& e, const std::vector<SlicePart>& parts, int width, int height,
                    const SDL_Texture* panel);
    const std::vector<std::int32_t>& layout_of(const std::vector<SlicePart>& parts);
    std::vector<std::int32_t> panel_layout_; // where a panel's parts come from and go
    bool shown_lately(std::string_view sprite_id, const Entry& e) const;
    const Slices& slices_of(const std::filesystem::path& folder);
    void release(SDL_Texture* texture);
    SDL_Texture* compose(SDL_Texture* source, const std::vector<SlicePart>& parts, int width,
                         int height);
    SDL_Texture* turn(SDL_Texture* source, int size, int step);
    void drop_tinted_of_released();
    SDL_Texture* drawn_from(SDL_Texture* source, int width, int height, SDL_ScaleMode sampling,
                            const std::function<void()>& draw);
    SDL_Texture* copied_from(SDL_Texture* source, int width, int height,
                             const std::vector<CopyRects>& parts, SDL_Color colour);
    const Texels* readable(const SDL_Texture* texture) const;
    TexelsOf others_;
    std::vector<CopyRects> whole_; // a tinted copy's one part

    SDL_Renderer* renderer_;
    ReadableTextures readable_;
    std::filesystem::path assets_;
    Complaint complain_;
    ImageDecoder* decoder_;
    ArtCache* kept_;
    bool keeping_ = true;
    std::vector<std::filesystem::path> decoding_ahead_; // asked this frame
    std::vector<std::filesystem::path> decoding_later_; // asked for frames to come
    std::vector<Size> later_sizes_;                     // copies frames to come will make
    std::vector<std::filesystem::path> files_to_decode(const std::vector<std::string>& sprite_ids);
    std::unordered_map<std::string, Entry, IdHash, std::equal_to<>> images_;
    std::map<std::filesystem::path, Slices> slices_;
    Copies shrunk_;                        // by sprite id, width and height
    Copies turned_;                        // by sprite id, size and step
    std::map<std::uint32_t, Copy> solids_; // by colour
    // By source and colour (0xRRGGBBAA).
    using TintKey = std::pair<const SDL_Texture*, std::uint32_t>;
    std::map<TintKey, Copy> tinted_;
    std::uint64_t paints_ = 0;                         // tinted copies count paints, not frames
    std::vector<const SDL_Texture*> released_sources_; // their tinted copies go next time
    // Of the shrunk copies; worked out from the texels the first time art is drawn moved (none
    // for a copy whose texels cannot be read later: worked out as it is made).
    void know_cells(const SDL_Texture* texture, const void* pixels, int pitch, int width,
                    int height);
    mutable std::unordered_map<const SDL_Texture*, std::optional<FlatCells>> cells_;
    std::unordered_map<PanelKey, Copy, PanelKeyHash, PanelKeyEqual> composed_;
    std::vector<int> places_; // a panel's key as it is looked up
    // Shrunk copies made during a paint whose pixels are set once its walk is done.
    struct Pending {
        SDL_Texture* texture;
        std::string id;
    };
    std::vector<Pending> pending_;
    bool painting_ = false;
    std::size_t put_off_ = 0;
    std::uint64_t frame_ = 0; // every frame: decoded pixels go a few frames after their last use
    std::uint64_t drawn_ = 0; // drawn frames: textures and copies go after kKeepFrames of them
    // Entries with decoded pixels (most frames none; while particles are drawn a few, among
    // the hundreds of entries): what each frame looks over to let pixels go.
    std::vector<Entry*> holding_pixels_;
    std::size_t decodes_ = 0;
    std::size_t put_together_ = 0;
    ReleaseWatch watch_;
    Shown shown_;
    bool shown(const SDL_Texture* texture) const { return shown_ && shown_(texture); }
};

} // namespace klipso::sdl
