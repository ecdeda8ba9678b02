#include "platform/anim/tween.hpp"

#include <algorithm>

namespace klipso {

float ease(Easing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::OutQuad:
        return t * (2.0f - t);
    case Easing::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

void Tweens::move_anchored(RectLayout& rect, Vec2 to, float seconds, Easing easing) {
    stop(rect);
    ++started_;
    moves_.push_back({&rect, rect.position, to, instant_ ? 0.0f : seconds, 0.0, easing});
}

bool Tweens::Move::finished() const {
    // Frame durations are float sums: a movement whose time is up within a microsecond is done,
    // so it ends on its target on the frame a player expects rather than one frame later.
    constexpr double kDueSlack = 1e-6;
    return seconds <= 0.0f || elapsed + kDueSlack >= static_cast<double>(seconds);
}

void Tweens::advance(float dt) {
    for (Move& m : moves_) {
        m.elapsed += static_cast<double>(dt);
        if (m.finished()) {
            m.rect->position = m.to;
            continue;
        }
        const float f = ease(m.easing, static_cast<float>(m.elapsed / m.seconds));
        m.rect->position = {m.from.x + (m.to.x - m.from.x) * f, m.from.y + (m.to.y - m.from.y) * f};
    }
    std::erase_if(moves_, [](const Move& m) { return m.finished(); });
}

void Tweens::stop(const RectLayout& rect) {
    std::erase_if(moves_, [&](const Move& m) { return m.rect == &rect; });
}

bool Tweens::moving(const RectLayout& rect) const {
    return std::any_of(moves_.begin(), moves_.end(),
                       [&](const Move& m) { return m.rect == &rect; });
}

} // namespace klipso
