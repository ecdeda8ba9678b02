#include "backends/sdl/display_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace klipso::sdl {

namespace {

// Lists longer than this between their first and last difference are not matched op by op: all
// of the middle counts as changed (the cost of matching grows with the product of the lengths).
constexpr std::size_t kMostMatchedPairs = 1 << 18;
// Each region is a pass over the list: beyond this many, the nearest are joined.
constexpr std::size_t kMostRegions = 32;
// Pixels drawn for nothing that cost about what another region costs: on the software renderer,
// and where a scissor clips (a GPU draws pixels cheaply, but each change of scissor splits its
// batch of draws).
constexpr long long kJoinWaste = 4096;
constexpr long long kJoinWasteScissor = 1 << 17;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0x100000001b3ULL;
}

std::uint64_t bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t bits(SDL_Color c) {
    return (std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) |
           c.a;
}

std::uint64_t hash_rect(std::uint64_t h, const SDL_Rect& r) {
    h = mix(h, static_cast<std::uint32_t>(r.x));
    h = mix(h, static_cast<std::uint32_t>(r.y));
    h = mix(h, static_cast<std::uint32_t>(r.w));
    return mix(h, static_cast<std::uint32_t>(r.h));
}

std::uint64_t hash_rect(std::uint64_t h, const SDL_FRect& r) {
    return mix(mix(mix(mix(h, bits(r.x)), bits(r.y)), bits(r.w)), bits(r.h));
}

bool equal(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool equal(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool equal(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool equal(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           equal(a.color, b.color);
}

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Overlapping or sharing an edge: merged, they cost no more than apart.
bool touching(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

// Whole pixels around a float rect, one more on every side: rasterisers round edges their own way.
SDL_Rect pixels_around(float x0, float y0, float x1, float y1) {
    const auto lo = [](float v) { return static_cast<int>(std::floor(v)) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::ceil(v)) + 1; };
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return {0, 0, 0, 0};
    constexpr float kFar = 1e7f; // beyond any window
    x0 = std::clamp(x0, -kFar, kFar), x1 = std::clamp(x1, -kFar, kFar);
    y0 = std::clamp(y0, -kFar, kFar), y1 = std::clamp(y1, -kFar, kFar);
    return {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
}

bool whole(float v) {
    return v == std::floor(v);
}

// The pixels a fill on `to` sets on every renderer: SDL's software renderer cuts the corner and
// the size to whole pixels, OpenGL takes the pixels whose centres lie inside.
SDL_Rect filled_surely(const SDL_FRect& to) {
    const auto first = [](float v) { return static_cast<int>(std::ceil(v)); };
    const auto end = [](float from, float size) {
        return std::min(static_cast<int>(std::floor(from + size)),
                        static_cast<int>(from) + static_cast<int>(size));
    };
    const int x0 = first(to.x), y0 = first(to.y);
    return {x0, y0, end(to.x, to.w) - x0, end(to.y, to.h) - y0};
}

long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

bool overlapping(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

// The parts of `r` outside `hole` (none, one, or up to four bands), appended to `out`.
void subtract(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
    SDL_Rect cut{0, 0, 0, 0};
    if (!SDL_IntersectRect(&r, &hole, &cut)) {
        out.push_back(r);
        return;
    }
    const int right = r.x + r.w, bottom = r.y + r.h;
    const int cut_right = cut.x + cut.w, cut_bottom = cut.y + cut.h;
    if (cut.y > r.y) out.push_back({r.x, r.y, r.w, cut.y - r.y});
    if (cut_bottom < bottom) out.push_back({r.x, cut_bottom, r.w, bottom - cut_bottom});
    if (cut.x > r.x) out.push_back({r.x, cut.y, cut.x - r.x, cut.h});
    if (cut_right < right) out.push_back({cut_right, cut.y, right - cut_right, cut.h});
}

// Where a frame is drawn again: rects that never overlap (a region drawn twice would blend its
// see-through ops twice). Each region costs a pass over the list and the draw calls of all it
// touches, so two regions side by side or overlapping become the rect around both when the
// pixels that adds cost less than that.
class Regions {
public:
    explicit Regions(long long join_waste) : join_waste_(join_waste) {}

    void add(SDL_Rect r) {
        if (empty(r)) return;
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t k = 0; k < rects_.size() && !joined; ++k)
                if (touching(rects_[k], r) && waste(rects_[k], r) <= join_waste_) {
                    r = united(rects_[k], r);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(k));
                    joined = true;
                }
        }
        parts_.assign(1, r);
        for (const SDL_Rect& region : rects_) {
            if (!overlapping(region, r)) continue;
            rest_.clear();
            for (const SDL_Rect& p : parts_)
                subtract(p, region, rest_);
            parts_.swap(rest_);
        }
        rects_.insert(rects_.end(), parts_.begin(), parts_.end());
    }

    // Regions that overlap (one grew) become one.
    void join_overlapping() {
        for (std::size_t a = 0; a < rects_.size(); ++a)
            for (std::size_t b = a + 1; b < rects_.size();)
                if (overlapping(rects_[a], rects_[b])) {
                    rects_[a] = united(rects_[a], rects_[b]);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(b));
                    b = a + 1; // the grown region may reach one passed already
                } else {
                    ++b;
                }
    }

    // Past `most` regions, the two that waste the least when joined are joined, again and again.
    void cap(std::size_t most) {
        while (rects_.size() > most) {
            std::size_t best_a = 0, best_b = 1;
            long long least = -1;
            for (std::size_t a = 0; a < rects_.size(); ++a)
                for (std::size_t b = a + 1; b < rects_.size(); ++b)
                    if (const long long w = waste(rects_[a], rects_[b]); least < 0 || w < least)
                        least = w, best_a = a, best_b = b;
            rects_[best_a] = united(rects_[best_a], rects_[best_b]);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_b));
            join_overlapping();
        }
    }

    std::vector<SDL_Rect>& rects() { return rects_; }

