#include "backends/sdl/image_decoder.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>

namespace klipso::sdl {

SDL_Surface* decode_image(const std::filesystem::path& file) {
    SDL_Surface* decoded = IMG_Load(file.c_str());
    if (!decoded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return argb;
}

ImageDecoder::ImageDecoder(unsigned threads) {
    IMG_Init(IMG_INIT_PNG); // once, here, before any thread loads
    // SDL works out the processor's features on first use without a lock; a thread that asks
    // while another is still working them out may pick slower, differently rounding blitters
    // for good. Worked out here, before any thread, every frame comes out the same.
    SDL_HasSSE2();
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        threads_.emplace_back([this] { work(); });
}

ImageDecoder::~ImageDecoder() {
    release();
}

void ImageDecoder::release() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    for (auto& [file, slot] : slots_)
        SDL_FreeSurface(slot.pixels);
    slots_.clear();
}

void ImageDecoder::ask(std::vector<std::filesystem::path> files) {
    std::error_code ec;
    std::sort(files.begin(), files.end(), [&ec](const auto& a, const auto& b) {
        return std::filesystem::file_size(a, ec) > std::filesystem::file_size(b, ec);
    });
    {
        std::lock_guard lock(mutex_);
        for (auto& f : files)
            if (slots_.emplace(f, Slot{}).second) queue_.push_back(std::move(f));
    }
    changed_.notify_all();
}

SDL_Surface* ImageDecoder::take(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    auto it = slots_.find(file);
    if (it == slots_.end()) return nullptr;
    changed_.wait(lock, [&] { return it->second.done; });
    SDL_Surface* pixels = it->second.pixels;
    slots_.erase(it);
    return pixels;
}

void ImageDecoder::work() {
    for (;;) {
        std::filesystem::path file;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            file = std::move(queue_.front());
            queue_.pop_front();
        }
        SDL_Surface* pixels = decode_image(file);
        {
            std::lock_guard lock(mutex_);
            Slot& slot = slots_[file];
            slot.pixels = pixels;
            slot.done = true;
        }
        changed_.notify_all();
    }
}

} // namespace klipso::sdl
