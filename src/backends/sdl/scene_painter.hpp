#pragma once
// Draws a scene in scene order into the letterboxed canvas, and remembers what it drew that the
// pointer can hit. Poses (offset, scale, alpha, rotation) and rect scales multiply down the
// hierarchy; hidden objects and disabled canvases hide their subtree; scroll views clip their
// children; buttons that cannot be pressed draw dimmed. A frame is recorded as a display list and
// the retained frame draws only where it differs from the last one. A part of the scene that
// reads as the last paint read it, under the same transform, fade, dimming and clip, is not
// walked again: its ops and hit targets are those the last paint made for it.
//
// Implements: camera background (and the bars of a letterboxed canvas), images (tint, nine-slice,
// preserve aspect, placeholder), texts (through the text cache, sharp at the window's pixel scale),
// slider track and fill cut to the value, the focused input field's caret, particle effects, the
// hit list.

#include "backends/sdl/canvas_fit.hpp"
#include "backends/sdl/display_list.hpp"
#include "backends/sdl/image_cache.hpp"
#include "backends/sdl/paint_inputs.hpp"
#include "backends/sdl/retained_frame.hpp"
#include "backends/sdl/text_cache.hpp"
#include "platform/scene/scene.hpp"

#include <SDL2/SDL.h>
#include <array>
#include <unordered_map>
#include <vector>

namespace klipso::sdl {

// Something drawn this frame that reacts to the pointer.
struct HitTarget {
    SceneObject* object = nullptr;
    Affine to_pixels; // the object's canvas space (unposed) to window pixels
    Box box;          // the object's rect in canvas space
    PixelRect clip;   // what its scroll views and the canvas leave visible
    bool contains(Vec2 pixel) const;
    // The pointer in the object's canvas space.
    Vec2 to_canvas(Vec2 pixel) const { return to_pixels.inverse().apply(pixel); }
};

struct PaintOptions {
    const InputField* focused = nullptr; // its text view shows a caret
    bool caret_visible = false;
    Colour bars{0.12f, 0.12f, 0.12f, 1.0f}; // around the canvas when the scene has no camera
};

class ScenePainter {
public:
    ScenePainter(SDL_Renderer* renderer, TextCache& texts, ImageCache& images);
    ~ScenePainter();
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;