private:
    // The pixels in the rect around both that neither holds.
    static long long waste(const SDL_Rect& a, const SDL_Rect& b) {
        return area(united(a, b)) - area(a) - area(b) + area(intersection(a, b));
    }

    long long join_waste_;
    std::vector<SDL_Rect> rects_, parts_, rest_;
};

// The bounds of the ops of `list` not `kept`, less what kept opaque ops drawn after them cover:
// those pixels are set last by the same op in both frames, so they did not change.
void add_unkept(Regions& regions, const DisplayList& list, const std::vector<bool>& kept,
                const SDL_Rect& output) {
    std::vector<SDL_Rect> above, parts, rest;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (kept[i]) {
            if (const SDL_Rect drawn = list.overwritten(i); !empty(drawn)) above.push_back(drawn);
            continue;
        }
        parts.assign(1, intersection(list.ops()[i].bounds, output));
        for (const SDL_Rect& hole : above) {
            rest.clear();
            for (const SDL_Rect& p : parts)
                subtract(p, hole, rest);
            parts.swap(rest);
            if (parts.empty()) break;
        }
        for (const SDL_Rect& p : parts)
            regions.add(p);
    }
}

// Grows `region` until every op it touches that cannot be cut by a clip lies wholly inside it.
bool hold_whole(SDL_Rect& region, const DisplayList& list, bool software) {
    bool grew = false;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SDL_Rect& b = list.ops()[i].bounds;
            if (!SDL_HasIntersection(&b, &region) || inside(b, region) ||
                list.exact_under_clip(i, software))
                continue;
            region = united(region, b);
            again = grew = true;
        }
    }
    return grew;
}

