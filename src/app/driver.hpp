#pragma once
// Plays a script against the running game, one command a line ('#' starts a comment):
//   tap [N]                  taps the active Tuber's picture N times, between frames
//   frame [N]                runs N frames of 1/60 s
//   wait SECONDS             runs frames until that much game time has passed
//   press HANDLER[@OBJECT]   presses the button bound to HANDLER (OBJECT picks one of several)
//   type FIELD TEXT          replaces an input field's text as typing would (\n \t \\ \xHH escapes)
//   set KEY int|float|string VALUE,  get KEY     writes or prints one saved value
//   prefs                    prints the whole saved state as one JSON object
//   texts                    prints every text of the loaded scene as one JSON object
//   log                      prints the log lines written since the last `log`, as a JSON list
//   background, foreground   the game goes to the background and comes back
//   screenshot FILE          saves the current frame as PNG (window only)
//   quit                     leaves as the game does on quit
// A malformed line stops the script with its line number and the reason (exit status 2).

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace klipso {

class Game;
class Scene;
class SceneObject;

// The buttons of `scene` bound to `handler`; `object` (a name, or the end of a path) narrows them.
std::vector<SceneObject*> buttons_bound_to(Scene& scene, const std::string& handler,
                                           const std::string& object = {});

class ScriptDriver {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    ScriptDriver(Game& game, std::ostream& out, std::ostream& err)
        : game_(game), out_(out), err_(err) {}

    // Runs frames until the start scene has handed over to the main scene.
    bool wait_for_main_scene();
    // Returns the exit status: 0 after `quit` or the end of the script, 2 on a bad line.
    int run(std::istream& script);
    // Runs the script in `file`, or standard input for "-"; 1 (said on `err`) if it cannot be read.
    int run_file(const std::string& file, std::ostream& err);

    // Window back ends: runs one frame (drawing included); by default a headless frame.
    std::function<void(float dt)> run_frame;
    // Window back ends: saves the last drawn frame; returns an error text, empty on success.
    std::function<std::string(const std::string& file)> screenshot;

private:
    struct Stop {
        std::string reason;
    };
    void execute(const std::string& command, std::istringstream& args, const std::string& rest);
    void frames(long n);
    void tap(long n);
    void press(const std::string& spec);
    void type(const std::string& object, const std::string& text);
    void set(std::istringstream& args, const std::string& rest);
    void print_texts();
    void print_prefs();
    void print_log();
    void print_reminders();

    Game& game_;
    std::ostream& out_;
    std::ostream& err_;
    int line_ = 0;
    std::size_t log_seen_ = 0;
    bool quit_ = false;
};

} // namespace klipso
