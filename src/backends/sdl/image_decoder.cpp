/*
 * Turns image files into ARGB surfaces, on the calling thread through decode_image or ahead of
 * time on a pool of threads. ask() sorts files by cost, gives them slots and places in queue_, and
 * starts threads; work() pops a file, decodes it with the lock released and stores the result in
 * its slot, where take() collects it. mutex_ guards the queue, the slots and the count of working
 * threads. threads_ is changed by ask() and release() without that lock throughout, so those two
 * belong on one thread.
 */
#include "backends/sdl/image_decoder.hpp"

#include "backends/sdl/image_library.hpp"
#ifndef __EMSCRIPTEN__
#include "backends/sdl/png_reader.hpp"
#endif

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace klipso::sdl {

SDL_Surface* decode_image(const std::filesystem::path& file) {
#ifndef __EMSCRIPTEN__
    if (SDL_Surface* argb = read_png(file)) return argb;
#endif
    const ImageLibrary* images = ImageLibrary::get();
    if (!images) {
        // Passed through "%s" so that a percent sign in the message is not read as a format.
        SDL_SetError("%s", ImageLibrary::why().c_str());
        return nullptr;
    }
    SDL_Surface* decoded = images->load(file.c_str());
    if (!decoded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return argb;
}

namespace {

// Bytes are widened before the shift, as 0x80 or more shifted by 24 would not fit a signed int. 00
// 00 07 80 gives 1920.
std::uint32_t big_endian(const unsigned char* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           b[3];
}

} // namespace

// A PNG takes about as long as it has pixels (a flat background of many pixels packs into a
// small file but takes longest); its header says how many. Other files go by their size.
std::uint64_t decoding_cost(const std::filesystem::path& file) {
    constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Room for the signature (8 bytes), the first chunk's length and type (4 each), then width and
    // height (4 each). A shorter file goes by its size instead. A 1920 by 1080 PNG costs
    // 8,294,400.
    unsigned char head[24] = {};
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        const std::size_t got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        if (got == sizeof head && std::memcmp(head, kSignature, sizeof kSignature) == 0 &&
            std::memcmp(head + 12, "IHDR", 4) == 0)
            return std::uint64_t{big_endian(head + 16)} * big_endian(head + 20) * 4;
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    return ec ? 0 : bytes;
}

// Zero is raised to one, or ask() would queue files and start no thread for them.
ImageDecoder::ImageDecoder(unsigned threads) : thread_count_(std::max(1u, threads)) {
    // SDL works out the processor's features on first use without a lock; a thread that asks
    // while another is still working them out may pick slower, differently rounding blitters
    // for good. Worked out here, before any thread, every frame comes out the same.
    SDL_HasSSE2();
}

// Called with the lock held.
void ImageDecoder::start_threads(std::size_t count) {
    working_ += count;
    for (std::size_t i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

// Threads that ended have left their work: joining them takes no time.
void ImageDecoder::join_ended() {
    std::vector<std::thread::id> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(ended_);
    }
    for (const auto& id : ended) {
        const auto it = std::find_if(threads_.begin(), threads_.end(),
                                     [&id](const std::thread& t) { return t.get_id() == id; });
        if (it == threads_.end()) continue;
        it->join();
        threads_.erase(it);
    }
}

std::size_t ImageDecoder::threads() const {
    std::lock_guard lock(mutex_);
    return working_;
}

std::vector<std::filesystem::path> ImageDecoder::queued() const {
    std::lock_guard lock(mutex_);
    return {queue_.begin(), queue_.end()};
}

std::vector<std::filesystem::path> ImageDecoder::held() const {
    std::lock_guard lock(mutex_);
    std::vector<std::filesystem::path> files;
    for (const auto& [file, slot] : slots_)
        if (!slot.forgotten) files.push_back(file);
    return files;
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
    // Joined without the lock, which a thread still needs to store its last surface and to sign
    // off.
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    // The threads joined above left their ids here. A later thread may be given the same id, and
    // join_ended() would then wait for it while it still works.
    ended_.clear();
    stopping_ = false;
    for (auto& [file, slot] : slots_)
        SDL_FreeSurface(slot.pixels);
    slots_.clear();
}

void ImageDecoder::ask(std::vector<std::filesystem::path> files) {
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> by_cost;
    by_cost.reserve(files.size());
    for (auto& f : files)
        by_cost.emplace_back(decoding_cost(f), std::move(f));
    std::stable_sort(by_cost.begin(), by_cost.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    files.clear();
    for (auto& [cost, f] : by_cost)
        files.push_back(std::move(f));
    join_ended(); // only this thread starts and joins them
    {
        std::lock_guard lock(mutex_);
        std::deque<std::filesystem::path> first;
        for (auto& f : files) {
            // A file that already has a slot is not decoded twice: if queued it moves forward, if
            // being decoded or done it stays as it is, and an earlier forget() is undone. A
            // duplicate within one ask finds the slot just added and is dropped.
            auto [it, added] = slots_.emplace(f, Slot{});
            if (!added) it->second.forgotten = false;
            if (added || std::erase(queue_, f) > 0) first.push_back(std::move(f));
        }
        // Put in as one block to keep the order by cost: with A, B queued, asking for B and a
        // bigger C gives C, B, A.
        queue_.insert(queue_.begin(), first.begin(), first.end());
        // Threads busy with a file count too, since they come back to the queue: with 4 allowed, 6
        // queued and 1 working, 3 are started.
        const std::size_t wanted = std::min<std::size_t>(thread_count_, queue_.size());
        if (wanted > working_) start_threads(wanted - working_);
    }
    changed_.notify_all();
}

void ImageDecoder::forget(const std::vector<std::filesystem::path>& files) {
    std::lock_guard lock(mutex_);
    for (const auto& f : files) {
        auto it = slots_.find(f);
        if (it == slots_.end()) continue;
        // A surface may still be on its way, so the slot stays, marked, for work() to free the
        // result and erase it.
        if (!it->second.done) {
            it->second.forgotten = true;
            continue;
        }
        SDL_FreeSurface(it->second.pixels);
        slots_.erase(it);
    }
}

SDL_Surface* ImageDecoder::take(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    auto it = slots_.find(file);
    if (it == slots_.end() || it->second.forgotten) return nullptr;
    // Not begun: waiting for the threads to reach it behind other files would take longer.
    if (std::erase(queue_, file) > 0) {
        slots_.erase(it);
        lock.unlock();
        return decode_image(file);
    }
    // Waiting releases the lock so that work() can store the result. The iterator stays valid
    // meanwhile, as changes to other slots of a map do not touch it.
    changed_.wait(lock, [&] { return it->second.done; });
    SDL_Surface* pixels = it->second.pixels;
    slots_.erase(it);
    return pixels;
}

bool ImageDecoder::pending(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    const auto it = slots_.find(file);
    return it != slots_.end() && !it->second.forgotten && !it->second.done;
}

void ImageDecoder::work() {
    for (;;) {
        std::filesystem::path file;
        {
            std::lock_guard lock(mutex_);
            // Finding the queue empty and leaving the count happen under one lock, so ask() cannot
            // count on a thread that is about to end and leave its new files unserved.
            if (stopping_ || queue_.empty()) {
                --working_;
                ended_.push_back(std::this_thread::get_id());
                return;
            }
            file = std::move(queue_.front());
            queue_.pop_front();
        }
        SDL_Surface* pixels = decode_image(file);
        {
            std::lock_guard lock(mutex_);
            auto it = slots_.find(file);
            if (it == slots_.end() || it->second.forgotten) {
                SDL_FreeSurface(pixels);
                if (it != slots_.end()) slots_.erase(it);
                continue;
            }
            it->second.pixels = pixels;
            it->second.done = true;
        }
        changed_.notify_all();
    }
}

} // namespace klipso::sdl
