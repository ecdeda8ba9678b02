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
constexpr std::size_t kMostRegions = 8;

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

void add_region(std::vector<SDL_Rect>& regions, SDL_Rect r) {
    if (empty(r)) return;
    for (std::size_t k = 0; k < regions.size();) {
        if (touching(regions[k], r)) {
            r = united(regions[k], r);
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    regions.push_back(r);
}

long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// Touching regions become one; past the most regions, the two that waste the least area when
// joined are joined, again and again.
std::vector<SDL_Rect> merged(const std::vector<SDL_Rect>& regions) {
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& r : regions)
        add_region(out, r);
    while (out.size() > kMostRegions) {
        std::size_t best_a = 0, best_b = 1;
        long long least = -1;
        for (std::size_t a = 0; a < out.size(); ++a)
            for (std::size_t b = a + 1; b < out.size(); ++b) {
                const long long waste = area(united(out[a], out[b])) - area(out[a]) - area(out[b]);
                if (least < 0 || waste < least) least = waste, best_a = a, best_b = b;
            }
        const SDL_Rect joined = united(out[best_a], out[best_b]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(best_b));
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(best_a));
        add_region(out, joined);
    }
    return out;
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

void DisplayList::find_covered() {
    // What the opaque ops after the current one overwrite, nearest last.
    std::vector<SDL_Rect> above;
    for (std::size_t i = ops_.size(); i-- > 0;) {
        DrawOp& op = ops_[i];
        op.covered = std::any_of(above.begin(), above.end(),
                                 [&op](const SDL_Rect& r) { return inside(op.bounds, r); });
        // Only a rect on whole pixels is drawn exactly as given by every renderer.
        const bool opaque = op.blend == SDL_BLENDMODE_NONE && op.kind != DrawOp::Kind::Mesh &&
                            whole(op.to.x) && whole(op.to.y) && whole(op.to.w) && whole(op.to.h);
        if (!opaque || op.covered) continue;
        const SDL_Rect drawn{static_cast<int>(op.to.x), static_cast<int>(op.to.y),
                             static_cast<int>(op.to.w), static_cast<int>(op.to.h)};
        above.push_back(intersection(drawn, op.clip));
    }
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

    SDL_Rect current{0, 0, -1, -1};
    for (const DrawOp& op : ops_) {
        if (op.covered || !SDL_HasIntersection(&op.bounds, &region)) continue;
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

    std::vector<SDL_Rect> regions;
    for (std::size_t i = 0; i < n; ++i)
        if (!kept_before[i]) add_region(regions, intersection(before.ops()[i].bounds, output));
    for (std::size_t j = 0; j < m; ++j)
        if (!kept_after[j]) add_region(regions, intersection(after.ops()[j].bounds, output));
    regions = merged(regions);
    for (bool grew = true; grew;) {
        grew = false;
        for (SDL_Rect& r : regions)
            grew = hold_whole(r, after, software) || grew;
        if (grew) regions = merged(regions);
    }
    return regions;
}

} // namespace klipso::sdl
