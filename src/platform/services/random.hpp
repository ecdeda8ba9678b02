#pragma once
// Uniform whole numbers in a half-open range; seedable so that scripted sessions repeat.

#include <cstdint>
#include <random>

namespace klipso {

class Random {
public:
    virtual ~Random() = default;
    // A whole number from `min` up to, but not including, `max`; `min` when the range is empty.
    virtual int range(int min, int max) = 0;
};

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int range(int min, int max) override;

private:
    std::mt19937_64 engine_;
};

} // namespace klipso
