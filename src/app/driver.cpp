/*
 * Reads a script line by line and turns each line into a call on the running game. run cuts the
 * comment, looks the first word up in the commands table and hands the remaining words to the
 * handler through Args. Handlers act on the current scene, the saved values or the log, and write
 * their answers to out_. A bad line throws Stop, which run catches, reports with line_ and turns
 * into status 2. Game time moves on only in commands that run frames, so several taps or presses
 * can fall between two frames.
 */
#include "app/driver.hpp"

#include "app/game.hpp"
#include "app/headless_session.hpp"
#include "app/json_line.hpp"
#include "app/script_input.hpp"
#include "backends/headless/recording_notifications.hpp"
#include "platform/compat/charconv.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "platform/services/stop_request.hpp"
#include "platform/ui/utf16_units.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace klipso {

namespace {

// A malformed line: the script stops with the line number and this reason.
struct Stop {
    // run puts the line number in front, so the text holds only the complaint.
    std::string reason;
};

// "tap 3 # three" becomes "tap 3 ", while "a#b" stays whole. The cut comes before the command is
// known, so it also applies to texts: after a space, type needs \x23 for a '#'.
std::string strip_comment(const std::string& line) {
    // '#' starts a comment at the start of the line or after a space, so "#" inside a word stays.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

template <class T>
bool parse_number(const std::string& s, T& out) {
    // The whole string must be used up. For "3x" the result is false although out may already hold
    // 3, so callers read out only after true.
    if (s.empty()) return false;
    auto res = compat::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// \n, \t, \\ and \xHH stand for a line break, a tab, a backslash and any byte, so a script can
// type whatever a keyboard or a paste can deliver (a trailing space is \x20).
std::optional<std::string> unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last character has nothing after it to name, so the whole text is
        // refused.
        if (++i == s.size()) return std::nullopt;
        if (s[i] == 'n')
            out += '\n';
        else if (s[i] == 't')
            out += '\t';
        else if (s[i] == '\\')
            out += '\\';
        else if (s[i] == 'x' && i + 2 < s.size()) {
            unsigned byte = 0;
            // Both characters must be hex digits: for \x4g the parse stops after the 4, one short
            // of the expected end, and the text is refused.
            const auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, byte, 16);
            if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return std::nullopt;
            out += static_cast<char>(byte);
            // Leaves i on the second digit; the loop's own ++i then moves past it.
            i += 2;
        } else
            return std::nullopt;
    }
    return out;
}

// An empty name matches every object. The end of a path counts only from a slash on: "Shop/Buy"
// matches "Main/Shop/Buy", but "hop/Buy" does not.
bool named_by(const SceneObject& o, const std::string& object) {
    const std::string path = o.path();
    return object.empty() || o.name == object || path == object ||
           (path.size() > object.size() && path.ends_with("/" + object));
}

// The one object named `name` that carries the part `part` (a list, an input field).
template <class Part>
SceneObject& one_named(Scene* scene, const std::string& name,
                       std::unique_ptr<Part> SceneObject::*part, const char* kind) {
    if (!scene) throw Stop{"no scene is loaded"};
    std::vector<SceneObject*> found;
    scene->visit([&](SceneObject& o) {
        if (o.*part && named_by(o, name)) found.push_back(&o);
    });
    // None and several are both refused, so a command cannot act on an object the script did not
    // clearly pick.
    if (found.size() != 1)
        throw Stop{std::to_string(found.size()) + " " + kind + " are named '" + name + "'"};
    return *found.front();
}

} // namespace

// The words of one script line after the command's name, each taken once, with the command's
// own complaint when one is missing or wrong.
class ScriptDriver::Args {
public:
    Args(std::string command, std::istringstream& words)
        : command_(std::move(command)), words_(words) {}

