#include "platform/services/random.hpp"

namespace klipso {

int SeededRandom::range(int min, int max) {
    if (max <= min) return min;
    // Rejection sampling: the same seed gives the same numbers with every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do {
        v = engine_();
    } while (v >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(v % span));
}

} // namespace klipso
