#include "backends/sdl/display_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace klipso::sdl {

namespace {

// Lists longer than this between their first and last difference are not matched op by op: all
// of the middle counts as changed (the cost of matching grows with the product of the lengths).
constexpr std::size_t kMostMatchedPairs = 1 << 18;
// Each region is a pass over the list: beyond this many, the nearest are joined.
constexpr std::size_t kMostRegions = 64;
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

// SDL's rect sums, worked out here: a frame's comparison and replay take thousands of them.
SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The overlap of two rects, if they overlap.
bool overlap(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    if (empty(a) || empty(b)) return false;
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    return overlap(a, b, r) ? r : SDL_Rect{0, 0, 0, 0};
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
    return !empty(a) && !empty(b) && std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) &&
           std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

// The parts of `r` outside `hole` (none, one, or up to four bands), appended to `out`.
void subtract(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
    SDL_Rect cut{0, 0, 0, 0};
    if (!overlap(r, hole, cut)) {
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
// touches, so regions side by side or overlapping become the rect around them while the pixels
// that did not change in it cost less than another region.
class Regions {
public:
    // Empties the regions, keeping the memory for the next frame's.
    void reset(long long join_waste) {
        join_waste_ = join_waste;
        rects_.clear();
        changed_.clear();
    }

    void add(SDL_Rect r) {
        if (empty(r)) return;
        long long changed = area(r);
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t k = 0; k < rects_.size() && !joined; ++k) {
                if (!touching(rects_[k], r)) continue;
                const SDL_Rect both = united(rects_[k], r);
                const long long sum = changed_[k] + changed - area(intersection(rects_[k], r));
                if (area(both) - sum > join_waste_) continue;
                r = both;
                changed = sum;
                erase(k);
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
        for (const SDL_Rect& p : parts_) {
            rects_.push_back(p);
            changed_.push_back(std::min(area(p), changed));
        }
    }

    // Regions that overlap (one grew) become one.
    void join_overlapping() {
        for (std::size_t a = 0; a < rects_.size(); ++a)
            for (std::size_t b = a + 1; b < rects_.size();)
                if (overlapping(rects_[a], rects_[b])) {
                    join(a, b);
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
                for (std::size_t b = a + 1; b < rects_.size(); ++b) {
                    const long long w =
                        area(united(rects_[a], rects_[b])) - changed_[a] - changed_[b];
                    if (least < 0 || w < least) least = w, best_a = a, best_b = b;
                }
            join(best_a, best_b);
            join_overlapping();
        }
    }

    std::vector<SDL_Rect>& rects() { return rects_; }

private:
    void erase(std::size_t k) {
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(k));
        changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(k));
    }
    void join(std::size_t a, std::size_t b) {
        rects_[a] = united(rects_[a], rects_[b]);
        changed_[a] += changed_[b];
        erase(b);
    }

    long long join_waste_ = 0;
    std::vector<SDL_Rect> rects_;
    std::vector<long long> changed_; // pixels of each region that changed
    std::vector<SDL_Rect> parts_, rest_;
};

// A copy of the same texels one to one on whole pixels, drawn elsewhere.
bool moved_copy(const DrawOp& a, const DrawOp& b) {
    const auto one_to_one = [](const DrawOp& op) {
        return op.kind == DrawOp::Kind::Copy && whole(op.to.x) && whole(op.to.y) &&
               op.to.w == static_cast<float>(op.from.w) && op.to.h == static_cast<float>(op.from.h);
    };
    return one_to_one(a) && one_to_one(b) && a.texture == b.texture && a.blend == b.blend &&
           equal(a.colour, b.colour) && equal(a.from, b.from) && equal(a.clip, b.clip);
}

SDL_Rect drawn_rect(const DrawOp& op) {
    return {static_cast<int>(op.to.x), static_cast<int>(op.to.y), static_cast<int>(op.to.w),
            static_cast<int>(op.to.h)};
}

// Ops of `after` that are an op of `before` moved, with what is known of their texels.
struct Moves {
    std::vector<int> from; // by op of after: the op of before it moved from, or -1
    std::vector<const FlatCells*> cells;
    std::vector<bool> moved; // by op of before: drawn moved in after
};

// Between two ops both lists keep lie the ops only one of them has. Where both have as many
// there, each is taken for the one in the same place in the other if it is that copy moved.
void find_moves(const DisplayList& before, const std::vector<bool>& kept_before,
                const DisplayList& after, const std::vector<bool>& kept_after,
                const CellsOf& cells_of, Moves& m, std::vector<std::size_t>& gone,
                std::vector<std::size_t>& come) {
    m.from.assign(after.size(), -1);
    m.cells.assign(after.size(), nullptr);
    m.moved.assign(before.size(), false);
    if (!cells_of) return;
    for (std::size_t i = 0, j = 0; i < before.size() || j < after.size(); ++i, ++j) {
        gone.clear();
        come.clear();
        for (; i < before.size() && !kept_before[i]; ++i)
            gone.push_back(i);
        for (; j < after.size() && !kept_after[j]; ++j)
            come.push_back(j);
        if (gone.size() != come.size()) continue;
        for (std::size_t k = 0; k < gone.size(); ++k) {
            const DrawOp& was = before.ops()[gone[k]];
            const DrawOp& is = after.ops()[come[k]];
            if (!moved_copy(was, is)) continue;
            const FlatCells* cells = cells_of(is.texture);
            if (!cells) continue;
            m.from[come[k]] = static_cast<int>(gone[k]);
            m.cells[come[k]] = cells;
            m.moved[gone[k]] = true;
        }
    }
}

// The parts of `r` that none of `holes` covers, into `parts` (`rest` is scratch). A hole that
// misses every part leaves them as they are.
void uncovered(const SDL_Rect& r, const std::vector<SDL_Rect>& holes, std::vector<SDL_Rect>& parts,
               std::vector<SDL_Rect>& rest) {
    parts.assign(1, r);
    SDL_Rect around = r; // of the parts left
    for (const SDL_Rect& hole : holes) {
        if (parts.empty()) return;
        if (!overlapping(hole, around)) continue;
        rest.clear();
        for (const SDL_Rect& p : parts)
            subtract(p, hole, rest);
        parts.swap(rest);
        if (!parts.empty()) {
            around = parts.front();
            for (const SDL_Rect& p : parts)
                around = united(around, p);
        }
    }
}

// Where, in `seen` (drawn by both), a copy moved from `was` to `is` shows other pixels: where a
// cell of its texels lands on texels of another colour. The cells are looked at in rows; a run of
// changed ones is one rect.
void changed_cells(const DrawOp& was, const DrawOp& is, const FlatCells& cells,
                   const SDL_Rect& seen, std::vector<SDL_Rect>& parts) {
    // Texel (u, v) of `is` lies on screen at (u, v) + origin, and on texel (u, v) + shift of `was`.
    const int ox = static_cast<int>(is.to.x) - is.from.x,
              oy = static_cast<int>(is.to.y) - is.from.y;
    const int sx = static_cast<int>(is.to.x - was.to.x), sy = static_cast<int>(is.to.y - was.to.y);
    const SDL_Rect texels{seen.x - ox, seen.y - oy, seen.w, seen.h};
    constexpr int k = FlatCells::kCell;
    for (int y0 = texels.y; y0 < texels.y + texels.h;) {
        const int y1 = std::min((y0 / k + 1) * k, texels.y + texels.h);
        int run = -1;
        const auto end_run = [&](int x) {
            if (run >= 0) parts.push_back({run + ox, y0 + oy, x - run, y1 - y0});
            run = -1;
        };
        for (int x0 = texels.x; x0 < texels.x + texels.w;) {
            const int x1 = std::min((x0 / k + 1) * k, texels.x + texels.w);
            std::uint32_t colour = 0;
            const bool same = cells.flat_at(x0, y0, colour) &&
                              cells.all({x0 + sx, y0 + sy, x1 - x0, y1 - y0}, colour);
            if (!same && run < 0) run = x0;
            if (same) end_run(x0);
            x0 = x1;
        }
        end_run(texels.x + texels.w);
        y0 = y1;
    }
}

struct MovedScratch {
    std::vector<SDL_Rect> outside, seen, rest, scratch;
};

// Where a copy moved from `was` to `is` may show other pixels, less `above`: outside what both
// draw, and where its texels differ from those it now lies on.
void moved_parts(const DrawOp& was, const DrawOp& is, const FlatCells& cells,
                 const SDL_Rect& output, const std::vector<SDL_Rect>& above,
                 std::vector<SDL_Rect>& parts, MovedScratch& work) {
    const SDL_Rect both =
        intersection(intersection(drawn_rect(was), drawn_rect(is)), intersection(is.clip, output));
    auto& outside = work.outside;
    auto& seen = work.seen;
    auto& rest = work.rest;
    auto& scratch = work.scratch;
    outside.clear();
    for (const SDL_Rect& b : {intersection(is.bounds, output), intersection(was.bounds, output)})
        if (!empty(b)) subtract(b, both, outside);
    parts.clear();
    for (const SDL_Rect& o : outside) {
        uncovered(o, above, rest, scratch);
        parts.insert(parts.end(), rest.begin(), rest.end());
    }
    if (empty(both)) return;
    uncovered(both, above, seen, scratch);
    for (const SDL_Rect& r : seen)
        changed_cells(was, is, cells, r, parts);
}

struct UnkeptScratch {
    std::vector<SDL_Rect> above, parts, rest, scratch;
};

// Where the ops of `list` not `kept` may have changed the screen, less what kept opaque ops drawn
// after them cover: those pixels are set last by the same op in both frames. `parts_of` gives an
// op's parts (none for an op that another stands for); it may leave out what lies under `above`.
template <class PartsOf>
void add_unkept(Regions& regions, const DisplayList& list, const std::vector<bool>& kept,
                UnkeptScratch& work, PartsOf&& parts_of) {
    auto& above = work.above;
    auto& parts = work.parts;
    auto& rest = work.rest;
    auto& scratch = work.scratch;
    above.clear();
    for (std::size_t i = list.size(); i-- > 0;) {
        if (kept[i]) {
            if (const SDL_Rect drawn = list.overwritten(i); !empty(drawn)) above.push_back(drawn);
            continue;
        }
        parts_of(i, above, parts);
        for (const SDL_Rect& p : parts) {
            uncovered(p, above, rest, scratch);
            for (const SDL_Rect& r : rest)
                regions.add(r);
        }
    }
}

// Grows `region` until every op of `inexact` (those a clip cannot cut exactly) that it touches
// lies wholly inside it.
bool hold_whole(SDL_Rect& region, const DisplayList& list,
                const std::vector<std::size_t>& inexact) {
    bool grew = false;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i : inexact) {
            const SDL_Rect& b = list.ops()[i].bounds;
            if (!overlapping(b, region) || inside(b, region)) continue;
            region = united(region, b);
            again = grew = true;
        }
    }
    return grew;
}

