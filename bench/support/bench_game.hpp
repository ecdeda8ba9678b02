#pragma once
// The real game, headless, in a temporary data folder, already on the main scene.

#include "app/headless_session.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace klipso::bench {

class BenchGame : public HeadlessSession {
public:
    // `before_start` runs on the new game before it starts (a window gives its sound device).
    explicit BenchGame(std::function<void(Game&)> before_start = {})
        : HeadlessSession(
              {.content_root = content_root(), .before_start = std::move(before_start)}) {}

private:
    static std::filesystem::path content_root() {
        const char* env = std::getenv("KLIPSO_DATA");
        return env && *env ? std::filesystem::path(env) : std::filesystem::path(KLIPSO_BENCH_DATA);
    }
};

} // namespace klipso::bench