    // A whole number up to `most` (`unit` names what it counts), 1 when the line has none.
    long count(long most, const char* unit) {
        std::string n;
        if (!(words_ >> n)) return 1;
        long v = 0;
        // A number too big for a long fails in the parse, so it gets this complaint and not the
        // one about the limit below.
        if (!parse_number(n, v) || v < 0)
            throw Stop{command_ + " takes a whole number, not '" + n + "'"};
        if (v > most)
            throw Stop{command_ + " takes at most " + std::to_string(most) + " " + unit +
                       " a line, not '" + n + "'"};
        return v;
    }
    // The next word; `missing` says what the line lacks.
    std::string word(const std::string& missing) {
        std::string w;
        if (!(words_ >> w)) throw Stop{missing};
        return w;
    }
    // The rest of the line, spaces inside kept, trailing ones dropped.
    std::string rest() {
        std::string rest;
        // When only blanks are left, std::ws reaches the end of the line, getline fails and the
        // result is an empty string. Callers decide whether that is an error.
        std::getline(words_ >> std::ws, rest);
        // The '\r' goes as well, so a script with Windows line ends gives the same words.
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.pop_back();
        return rest;
    }
    // The line must end here.
    void done() {
        // The handlers that use this call it before they act, so a line with a stray word changes
        // nothing.
        std::string extra;
        if (words_ >> extra) throw Stop{"'" + command_ + "' does not take '" + extra + "'"};
    }

private:
    std::string command_;
    // Refers to the stream run made for this line. Each read moves it on, so the order of calls in
    // a handler is the order of the words.
    std::istringstream& words_;
};

// Every command a script can give, in the order the help lists them.
std::span<const ScriptDriver::Command> ScriptDriver::commands() {
    // Static storage keeps the returned span valid after the call. run compares names exactly, and
    // a new command needs only a row here and its handler.
    static constexpr Command table[] = {
        {"tap", "[N]", "taps the active Tuber N times (default 1), between frames",
         &ScriptDriver::tap},
        {"frame", "[N]", "runs N frames of 1/60 s (default 1)", &ScriptDriver::frame},
        {"wait", "SECONDS", "runs frames until that much game time has passed",
         &ScriptDriver::wait},
        {"settle", "",
         "runs frames until the online services' answers have come (at most 10 s of real time)",
         &ScriptDriver::settle},
        {"press", "HANDLER[@OBJECT]",
         "presses the button bound to HANDLER; OBJECT picks one of several", &ScriptDriver::press},
        {"key", "NAME",
         "presses a key of the game's keyboard (1 to 4, Escape, M), as the window's keyboard does",
         &ScriptDriver::key},
        {"scroll", "LIST UNITS",
         "scrolls a list (a name, or the end of a path) down by UNITS (up when negative)",
         &ScriptDriver::scroll},
        {"type", "FIELD TEXT",
         "replaces an input field's text as typing would (\\n \\t \\\\ \\xHH escapes)",
         &ScriptDriver::type},
        {"set", "KEY int|float|string VALUE", "writes one saved value", &ScriptDriver::set},
        {"get", "KEY", "prints one saved value as JSON (null when absent)", &ScriptDriver::get},
        {"prefs", "", "prints the whole saved state as one JSON object", &ScriptDriver::prefs},
        {"texts", "", "prints every text of the scene as one JSON object", &ScriptDriver::texts},
        {"log", "", "prints the log lines written since the last log, as a JSON list",
         &ScriptDriver::log},
        {"reminders", "", "prints the reminders asked for (withdrawals, those pending) as JSON",
         &ScriptDriver::reminders},
        {"background", "", "the game goes to the background", &ScriptDriver::background},
        {"foreground", "", "the game comes back from the background", &ScriptDriver::foreground},
        {"screenshot", "FILE", "saves the current frame as PNG (window only)",
         &ScriptDriver::take_screenshot},
        {"quit", "", "leaves as the game does on quit", &ScriptDriver::quit},
        {"help", "", "prints this list", &ScriptDriver::help},
    };
    return table;
}

std::string ScriptDriver::help_text() {
    std::string text;
    for (const Command& c : commands()) {
        std::string usage = std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
        // At least two spaces part the usage from its help: "tap [N]" has 7 characters and is
        // padded to 32, while a usage of 31 would grow to 33.
        usage.resize(std::max<std::size_t>(usage.size() + 2, 32), ' ');
        text += "  " + usage + c.help + "\n";
    }
    return text;
}

// Hidden and locked buttons are found too; press_button checks for those afterwards, so it can say
// why a press did not happen.
std::vector<SceneObject*> buttons_bound_to(Scene& scene, const std::string& handler,
                                           const std::string& object) {
    std::vector<SceneObject*> found;
    scene.visit([&](SceneObject& o) {
        if (o.button && o.button->has_handler(handler) && named_by(o, object)) found.push_back(&o);
    });
    return found;
}

