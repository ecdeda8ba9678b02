#pragma once
// What every scene and component reaches of the engine: the frame clock and the services.
// The app fills it in; tests fill it with fakes.

#include <cstdint>
#include <filesystem>

namespace klipso {

class AdService;
class AnimationLibrary;
class AudioDevice;
class Clipboard;
class Director;
class GameServicesProvider;
class Links;
class Log;
class MainThreadQueue;
class Mixer;
class Notifications;
class Prefs;
class Random;
class SaveKeeping;
struct Screen;

struct FrameClock {
    double time = 0.0;       // game time: the sum of all frame durations so far
    float delta = 0.0f;      // duration of the current frame, in seconds
    std::uint64_t frame = 0; // frames run so far
};

struct Runtime {
    FrameClock clock;
    Prefs* prefs = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
    AudioDevice* audio = nullptr;
    Mixer* mixer = nullptr;
    Screen* screen = nullptr;
    MainThreadQueue* main_queue = nullptr;
    AnimationLibrary* animations = nullptr;
    Director* director = nullptr;
    GameServicesProvider* game_services = nullptr;
    AdService* ads = nullptr;
    Notifications* notifications = nullptr; // none: reminders are left out
    Links* links = nullptr; // opening web pages and shipped documents outside the game
    Clipboard* clipboard = nullptr;
    SaveKeeping* save_keeping = nullptr; // backups, restore, export and import of the save
    std::filesystem::path data_dir;
};

} // namespace klipso