    // Draws what changed since the last paint; returns what the window must be shown again. A
    // scene that reads as the last paint read it is not walked at all.
    const Damage& paint(Scene& scene, const CanvasFit& fit, const PaintOptions& options = {});
    // The last paint found the scene as the kept frame shows it, and drew nothing.
    bool kept_last() const { return kept_last_; }
    // What the last paint drew that the pointer can hit, in draw order.
    const std::vector<HitTarget>& targets() const { return targets_; }
    void forget_targets();
    // The next paint walks the whole scene, taking nothing from the last one.
    void forget_last_paint() { inputs_.forget(); }
    // Objects the last paint walked, and those of them it took whole from the paint before.
    std::size_t last_walked() const { return walked_; }
    std::size_t last_reused() const { return reused_; }
    // Draw calls a whole frame takes, and those the last paint drew (the rest was kept).
    int last_draw_calls() const { return draw_calls_; }
    int last_redrawn() const { return retained_.last_redrawn(); }
    RetainedFrame& retained() { return retained_; }
    // The renderer lost what its render targets held, or with `textures` every texture it had:
    // the next paint makes what it needs again and draws everything.
    void renderer_reset(bool textures);

private:
    struct State {
        Affine m;
        float alpha = 1.0f;
        bool dimmed = false;
        PixelRect clip;
        const Box* box = nullptr;       // the object's own box, for its children
        bool list_content_next = false; // the child walked next is a list's content panel
    };
    void walk(SceneObject& o, const State& parent, std::size_t earlier = PaintInputs::kNoRecord);
    bool reuse(const SceneObject& o, const State& parent, std::size_t earlier);
    Box box_of(const SceneObject& o, const State& parent) const;
    void walk_from_root(Scene& scene, const State& root, bool may_stop,
                        const PaintSettings& settings);
    void decode_ahead(Scene& scene, const State& root);
    void decode_where_moves_end(Scene& scene, const State& root);
    void gather_images(const SceneObject& o, const Box& box, const State& s);
    bool shrunk_to_a_new_size(const Image& im, const std::string& id, const Box& box,
                              const State& s, int& width, int& height) const;
    bool shrunk_size(const ImageInfo& image, const Affine& m, const Box& box, PixelRect& r, int& w,
                     int& h) const;
    int fitting_size(const TextElement& t, int size, float width, const TextKey* drawn = nullptr);
    bool scrolled_out(const SceneObject& row, const State& list) const;
    Pose pose_of(const SceneObject& o) const;
    void draw_scroll_indicator(const SceneObject& o, const Box& box, const State& s);
    Affine local_transform(const SceneObject& o, const Box& box) const;
    void draw_image(const SceneObject& o, const Box& box, const State& s);
    bool draw_shrunk(const std::string& id, const ImageInfo& image, const Affine& m, const Box& box,
                     SDL_Color c, SDL_BlendMode blend);
    // Drawn at the canvas's own scale, unturned: no pose scales or rotates it.
    bool at_rest(const Affine& m) const;
    void draw_slider_parts(const SceneObject& o, const Box& box, const State& s);
    void draw_text(const SceneObject& o, const Box& box, const State& s);
    void draw_caret(const SceneObject& o, const Box& box, const State& s);
    void draw_particles(const SceneObject& o, const Box& box, const State& s);
    // The turned copies an effect's particles were last drawn from in this paint (a few).
    struct TurnedCopies {
        struct Seen {
            int size = -1, step = 0;
            SDL_Texture* copy = nullptr;
        };
        std::array<Seen, 8> seen{};
        std::size_t next = 0;
        SDL_Texture* find(int size, int step) const;
        void add(int size, int step, SDL_Texture* copy);
    };
    bool draw_turned(const std::string& id, const Quad& q, SDL_Color c, TurnedCopies& turned);
    void quad(const Affine& m, const Box& box, SDL_Texture* texture, SDL_Color colour,
              SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    static bool upright(const Affine& m);
    void copy(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to, SDL_Color colour,
              SDL_BlendMode blend);
    static bool one_to_one(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to);
    void fill(const SDL_FRect& to, SDL_Color colour);
    // Copies of `tile` (ImageCache::solid) where a fill of `to` would set pixels inside `clip`.
    void lay_tiles(SDL_Texture* tile, const SDL_FRect& to, Uint8 alpha, const SDL_Rect& clip);
    // How a nine-slice image's middle is drawn: blended, copied (opaque at full alpha) or not at
    // all (clear).
    enum class Middle { Blended, Opaque, Clear };
    void nine_rects(const std::string& id, const Affine& m, const float* xs, const float* ys,
                    const float* us, const float* vs, const ImageInfo& image, SDL_Texture* texture,
                    SDL_Color colour, Middle how, bool compose);
    void nine_parts(SDL_Texture* texture, const std::vector<SlicePart>& parts,
                    const SDL_Rect& origin, SDL_Color colour, int middle, Middle how);
    // `compose`: the panel is put together once at its size (it keeps that size a while).
    void nine_slice(const std::string& id, const Affine& m, const Box& box, const ImageInfo& image,
                    SDL_Texture* texture, SDL_Color colour, bool compose);
    void set_clip(const PixelRect& clip);
    void clear(const Scene& scene);
    void flush(SDL_Texture* texture, SDL_BlendMode blend);
    SDL_Color shade(Colour c, const State& s) const;
    struct Fill;
    const Fill* fill_of(const SceneObject& o) const;
    Box handle_box(const SceneObject& o, Box box, const State& parent) const;

    SDL_Renderer* renderer_;
    TextCache& texts_;
    ImageCache& images_;
    CanvasFit fit_;
    PaintOptions options_;
    const Palette* palette_ = nullptr; // the scene's, for the paint under way
    bool reduced_motion_ = false;      // the scene's: fades only, no particles
    std::vector<HitTarget> targets_;
    // A slider's fill seen this frame: drawn cut to the slider's value.
    struct Fill {
        const SceneObject* fill;
        float fraction;
        const SceneObject* slider;
    };
    std::vector<Fill> fills_;
    DisplayList list_; // this frame's draw calls
    RetainedFrame retained_;
    PaintInputs inputs_; // what the last paint read, to know the next would draw the same
    // How far along x, in window pixels, what the walk drew below the object under way could
    // stand and draw the very same ops: only art at rest on rounded pixels allows any.
    struct Slack {
        float lo = 0.0f, hi = 0.0f;
        std::size_t snapped = 0; // ops asked for that allow it
        std::size_t fixed = 0;   // what allows none: a hit target, a clip, a culled row, a fill
    };
    Slack slack_;
    void end_slack(std::size_t record, const State& parent, std::size_t asked, Slack outer);
    // What the walk drew for an object and all below it (by its record), and under what state:
    // a later paint that finds the part reading the same under the same state draws these again.
    struct Drawn {
        bool reusable = false;
        State under; // the parent's, but for its box: the object's own `box` stands for it
        Box box;
        SDL_Rect clip{0, 0, 0, 0};
        std::size_t first_op = 0, ops = 0, asked = 0;
        std::size_t first_target = 0, targets = 0;
        std::size_t first_fill = 0, fills = 0;
        Slack slack;
    };
    struct Started {
        std::size_t op, asked, target, fill;
        SDL_Rect clip;
    };
    void remember(std::size_t record, const State& parent, const Box& box, const Started& at,
                  const Slack& below, bool reusable);
    bool same_state(const Drawn& d, const SceneObject& o, const State& parent) const;
    // The objects being walked, from the root down, and whether the part each heads may be drawn
    // again as it is (not when it holds a slider's fill or handle whose slider lies above it:
    // those move with a value read outside the part).
    struct OnPath {
        const SceneObject* object;
        bool reusable;
    };
    std::vector<OnPath> path_;
    void leans_on(const SceneObject* slider);
    std::vector<Drawn> drawn_, drawn_before_;
    std::vector<HitTarget> targets_before_;
    std::vector<Fill> fills_before_;
    std::size_t walked_ = 0, reused_ = 0;
    bool kept_last_ = false;
    bool may_stop_for_new_art_ = false; // this walk stops at art that would decode
    bool met_new_art_ = false;          // ...and it did
    bool gathering_ = false;            // walking only to find images to decode ahead
    bool gathering_later_ = false;      // ... where the scene's movements end
    std::vector<ImageCache::Size> later_sizes_;
    std::vector<std::string> to_decode_;
    std::uint64_t moves_seen_ = 0; // the scene's movements started, as last looked at
    const Scene* moves_scene_ = nullptr;
    bool decoding_for_moves_ = false;             // art where they end is asked for
    std::unordered_map<std::string, int> fitted_; // text, size and width -> the size that fits
    // Kept between texts and frames, so a text drawn again as it was allocates nothing.
    TextKey text_key_;
    std::string fitted_key_;
    SDL_Rect clip_{0, 0, 0, 0};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int draw_calls_ = 0;
    bool blits_ = false; // the renderer copies rects faster than it draws triangles
};

} // namespace klipso::sdl