void ScriptDriver::settle(Args& args) {
    args.done();
    // The limit is real time, since the answers do not depend on how fast frames run. Reaching it
    // is no error: the script goes on with the next line.
    const auto give_up = std::chrono::steady_clock::now() + kLongestSettle;
    while (!game_.game_services().idle() && std::chrono::steady_clock::now() < give_up)
        frame_awaiting_answers(game_, run_frame);
    frame_awaiting_answers(game_, run_frame); // the frame that hands the last answer over
}

bool ScriptDriver::wait_for_main_scene() {
    return reach_main_scene(game_, run_frame);
}

int ScriptDriver::run(std::istream& script) {
    std::string raw;
    // Both flags are tested before getline, so after quit or a stop request no further line is
    // taken from the input.
    while (!quit_ && !stop_requested() && std::getline(script, raw)) {
        // Blank and comment lines count too, so the number in a complaint matches the script's
        // text.
        ++line_;
        const std::string line = strip_comment(raw);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        // Only Stop is turned into a status here; any other exception passes on to the caller.
        try {
            const auto all = commands();
            const auto command = std::find_if(all.begin(), all.end(),
                                              [&](const Command& c) { return name == c.name; });
            if (command == all.end()) throw Stop{"unknown command '" + name + "'"};
            Args args(name, words);
            (this->*command->run)(args);
        } catch (const Stop& stop) {
            err_ << "line " << line_ << ": " << stop.reason << "\n";
            return 2;
        }
        // A program that talks to the game through pipes can read one command's output before it
        // sends the next line.
        out_.flush();
    }
    return 0;
}

int ScriptDriver::run_file(const std::string& file, std::ostream& err) {
    ScriptInput input(file);
    if (!input.ok()) {
        // The exit status is 0 here, the same as when run ends on a stop request.
        if (stop_requested()) return 0; // stopped while waiting for the script's writer
        err << "klipso: cannot read the script " << file << "\n";
        return 1;
    }
    std::istream in(&input);
    return run(in);
}

// What one line may ask for: a typo of a few digits must not run for hours.
constexpr long kMostTaps = 100000;
// 3600 seconds of 60 frames each.
constexpr long kMostFrames = 216000; // an hour of play
// The same hour as kMostFrames. The complaint in wait spells out 3600, so the two change together.
constexpr double kMostSeconds = 3600;

// Each tap looks the button up again and goes through press_button, so a tap that hides or locks
// the button makes the later ones print a notice instead of pressing.
void ScriptDriver::tap(Args& args) {
    const long n = args.count(kMostTaps, "taps");
    args.done();
    for (long i = 0; i < n; ++i)
        press_button("Clicked");
}

void ScriptDriver::frame(Args& args) {
    const long n = args.count(kMostFrames, "frames (an hour of play)");
    args.done();
    frames(n);
}

void ScriptDriver::wait(Args& args) {
    double seconds = 0;
    const std::string s = args.word("wait takes a number of seconds");
    // Written as !(seconds >= 0) because a NaN fails every comparison; seconds < 0 would let it
    // through to the frame count.
    if (!parse_number(s, seconds) || !(seconds >= 0) || !std::isfinite(seconds))
        throw Stop{"wait takes a number of seconds"};
    if (seconds > kMostSeconds)
        throw Stop{"wait takes at most 3600 seconds a line, not '" + s + "'"};
    // Zero seconds gives ceil(-1e-6), which is no frame at all; 3600 seconds gives 216000 frames,
    // the bound that frame has too.
    args.done();
    // Whole frames until the time has passed; a hair of slack so 0.1 s is six frames.
    frames(static_cast<long>(std::ceil(seconds / static_cast<double>(kFrame) - 1e-6)));
}

void ScriptDriver::press(Args& args) {
    const std::string spec = args.word("press needs a handler name");
    args.done();
    press_button(spec);
}

void ScriptDriver::get(Args& args) {
    const std::string key = args.word("get needs a key");
    args.done();
    const PrefValue* v = game_.prefs().find(key);
    out_ << (v ? json_value(*v) : "null") << "\n";
}

void ScriptDriver::background(Args& args) {
    args.done();
    game_.go_background();
}

void ScriptDriver::foreground(Args& args) {
    args.done();
    game_.go_foreground();
}

