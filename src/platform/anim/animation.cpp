/*
 * Plays named animation clips and simulates particles, both driven by the time passed to advance.
 * An Animator looks its clip up in the library on play, counts elapsed seconds, and builds a Pose
 * by sampling each track. It keeps a plain pointer to the clip, so the library's entry has to
 * outlast its use. A ParticleEffect emits by rate or on request, then moves and ages its particles
 * until their lifetime ends.
 */
#include "platform/anim/animation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace klipso {

// Times outside the keys hold the first or last value, and the keys must be sorted by time.
// Between keys the value is linear: with (0, 10) and (2, 20), t = 0.5 gives f = 0.25 and 12.5.
float AnimationTrack::sample(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const auto& k) { return v < k.first; });
    auto lo = hi - 1;
    const float span = hi->first - lo->first;
    const float f = span > 0.0f ? (t - lo->first) / span : 1.0f;
    return lo->second + (hi->second - lo->second) * f;
}

void AnimationLibrary::add(AnimationClip clip) {
    auto name = clip.name;
    clips_[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

const AnimationClip* AnimationLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

void Animator::play(std::string_view state) {
    if (state_ == state && clip_ && (clip_->loop || normalized_time() < 1.0f)) return;
    state_ = std::string(state);
    clip_ = library_ ? library_->find(state) : nullptr;
    elapsed_ = 0.0f;
}

float Animator::normalized_time() const {
    // A named state without a usable clip counts as finished from the start, so code waiting for 1
    // is not held up. With a clip of 0.5 s, 0.75 s elapsed gives 1.5.
    if (!clip_ || clip_->duration <= 0.0f) return state_.empty() ? 0.0f : 1.0f + elapsed_;
    return elapsed_ / clip_->duration;
}

void Animator::advance(float dt) {
    if (!state_.empty()) elapsed_ += dt;
}

bool Animator::has_state(std::string_view state) const {
    return library_ && library_->find(state) != nullptr;
}

Pose Animator::pose() const {
    Pose p;
    if (!clip_) return p;
    float t = elapsed_;
    // Only loops wrap. A clip that does not loop runs past its last key, where sample holds the
    // final value.
    if (clip_->loop && clip_->duration > 0.0f) t = std::fmod(t, clip_->duration);
    for (const auto& track : clip_->tracks) {
        const float v = track.sample(t);
        switch (track.property) {
        case AnimatedProperty::OffsetX: p.offset.x = v; break;
        case AnimatedProperty::OffsetY: p.offset.y = v; break;
        case AnimatedProperty::Scale: p.scale = v; break;
        case AnimatedProperty::Alpha: p.alpha = v; break;
        case AnimatedProperty::Rotation: p.rotation = v; break;
        }
    }
    return p;
}

// Particles use their own generator so that drawing never changes the game's random draws.
float ParticleEffect::next_unit() {
    // The xorshift state must never be zero, or it would stay zero; the constructor turns a seed
    // of 0 into 1. The low 24 bits divided by 2^24 fit a float exactly, so the result is at least
    // 0 and below 1.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleEffect::play() { playing_ = true; }

void ParticleEffect::stop() {
    playing_ = false;
    rate_debt_ = 0.0f;
}

void ParticleEffect::emit(int count) {
    for (int i = 0; i < count; ++i) {
        ++emitted_;
        if (static_cast<int>(particles_.size()) >= settings.max_particles)
            particles_.erase(particles_.begin());
        // The spread is centred on the direction: 90 with a spread of 360 gives angles from -90 up
        // to 270 degrees. Likewise a speed of 220 with jitter 0.4 stays between 176 and 264.
        const float angle = (settings.direction + (next_unit() - 0.5f) * settings.spread) *
                            std::numbers::pi_v<float> / 180.0f;
        const float speed = settings.speed * (1.0f + (next_unit() - 0.5f) * settings.speed_jitter);
        Particle p;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = settings.lifetime * (0.8f + 0.4f * next_unit());
        p.spin = (next_unit() - 0.5f) * 360.0f;
        p.colour = start_colour;
        particles_.push_back(p);
    }
}

void ParticleEffect::advance(float dt) {
    if (playing_ && settings.rate > 0.0f) {
        // The fraction is carried over, so low rates still emit: at 10 per second and steps of
        // 0.25 s, the first step makes 2 and keeps 0.5, the next makes 3.
        rate_debt_ += settings.rate * dt;
        const int n = static_cast<int>(rate_debt_);
        rate_debt_ -= static_cast<float>(n);
        emit(n);
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += settings.gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

} // namespace klipso
