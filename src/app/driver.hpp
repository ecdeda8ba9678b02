#pragma once
// Plays a script against the running game, one command a line ('#' starts a comment). The
// commands are one table (driver.cpp): each with its arguments, its help line and its handler;
// `help` prints them, and so does `klipso --help`. A malformed line stops the script with its
// line number and the reason (exit status 2).

#include <functional>
#include <istream>
#include <ostream>
#include <span>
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

    class Args;
    struct Command {
        const char* name;
        const char* arguments; // as the help shows them ("[N]", "KEY")
        const char* help;
        void (ScriptDriver::*run)(Args& args);
    };
    static std::span<const Command> commands();
    // One line a command: its name, its arguments and what it does.
    static std::string help_text();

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
    void tap(Args& args);
    void frame(Args& args);
    void wait(Args& args);
    void settle(Args& args);
    void press(Args& args);
    void key(Args& args);
    void scroll(Args& args);
    void type(Args& args);
    void set(Args& args);
    void get(Args& args);
    void prefs(Args& args);
    void texts(Args& args);
    void log(Args& args);
    void reminders(Args& args);
    void background(Args& args);
    void foreground(Args& args);
    void take_screenshot(Args& args);
    void quit(Args& args);
    void help(Args& args);

    void frames(long n);
    void press_button(const std::string& spec);

    Game& game_;
    std::ostream& out_;
    std::ostream& err_;
    int line_ = 0;
    std::size_t log_seen_ = 0;
    bool quit_ = false;
};

} // namespace klipso