void ScriptDriver::take_screenshot(Args& args) {
    // Takes the rest of the line, so the file name may hold spaces.
    const std::string file = args.rest();
    if (file.empty()) throw Stop{"screenshot needs a file name"};
    // The window back end fills in this function; while it is empty there is no drawn frame to
    // save.
    if (!screenshot) throw Stop{"screenshot needs a window (run without --headless)"};
    if (auto error = screenshot(file); !error.empty()) throw Stop{"screenshot: " + error};
}

void ScriptDriver::quit(Args& args) {
    args.done();
    quit_ = true;
}

void ScriptDriver::help(Args& args) {
    args.done();
    out_ << help_text();
}

void ScriptDriver::frames(long n) {
    for (long i = 0; i < n; ++i) {
        // Tested before each frame, so a long wait or frame command ends promptly and not after
        // its full count.
        if (stop_requested()) { // a signal: leave as quit does, at this frame
            quit_ = true;
            return;
        }
        // With a window, run_frame takes the place of Game::frame and draws as well, so the game
        // must not be stepped a second time here.
        if (run_frame)
            run_frame(kFrame);
        else
            game_.frame(kFrame);
    }
}

void ScriptDriver::press_button(const std::string& spec) {
    const auto at = spec.find('@');
    // "Clicked@Main/Button" splits into "Clicked" and "Main/Button". Without an '@', at is npos
    // and substr takes the whole text; "Clicked@" means the same as "Clicked".
    const std::string handler = spec.substr(0, at);
    const std::string object = at == std::string::npos ? "" : spec.substr(at + 1);
    Scene* scene = game_.scene();
    if (!scene) throw Stop{"no scene is loaded"};
    const std::vector<SceneObject*> found = buttons_bound_to(*scene, handler, object);
    if (found.empty())
        throw Stop{"no button is bound to '" + handler + "'" +
                   (object.empty() ? "" : " on '" + object + "'")};
    // Lists the full paths, which is what a script writer needs to put after the '@'.
    if (found.size() > 1) {
        std::string names;
        for (auto* o : found)
            names += " " + o->path();
        throw Stop{std::to_string(found.size()) + " buttons are bound to '" + handler +
                   "'; pick one with " + handler + "@OBJECT:" + names};
    }
    SceneObject& target = *found.front();
    if (!target.visible() || !target.button->interactable) {
        // A player could not press it either: said, not fatal, so scripts can probe locks.
        err_ << "line " << line_ << ": " << target.path() << " cannot be pressed now ("
             << (target.visible() ? "not interactable" : "hidden") << ")\n";
        return;
    }
    target.button->press();
}

void ScriptDriver::key(Args& args) {
    const std::string name = args.word("key needs the name of a key");
    args.done();
    Scene* scene = game_.scene();
    if (!scene) throw Stop{"no scene is loaded"};
    if (scene->keys().press(name)) return;
    std::string known;
    for (const auto& k : scene->keys().keys())
        known += " " + k;
    throw Stop{"no key '" + name + "' in this scene (keys:" + (known.empty() ? " none" : known) +
               ")"};
}

void ScriptDriver::scroll(Args& args) {
    const char* missing = "scroll needs a list and a number of units";
    const std::string list = args.word(missing);
    float units = 0;
    // The parse may accept "inf" or "nan" as a float, so isfinite keeps such values out of the
    // list's position.
    if (!parse_number(args.word(missing), units) || !std::isfinite(units)) throw Stop{missing};
    args.done();
    one_named(game_.scene(), list, &SceneObject::scroll, "lists").scroll_by(units);
}

void ScriptDriver::type(Args& args) {
    const std::string object = args.word("type needs an input field and a text");
    // rest drops trailing blanks before unescape runs, so a space written as \x20 at the end
    // survives. With no text at all the field is emptied.
    const auto typed = unescape(args.rest());
    if (!typed) throw Stop{"type: a backslash must start \\n, \\t, \\\\ or \\xHH"};
    const std::string& text = *typed;
    SceneObject& field = one_named(game_.scene(), object, &SceneObject::input, "input fields");
    if (!field.visible()) {
        err_ << "line " << line_ << ": " << field.path() << " cannot be typed into now (hidden)\n";
        return;
    }
    // As typing does: the field's limit cuts the text at a whole character.
    InputField& input = *field.input;
    // A limit of zero or less means no limit. The limit counts UTF-16 units, not bytes: an
    // accented letter such as é is one unit, most emoji are two.
    const std::size_t limit =
        input.character_limit > 0 ? static_cast<std::size_t>(input.character_limit) : SIZE_MAX;
    input.text = std::string(utf16_prefix(text, limit));
    // The caret counts bytes of the UTF-8 text, so this puts it after the last character.
    input.caret = input.text.size();
    input.focused = true;
}