// Marks in `kept_a` and `kept_b` the ops of a[a0, a1) and b[b0, b1) that a longest common
// subsequence pairs up: those are drawn in the same order in both lists.
void match(const DisplayList& a, std::size_t a0, std::size_t a1, const DisplayList& b,
           std::size_t b0, std::size_t b1, std::vector<bool>& kept_a, std::vector<bool>& kept_b) {
    const std::size_t n = a1 - a0, m = b1 - b0;
    if (n == 0 || m == 0 || n * m > kMostMatchedPairs) return;
    // table[i][j]: the longest common run of a[a0 + i ..) and b[b0 + j ..).
    std::vector<std::uint16_t> table((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
        return table[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = a.same(a0 + i, b, b0 + j) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                 : std::max(at(i + 1, j), at(i, j + 1));
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a.same(a0 + i, b, b0 + j) && at(i, j) == at(i + 1, j + 1) + 1) {
            kept_a[a0 + i++] = true;
            kept_b[b0 + j++] = true;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

} // namespace

void DisplayList::clear() {
    ops_.clear();
    vertices_.clear();
    indices_.clear();
}

void DisplayList::add(DrawOp op) {
    op.bounds = intersection(op.bounds, op.clip);
    if (empty(op.bounds)) return;
    std::uint64_t h = mix(static_cast<std::uint64_t>(op.kind), op.blend);
    h = mix(h, bits(op.colour));
    h = mix(h, reinterpret_cast<std::uintptr_t>(op.texture));
    h = hash_rect(hash_rect(hash_rect(h, op.from), op.to), op.clip);
    for (int v = 0; v < op.vertex_count; ++v) {
        const SDL_Vertex& x = vertices_[static_cast<std::size_t>(op.first_vertex + v)];
        h = mix(mix(mix(mix(mix(h, bits(x.position.x)), bits(x.position.y)), bits(x.tex_coord.x)),
                    bits(x.tex_coord.y)),
                bits(x.color));
    }
    for (int k = 0; k < op.index_count; ++k)
        h = mix(h,
                static_cast<std::uint32_t>(indices_[static_cast<std::size_t>(op.first_index + k)]));
    op.hash = h;
    ops_.push_back(op);
}

void DisplayList::fill(const SDL_FRect& to, SDL_Color colour, SDL_BlendMode blend,
                       const SDL_Rect& clip) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    // Blending an opaque colour gives the colour: a plain fill is far cheaper in software.
    op.blend = blend == SDL_BLENDMODE_BLEND && colour.a == 255 ? SDL_BLENDMODE_NONE : blend;
    op.colour = colour;
    op.to = to;
    op.clip = clip;
    op.bounds = pixels_around(to.x, to.y, to.x + to.w, to.y + to.h);
    add(op);
}

void DisplayList::copy(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to,
                       SDL_Color colour, SDL_BlendMode blend, const SDL_Rect& clip) {
    DrawOp op;
    op.kind = DrawOp::Kind::Copy;
    op.texture = texture;
    op.blend = blend;
    op.colour = colour;
    if (from) {
        op.from = *from;
    } else {
        SDL_QueryTexture(texture, nullptr, nullptr, &op.from.w, &op.from.h);
    }
    op.to = to;
    op.clip = clip;
    op.bounds = pixels_around(to.x, to.y, to.x + to.w, to.y + to.h);
    add(op);
}

void DisplayList::mesh(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                       const std::vector<int>& indices, SDL_BlendMode blend, const SDL_Rect& clip) {
    if (vertices.empty() || indices.empty()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Mesh;
    op.texture = texture;
    op.blend = blend;
    op.clip = clip;
    op.first_vertex = static_cast<int>(vertices_.size());
    op.vertex_count = static_cast<int>(vertices.size());
    op.first_index = static_cast<int>(indices_.size());
    op.index_count = static_cast<int>(indices.size());
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    op.bounds = pixels_around(x0, y0, x1, y1);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    const std::size_t before = ops_.size();
    add(op);
    if (ops_.size() == before) { // wholly clipped away: its vertices go too
        vertices_.resize(static_cast<std::size_t>(op.first_vertex));
        indices_.resize(static_cast<std::size_t>(op.first_index));
    }
}

// Which ops show in `region`: the part of each there, less what the opaque ops drawn after it
// overwrite there (together, as well as alone), given up past a few pieces (it then shows).
void DisplayList::find_hidden(const SDL_Rect& region) const {
    constexpr std::size_t kMostPieces = 32;
    hidden_.assign(ops_.size(), false);
    above_.clear();
    for (std::size_t i = ops_.size(); i-- > 0;) {
        const SDL_Rect in = intersection(ops_[i].bounds, region);
        if (empty(in)) continue;
        pieces_.assign(1, in);
        for (std::size_t k = above_.size(); k-- > 0 && !pieces_.empty();) {
            rest_.clear();
            for (const SDL_Rect& p : pieces_)
                subtract(p, above_[k], rest_);
            pieces_.swap(rest_);
            if (pieces_.size() > kMostPieces) break;
        }
        hidden_[i] = pieces_.empty();
        if (hidden_[i]) continue;
        if (const SDL_Rect drawn = intersection(overwritten(i), region); !empty(drawn))
            above_.push_back(drawn);
    }
}

SDL_Rect DisplayList::overwritten(std::size_t i) const {
    const DrawOp& op = ops_[i];
    if (op.blend != SDL_BLENDMODE_NONE) return {0, 0, 0, 0};
    SDL_Rect drawn{0, 0, 0, 0};
    switch (op.kind) {
    case DrawOp::Kind::Fill:
        drawn = filled_surely(op.to);
        break;
    case DrawOp::Kind::Copy:
        // Only a rect on whole pixels is drawn exactly as given by every renderer.
        if (whole(op.to.x) && whole(op.to.y) && whole(op.to.w) && whole(op.to.h))
            drawn = {static_cast<int>(op.to.x), static_cast<int>(op.to.y),
                     static_cast<int>(op.to.w), static_cast<int>(op.to.h)};
        break;
    case DrawOp::Kind::Mesh:
        drawn = mesh_rect(op);
        break;
    }
    return intersection(drawn, op.clip);
}

// A mesh of two triangles that make an upright rect with corners on whole pixels: that rect.
SDL_Rect DisplayList::mesh_rect(const DrawOp& op) const {
    if (op.index_count != 6) return {0, 0, 0, 0};
    SDL_FPoint p[6];
    for (int k = 0; k < 6; ++k) {
        const int v = indices_[static_cast<std::size_t>(op.first_index + k)];
        if (v < 0 || v >= op.vertex_count) return {0, 0, 0, 0};
        p[k] = vertices_[static_cast<std::size_t>(op.first_vertex + v)].position;
    }
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (const SDL_FPoint& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    if (!(whole(x0) && whole(x1) && whole(y0) && whole(y1)) || x0 == x1 || y0 == y1)
        return {0, 0, 0, 0};
    // Each triangle takes three corners; together they cover the rect when the corners they
    // leave out are opposite ones.
    const auto corner = [&](const SDL_FPoint& q) {
        if ((q.x != x0 && q.x != x1) || (q.y != y0 && q.y != y1)) return -1;
        return (q.x == x1 ? 1 : 0) + (q.y == y1 ? 2 : 0);
    };
    int left_out[2];
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const int c = corner(p[t * 3 + k]);
            if (c < 0 || (seen & (1 << c))) return {0, 0, 0, 0};
            seen |= 1 << c;
        }
        for (int c = 0; c < 4; ++c)
            if (!(seen & (1 << c))) left_out[t] = c;
    }
    if ((left_out[0] ^ left_out[1]) != 3) return {0, 0, 0, 0};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
}

bool DisplayList::uses(const SDL_Texture* texture) const {
    return std::any_of(ops_.begin(), ops_.end(),
                       [texture](const DrawOp& op) { return op.texture == texture; });
}

bool DisplayList::same(std::size_t i, const DisplayList& other, std::size_t j) const {
    const DrawOp& a = ops_[i];
    const DrawOp& b = other.ops_[j];
    if (a.hash != b.hash || a.kind != b.kind || a.blend != b.blend || a.texture != b.texture ||
        !equal(a.colour, b.colour) || !equal(a.from, b.from) || !equal(a.to, b.to) ||
        !equal(a.clip, b.clip) || a.vertex_count != b.vertex_count ||
        a.index_count != b.index_count)
        return false;
    for (int v = 0; v < a.vertex_count; ++v)
        if (!equal(vertices_[static_cast<std::size_t>(a.first_vertex + v)],
                   other.vertices_[static_cast<std::size_t>(b.first_vertex + v)]))
            return false;
    for (int k = 0; k < a.index_count; ++k)
        if (indices_[static_cast<std::size_t>(a.first_index + k)] !=
            other.indices_[static_cast<std::size_t>(b.first_index + k)])
            return false;
    return true;
}

bool DisplayList::exact_under_clip(std::size_t i, bool software) const {
    if (!software) return true; // a scissor leaves every other pixel as it was
    const DrawOp& op = ops_[i];
    switch (op.kind) {
    case DrawOp::Kind::Fill:
        return true;
    case DrawOp::Kind::Copy:
        // Only a one-to-one copy on whole pixels: a scaled blit starts its stepping at the clip.
        return whole(op.to.x) && whole(op.to.y) && op.to.w == static_cast<float>(op.from.w) &&
               op.to.h == static_cast<float>(op.from.h);
    case DrawOp::Kind::Mesh:
        break;
    }
    return false;
}

int DisplayList::replay(SDL_Renderer* renderer, const SDL_Rect& region) const {
    int drawn = 0;
    find_hidden(region);
    SDL_Rect current{0, 0, -1, -1};
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const DrawOp& op = ops_[i];
        if (hidden_[i] || !SDL_HasIntersection(&op.bounds, &region)) continue;
        const SDL_Rect clip = intersection(op.clip, region);
        if (!equal(clip, current)) {
            SDL_RenderSetClipRect(renderer, &clip);
            current = clip;
        }
        ++drawn;
        switch (op.kind) {
        case DrawOp::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, op.blend);
            SDL_SetRenderDrawColor(renderer, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
            SDL_RenderFillRectF(renderer, &op.to);
            break;
        case DrawOp::Kind::Copy:
            SDL_SetTextureBlendMode(op.texture, op.blend);
            SDL_SetTextureColorMod(op.texture, op.colour.r, op.colour.g, op.colour.b);
            SDL_SetTextureAlphaMod(op.texture, op.colour.a);
            SDL_RenderCopyF(renderer, op.texture, &op.from, &op.to);
            break;
        case DrawOp::Kind::Mesh:
            // The vertices carry the colour; nothing left on the texture by another op may count.
            if (op.texture) {
                SDL_SetTextureBlendMode(op.texture, op.blend);
                SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.texture, 255);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, op.blend);
            }
            SDL_RenderGeometry(renderer, op.texture, vertices_.data() + op.first_vertex,
                               op.vertex_count, indices_.data() + op.first_index, op.index_count);
            break;
        }
    }
    return drawn;
}

