#pragma once
// Named animation states with normalised time, and particle effects. Both are simulated here so
// the headless and the window back ends behave alike; back ends only draw the result.

#include "platform/geometry.hpp"
#include "platform/ui/ui.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

enum class AnimatedProperty : std::uint8_t { OffsetX, OffsetY, Scale, Alpha, Rotation };

// Linear keyframes (time in seconds, value).
struct AnimationTrack {
    AnimatedProperty property = AnimatedProperty::Alpha;
    std::vector<std::pair<float, float>> keys;
    float sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float duration = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

// What an animation does to its object when drawn; multiplied down the hierarchy.
struct Pose {
    Vec2 offset;
    float scale = 1.0f;
    float alpha = 1.0f;
    float rotation = 0.0f; // degrees
    friend bool operator==(const Pose&, const Pose&) = default;
};

// What is left of a pose under reduced motion: its fade, no moving, scaling or turning.
inline Pose fade_only(const Pose& p) {
    Pose kept;
    kept.alpha = p.alpha;
    return kept;
}

// Every clip the content defines, by state name.
class AnimationLibrary {
public:
    void add(AnimationClip clip);
    const AnimationClip* find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }

private:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
};

class Animator {
public:
    explicit Animator(const AnimationLibrary* library = nullptr) : library_(library) {}

    // Starts the state from its beginning, unless it is the current state and its first run is
    // still going (or it loops): a state requested on every frame then plays through.
    void play(std::string_view state);
    const std::string& state() const { return state_; }
    // 0 at the start of the state, 1 at the end of its first run, growing past 1 afterwards.
    float normalized_time() const;
    bool is_in(std::string_view state) const { return state_ == state; }
    void advance(float dt);
    Pose pose() const;
    bool has_state(std::string_view state) const;

private:
    const AnimationLibrary* library_;
    const AnimationClip* clip_ = nullptr;
    std::string state_;
    float elapsed_ = 0.0f;
};

struct ParticleSettings {
    Sprite sprite{"ui/particle_dot"};
    float lifetime = 0.8f;
    float speed = 220.0f;
    float speed_jitter = 0.4f;   // fraction of speed
    float direction = 90.0f;     // degrees, 90 is up
    float spread = 360.0f;       // degrees around `direction`
    float gravity = -400.0f;     // canvas units per second squared (negative pulls down)
    float size = 18.0f;
    float end_size = 6.0f;
    float rate = 0.0f;           // particles per second while playing
    int max_particles = 256;
    bool play_on_start = false;
};

struct Particle {
    Vec2 position; // relative to the effect's object
    Vec2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float spin = 0.0f;
    Colour colour;
};

class ParticleEffect {
public:
    ParticleSettings settings;
    Colour start_colour;

    explicit ParticleEffect(std::uint32_t seed = 1) : seed_(seed ? seed : 1) {}
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    void emit(int count);
    void advance(float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    std::uint64_t emitted() const { return emitted_; }

private:
    float next_unit();
    std::uint32_t seed_;
    bool playing_ = false;
    float rate_debt_ = 0.0f;
    std::uint64_t emitted_ = 0;
    std::vector<Particle> particles_;
};

} // namespace klipso