void ScriptDriver::set(Args& args) {
    const char* missing = "set needs a key, a type (int, float or string) and a value";
    const std::string key = args.word(missing);
    const std::string type = args.word(missing);
    // A string value may hold spaces inside and may be empty. Backslashes stay as they are,
    // because only type unescapes.
    const std::string value = args.rest();
    Prefs& prefs = game_.prefs();
    if (type == "int") {
        std::int32_t v = 0;
        // Values are parsed before anything is written, so a bad one leaves the saved value as it
        // was. 3000000000 is refused here and not wrapped to a negative number.
        if (!parse_number(value, v)) throw Stop{"'" + value + "' is not a 32-bit int"};
        prefs.set_int(key, v);
    } else if (type == "float") {
        float v = 0;
        if (!parse_number(value, v)) throw Stop{"'" + value + "' is not a float"};
        prefs.set_float(key, v);
    } else if (type == "string") {
        prefs.set_string(key, value);
    } else {
        throw Stop{"unknown type '" + type + "' (int, float or string)"};
    }
}

void ScriptDriver::prefs(Args& args) {
    args.done();
    std::string line = "{";
    bool first = true;
    // Goes through sorted() so that the output can be compared between runs.
    for (const auto& [key, value] : game_.prefs().sorted()) {
        if (!first) line += ",";
        first = false;
        line += json_string(key) + ":" + json_value(value);
    }
    out_ << line << "}\n";
}

void ScriptDriver::texts(Args& args) {
    args.done();
    std::string line = "{";
    // Counts how often each path came up. Three texts at "List/Row" are printed as "List/Row",
    // "List/Row#2" and "List/Row#3", which keeps the JSON keys apart. With no scene loaded the
    // output is an empty object.
    std::map<std::string, int> seen;
    bool first = true;
    if (Scene* scene = game_.scene()) {
        scene->visit([&](SceneObject& o) {
            if (!o.text) return;
            std::string path = o.path();
            // Copies of one template share a path; later ones are told apart by a number.
            if (int n = ++seen[path]; n > 1) path += "#" + std::to_string(n);
            if (!first) line += ",";
            first = false;
            line += json_string(path) + ":" + json_string(o.text->text);
        });
    }
    out_ << line << "}\n";
}

void ScriptDriver::reminders(Args& args) {
    args.done();
    const RecordingNotifications* recorded = game_.recorded_reminders();
    // Null when the game was given its own notifications at start, since then nothing records
    // them.
    if (!recorded) throw Stop{"reminders: this game sends its reminders to the desktop"};
    std::size_t withdrawals = 0;
    for (const auto& request : recorded->history())
        withdrawals += request.withdraw ? 1 : 0;
    std::string line = "{\"withdrawals\":" + std::to_string(withdrawals) + ",\"pending\":[";
    bool first = true;
    for (const Reminder& r : recorded->pending()) {
        if (!first) line += ",";
        first = false;
        line += "{\"delay_seconds\":" + std::to_string(r.delay_seconds) +
                ",\"title\":" + json_string(r.title) + ",\"message\":" + json_string(r.message) +
                "}";
    }
    out_ << line << "]}\n";
}

void ScriptDriver::log(Args& args) {
    args.done();
    const Log& log = game_.log();
    const std::uint64_t total = log.written();
    // written() counts all lines so far, while recent() may hold fewer. With 500 written, 100 seen
    // and 200 held, 400 are new but only the last 200 can be printed, so the loop starts at index
    // 0. With 490 seen, it starts at 190.
    const std::uint64_t fresh = std::min<std::uint64_t>(total - log_seen_, log.recent().size());
    std::string line = "[";
    for (std::size_t i = log.recent().size() - fresh; i < log.recent().size(); ++i) {
        const auto& entry = log.recent()[i];
        // A length above 1 means an entry already follows the opening bracket.
        if (line.size() > 1) line += ",";
        line += json_string((entry.level == LogLevel::Error ? "error: " : "") + entry.text);
    }
    // Moves to the total even when some lines could not be printed, so the next log starts after
    // this one.
    log_seen_ = total;
    out_ << line << "]\n";
}

} // namespace klipso
