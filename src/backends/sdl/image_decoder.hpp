#pragma once
// Decodes image files on worker threads: while the window and its renderer start, so the first
// frame of a scene finds its art ready, and whenever a frame is about to show many new images at
// once (a list of portraits), so they decode side by side instead of one after another. Only
// surfaces are made here (no renderer, no video): textures are made on the game's thread from
// what is handed over.
//
// Implements: a small pool of decoding threads that end when nothing is left to decode (a game
// at rest keeps none), asked-for files decoded biggest first (by pixels), the latest ask ahead of
// earlier ones (a frame's own art before art decoded ahead on a guess), handing a decoded file over
// once (waiting for it if it is being decoded, decoding it on the spot if no thread has begun it).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace klipso::sdl {

class ImageDecoder {
public:
    explicit ImageDecoder(unsigned threads);
    // Waits for the file being decoded, if any; what was never handed over is freed.
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Queues files to decode, those of most pixels first (they take longest) and ahead of what is
    // still queued from earlier asks, starting threads for them.
    void ask(std::vector<std::filesystem::path> files);
    // The decoded ARGB surface of `file` (the caller owns it), waiting if it is on its way and
    // decoded here if it is still queued; nullptr if it was never asked for (or could not be
    // read).
    SDL_Surface* take(const std::filesystem::path& file);
    // Whether `file` was asked for and is not decoded yet (take would wait for it or decode it).
    bool pending(const std::filesystem::path& file) const;
    // These files are no longer wanted: what of them was not handed over is freed (now, or when
    // its decoding ends).
    void forget(const std::vector<std::filesystem::path>& files);
    // The start is over: the threads stop and what was not handed over is freed.
    void release();
    // Threads that have not yet ended (they end once the queue is empty).
    std::size_t threads() const;
    // Files asked for that no thread has begun, next first.
    std::vector<std::filesystem::path> queued() const;
    // Files asked for and not handed over or forgotten yet (queued, being decoded or decoded).
    std::vector<std::filesystem::path> held() const;

private:
    struct Slot {
        bool done = false;
        bool forgotten = false; // freed as soon as it is decoded
        SDL_Surface* pixels = nullptr;
    };
    void start_threads(std::size_t count);
    void join_ended();
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::filesystem::path> queue_;
    std::map<std::filesystem::path, Slot> slots_;
    bool stopping_ = false;
    unsigned thread_count_;
    std::size_t working_ = 0;            // threads that have not ended
    std::vector<std::thread::id> ended_; // threads that ended and are not joined yet
    std::vector<std::thread> threads_;
};

// How long decoding the file takes, roughly: the bytes of its pixels for a PNG, else its size.
std::uint64_t decoding_cost(const std::filesystem::path& file);

// The decoded ARGB pixels of an image file; nullptr (SDL_GetError says why) if it cannot be read.
// PNG files of the art's kind are read by the game's own reader, any other by SDL2_image.
SDL_Surface* decode_image(const std::filesystem::path& file);

} // namespace klipso::sdl