struct MatchScratch {
    std::vector<std::uint16_t> table;
    std::vector<std::uint64_t> hashes_b;
};

// Marks in `kept_a` and `kept_b` the ops of a[a0, a1) and b[b0, b1) that a longest common
// subsequence pairs up: those are drawn in the same order in both lists.
void match(const DisplayList& a, std::size_t a0, std::size_t a1, const DisplayList& b,
           std::size_t b0, std::size_t b1, std::vector<bool>& kept_a, std::vector<bool>& kept_b,
           MatchScratch& work) {
    const std::size_t n = a1 - a0, m = b1 - b0;
    if (n == 0 || m == 0 || n * m > kMostMatchedPairs) return;
    // table[i][j]: the longest common run of a[a0 + i ..) and b[b0 + j ..), taking ops of equal
    // hashes for the same (the walk back below takes only those that are).
    auto& table = work.table;
    auto& hashes_b = work.hashes_b;
    table.assign((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
        return table[i * (m + 1) + j];
    };
    hashes_b.resize(m);
    for (std::size_t j = 0; j < m; ++j)
        hashes_b[j] = b.ops()[b0 + j].hash;
    for (std::size_t i = n; i-- > 0;) {
        const std::uint64_t hash_a = a.ops()[a0 + i].hash;
        std::uint16_t* row = &at(i, 0);
        const std::uint16_t* below = &at(i + 1, 0);
        for (std::size_t j = m; j-- > 0;)
            row[j] = hash_a == hashes_b[j] ? static_cast<std::uint16_t>(below[j + 1] + 1)
                                           : std::max(below[j], row[j + 1]);
    }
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

// What a comparison works in, kept from one frame's to the next so that it allocates nothing.
struct ComparisonScratch {
    std::vector<bool> kept_before, kept_after;
    MatchScratch matching;
    Moves moves;
    std::vector<std::size_t> gone, come, inexact;
    Regions regions;
    UnkeptScratch unkept;
    MovedScratch moved;
};

} // namespace

void DisplayList::clear() {
    asked_ = 0;
    ops_.clear();
    vertices_.clear();
    indices_.clear();
}

void DisplayList::add(DrawOp op) {
    ++asked_;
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

// Which ops show in `region`, and where: the part of each there, less what the opaque ops drawn
// after it overwrite there (together, as well as alone). On the software renderer an op that a
// clip cuts exactly is drawn only in the few pieces left of it, if they are less than its part;
// given up past a few pieces, it is drawn in all its part.
void DisplayList::find_shown(const SDL_Rect& region, bool software) const {
    constexpr std::size_t kMostPieces = 32, kMostDrawnPieces = 8;
    shown_.assign(ops_.size(), Shown{});
    shown_pieces_.clear();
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
        if (pieces_.empty()) continue;
        Shown& shown = shown_[i];
        shown.whole = true;
        long long left = 0;
        for (const SDL_Rect& p : pieces_)
            left += area(p);
        // (Under a scissor each piece would split the batch of draws: a GPU fills pixels far
        // more cheaply than it takes another draw.)
        if (software && pieces_.size() <= kMostDrawnPieces && left < area(in) &&
            exact_under_clip(i, software)) {
            shown.whole = false;
            shown.first = shown_pieces_.size();
            shown.count = pieces_.size();
            shown_pieces_.insert(shown_pieces_.end(), pieces_.begin(), pieces_.end());
        }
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

void DisplayList::append(const DisplayList& other, std::size_t first, std::size_t count,
                         std::size_t asked) {
    asked_ += asked;
    for (std::size_t i = first; i < first + count; ++i) {
        DrawOp op = other.ops_[i];
        if (op.kind == DrawOp::Kind::Mesh) {
            const auto v = other.vertices_.begin() + op.first_vertex;
            const auto k = other.indices_.begin() + op.first_index;
            op.first_vertex = static_cast<int>(vertices_.size());
            op.first_index = static_cast<int>(indices_.size());
            vertices_.insert(vertices_.end(), v, v + op.vertex_count);
            indices_.insert(indices_.end(), k, k + op.index_count);
        }
        ops_.push_back(op);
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

// Only a one-to-one copy on whole pixels: a scaled blit starts its stepping at the clip.
bool DisplayList::exact_under_clip_copy(const DrawOp& op) {
    return whole(op.to.x) && whole(op.to.y) && op.to.w == static_cast<float>(op.from.w) &&
           op.to.h == static_cast<float>(op.from.h);
}

bool DisplayList::exact_under_clip(std::size_t i, bool software) const {
    if (!software) return true; // a scissor leaves every other pixel as it was
    const DrawOp& op = ops_[i];
    switch (op.kind) {
    case DrawOp::Kind::Fill:
        return true;
    case DrawOp::Kind::Copy:
        return exact_under_clip_copy(op);
    case DrawOp::Kind::Mesh:
        break;
    }
    return false;
}

// The texels of a copy that `own` can make itself: one to one on whole pixels, opaque, or blended
// (tinted and faded or not).
const Texels* DisplayList::own_texels(const DrawOp& op, const SurfaceBlits* own) const {
    if (!own || op.kind != DrawOp::Kind::Copy || !exact_under_clip_copy(op)) return nullptr;
    const Texels* texels = own->texels(op.texture);
    return texels && blittable(*texels, op.from, op.blend, op.colour) ? texels : nullptr;
}

// A copy SDL scales from art sampled smoothly, wholly inside its clip (else SDL scales only the
// part the clip leaves, stepping through its source from the clip's edge): its scaled texels
// (`at`: where they land) that `own` copies one to one as SDL copies its own scaled ones.
const Texels* DisplayList::own_scaled(const DrawOp& op, const SurfaceBlits* own,
                                      SDL_Rect& at) const {
    if (!own || !own->scaled || op.kind != DrawOp::Kind::Copy) return nullptr;
    at = pixels_of(op.to);
    const SDL_Rect target{0, 0, own->target.width, own->target.height};
    if (at.w <= 0 || at.h <= 0 || (at.w == op.from.w && at.h == op.from.h) ||
        !equal(intersection(intersection(at, op.clip), target), at))
        return nullptr;
    const Texels* texels = own->texels(op.texture);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (!texels || !texels->alpha || !blittable(*texels, op.from, op.blend, op.colour) ||
        SDL_GetTextureScaleMode(op.texture, &mode) != 0 || mode != SDL_ScaleModeLinear)
        return nullptr;
    return own->scaled->get(op.texture, *texels, op.from, at.w, at.h);
}

int DisplayList::replay(SDL_Renderer* renderer, const SDL_Rect& region,
                        const SurfaceBlits* own) const {
    const bool software = is_software(renderer);
    if (own && !own->target) own = nullptr;
    find_shown(region, software);
    int drawn = 0;
    SDL_Rect current{0, 0, -1, -1};
    const auto clip_to = [&](const SDL_Rect& clip) {
        if (equal(clip, current)) return;
        SDL_RenderSetClipRect(renderer, &clip);
        current = clip;
    };
    // SDL draws what it is given when it presents or is flushed: what it was given must reach
    // the pixels before a copy made here lands on them.
    bool queued = true;
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const Shown& shown = shown_[i];
        if (!shown.shows()) continue;
        ++drawn;
        const DrawOp& op = ops_[i];
        const auto own_copy = [&](const Texels& texels, const SDL_Rect& from, int x, int y) {
            if (std::exchange(queued, false)) SDL_RenderFlush(renderer);
            ++own->made;
            if (shown.whole) {
                blit(own->target, texels, from, x, y, intersection(op.clip, region), op.blend,
                     op.colour);
                return;
            }
            for (std::size_t k = shown.first; k < shown.first + shown.count; ++k)
                blit(own->target, texels, from, x, y, intersection(op.clip, shown_pieces_[k]),
                     op.blend, op.colour);
        };
        if (const Texels* texels = own_texels(op, own)) {
            own_copy(*texels, op.from, static_cast<int>(op.to.x), static_cast<int>(op.to.y));
            continue;
        }
        SDL_Rect at;
        if (const Texels* scaled = own_scaled(op, own, at)) {
            own_copy(*scaled, {0, 0, at.w, at.h}, at.x, at.y);
            continue;
        }
        queued = true;
        if (shown.whole) {
            clip_to(intersection(op.clip, region));
            draw(renderer, op);
            continue;
        }
        for (std::size_t k = shown.first; k < shown.first + shown.count; ++k) {
            clip_to(intersection(op.clip, shown_pieces_[k]));
            draw(renderer, op);
        }
    }
    return drawn;
}

FlatCells::FlatCells(const void* pixels, int pitch, int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      columns_((width_ + kCell - 1) / kCell), rows_((height_ + kCell - 1) / kCell),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0) {
    // The pixels may lie on any byte (art kept in a file, read where it lies).
    const auto* bytes = static_cast<const Uint8*>(pixels);
    const auto texel = [&](int x, int y) {
        std::uint32_t p = 0;
        std::memcpy(&p, bytes + static_cast<std::ptrdiff_t>(y) * pitch + x * 4, sizeof p);
        return p;
    };
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            const int x0 = column * kCell, x1 = std::min(x0 + kCell, width_);
            const int y0 = row * kCell, y1 = std::min(y0 + kCell, height_);
            const std::uint32_t first = texel(x0, y0);
            bool flat = true;
            for (int y = y0; y < y1 && flat; ++y)
                for (int x = x0; x < x1 && flat; ++x)
                    flat = texel(x, y) == first;
            if (flat) cells_[static_cast<std::size_t>(row * columns_ + column)] = kFlat | first;
        }
}

bool FlatCells::flat_at(int x, int y, std::uint32_t& argb) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const std::uint64_t c = cells_[static_cast<std::size_t>((y / kCell) * columns_ + x / kCell)];
    argb = static_cast<std::uint32_t>(c);
    return (c & kFlat) != 0;
}

bool FlatCells::all(const SDL_Rect& r, std::uint32_t argb) const {
    if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > width_ || r.y + r.h > height_)
        return false;
    for (int row = r.y / kCell; row <= (r.y + r.h - 1) / kCell; ++row)
        for (int column = r.x / kCell; column <= (r.x + r.w - 1) / kCell; ++column)
            if (cells_[static_cast<std::size_t>(row * columns_ + column)] != (kFlat | argb))
                return false;
    return true;
}

void DisplayList::draw(SDL_Renderer* renderer, const DrawOp& op) const {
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

std::vector<SDL_Rect> changed_regions(const DisplayList& before, const DisplayList& after,
                                      const SDL_Rect& output, bool software,
                                      const CellsOf& cells_of) {
    const std::size_t n = before.size(), m = after.size();
    std::size_t head = 0;
    while (head < n && head < m && before.same(head, after, head))
        ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && before.same(n - 1 - tail, after, m - 1 - tail))
        ++tail;
    if (head == n && head == m) return {};
    thread_local ComparisonScratch work; // one comparison at a time on a thread
    auto& kept_before = work.kept_before;
    auto& kept_after = work.kept_after;
    auto& matching = work.matching;
    auto& moves = work.moves;
    auto& gone = work.gone;
    auto& come = work.come;
    auto& inexact = work.inexact;
    auto& regions = work.regions;
    auto& unkept = work.unkept;
    auto& moved = work.moved;
    kept_before.assign(n, false);
    kept_after.assign(m, false);
    std::fill(kept_before.begin(), kept_before.begin() + static_cast<std::ptrdiff_t>(head), true);
    std::fill(kept_after.begin(), kept_after.begin() + static_cast<std::ptrdiff_t>(head), true);
    std::fill(kept_before.end() - static_cast<std::ptrdiff_t>(tail), kept_before.end(), true);
    std::fill(kept_after.end() - static_cast<std::ptrdiff_t>(tail), kept_after.end(), true);
    match(before, head, n - tail, after, head, m - tail, kept_before, kept_after, matching);

    find_moves(before, kept_before, after, kept_after, cells_of, moves, gone, come);
    regions.reset(software ? kJoinWaste : kJoinWasteScissor);
    using Rects = std::vector<SDL_Rect>;
    add_unkept(regions, before, kept_before, unkept,
               [&](std::size_t i, const Rects&, Rects& parts) {
                   parts.clear();
                   if (!moves.moved[i])
                       parts.push_back(intersection(before.ops()[i].bounds, output));
               });
    add_unkept(regions, after, kept_after, unkept,
               [&](std::size_t j, const Rects& above, Rects& parts) {
                   const DrawOp& op = after.ops()[j];
                   if (moves.from[j] < 0) {
                       parts.assign(1, intersection(op.bounds, output));
                       return;
                   }
                   const DrawOp& was = before.ops()[static_cast<std::size_t>(moves.from[j])];
                   moved_parts(was, op, *moves.cells[j], output, above, parts, moved);
               });
    regions.cap(kMostRegions);
    inexact.clear();
    for (std::size_t j = 0; j < m; ++j)
        if (!after.exact_under_clip(j, software)) inexact.push_back(j);
    for (bool grew = !inexact.empty(); grew;) {
        grew = false;
        for (SDL_Rect& r : regions.rects())
            grew = hold_whole(r, after, inexact) || grew;
        if (grew) {
            regions.join_overlapping();
            regions.cap(kMostRegions);
        }
    }
    return regions.rects(); // a copy: the regions keep their memory for the next comparison
}

} // namespace klipso::sdl