std::vector<SDL_Rect> changed_regions(const DisplayList& before, const DisplayList& after,
                                      const SDL_Rect& output, bool software) {
    const std::size_t n = before.size(), m = after.size();
    std::size_t head = 0;
    while (head < n && head < m && before.same(head, after, head))
        ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && before.same(n - 1 - tail, after, m - 1 - tail))
        ++tail;
    if (head == n && head == m) return {};
    std::vector<bool> kept_before(n, false), kept_after(m, false);
    std::fill(kept_before.begin(), kept_before.begin() + static_cast<std::ptrdiff_t>(head), true);
    std::fill(kept_after.begin(), kept_after.begin() + static_cast<std::ptrdiff_t>(head), true);
    std::fill(kept_before.end() - static_cast<std::ptrdiff_t>(tail), kept_before.end(), true);
    std::fill(kept_after.end() - static_cast<std::ptrdiff_t>(tail), kept_after.end(), true);
    match(before, head, n - tail, after, head, m - tail, kept_before, kept_after);

    Regions regions(software ? kJoinWaste : kJoinWasteScissor);
    add_unkept(regions, before, kept_before, output);
    add_unkept(regions, after, kept_after, output);
    regions.cap(kMostRegions);
    for (bool grew = true; grew;) {
        grew = false;
        for (SDL_Rect& r : regions.rects())
            grew = hold_whole(r, after, software) || grew;
        if (grew) {
            regions.join_overlapping();
            regions.cap(kMostRegions);
        }
    }
    return std::move(regions.rects());
}

} // namespace klipso::sdl
