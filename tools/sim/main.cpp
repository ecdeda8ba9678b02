// klipso_sim: plays the real game headless with a simple policy and writes a CSV (and a PNG plot
// through gnuplot) of level, coins, coins per tap and income per second over game time.

#include "platform/content/content_error.hpp"
#include "tools/sim/balance_sim.hpp"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. It has to stay outside the namespaces, or it would
// name a different variable from the C library's.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using klipso::sim::SimResult;

// gnuplot by its argument vector: no shell sees the file names.
bool run_gnuplot(const fs::path& script) {
    // Both strings must live until the spawn call returns, since argv only points into them. The
    // casts serve the char* signature; posix_spawnp does not modify the arguments.
    const std::string program = "gnuplot";
    const std::string file = script.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH and returns an error number, not -1. A program that cannot be started may show
    // up here or as exit status 127 from the child, depending on the system; both end in false.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // A child ended by a signal has no exit status and counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Needs at least one sample, which run() provides. The speed is game time over wall time: 3600 s
// simulated in 4 s prints 900.
void print_summary(const SimResult& r, double simulated, double real) {
    std::cout << std::fixed << std::setprecision(1);
    for (std::size_t i = 0; i < r.level_reached_at.size(); ++i) {
        const double t = r.level_reached_at[i];
        // Index 0 stands for level 2, as the game starts at level 1; reached after 90 s, it prints
        // as 90.0 s (1.5 min).
        std::cout << "level " << i + 2 << " at " << t << " s (" << t / 60.0 << " min)\n";
    }
    const auto& last = r.samples.back();
    std::cout << "after " << simulated << " s: level " << last.level << ", " << last.coins
              << " coins, " << last.per_tap << " per tap, " << last.per_second << " per second, "
              << r.purchases.size() << " purchases, " << r.taps << " taps in " << r.frames
              << " frames\n"
              << "speed: " << std::setprecision(0) << simulated / real
              << " simulated seconds per second (" << std::setprecision(3) << real << " s)\n";
}

} // namespace

// Returns 0 on success, 2 for an unknown policy or a value out of range, and 1 when the run, the
// CSV or the plot fails.
int main(int argc, char** argv) {
    CLI::App cli{
        "Plays Klipso Clicker headless by a simple policy and writes its progress as CSV."};
    klipso::sim::SimOptions o;
    o.content_root = KLIPSO_SOURCE_DATA_DIR;
    // The options are bound to plain local variables that also hold the defaults shown in the
    // help; they are converted into o after the checks.
    std::string content = o.content_root.string();
    double hours = 1.0;
    double frame_rate = 10.0;
    std::string policy = "value";
    std::string csv_file = "balance.csv";
    std::string plot_file;
    bool list_purchases = false;
    cli.add_option("--hours", hours, "Game time to play, in hours")->capture_default_str();
    cli.add_option("--taps", o.taps_per_second, "Taps a second")->capture_default_str();
    cli.add_option("--policy", policy,
                   "What to buy: cheapest (the cheapest payable entry) or value (save up for the "
                   "most income per coin)")
        ->capture_default_str();
    cli.add_option("--fps", frame_rate,
                   "Frames a second; 10 or more keeps every passive-income tick")
        ->capture_default_str();
    cli.add_option("--sample", o.sample_every, "Seconds of game time between CSV rows")
        ->capture_default_str();
    cli.add_option("--csv", csv_file, "Where the CSV goes")->capture_default_str();
    cli.add_option("--plot", plot_file, "Also draw the CSV into this PNG with gnuplot");
    cli.add_flag("--purchases", list_purchases, "List every purchase with its time and price");
    cli.add_option("--content", content, "Folder holding content/")->capture_default_str();
    // This macro returns from main by itself, both on a parse error and after printing the help.
    CLI11_PARSE(cli, argc, argv);

    const auto chosen = klipso::sim::policy_named(policy);
    if (!chosen) {
        std::cerr << "klipso_sim: unknown policy '" << policy << "' (cheapest or value)\n";
        return 2;
    }
    // Written as negated comparisons so that NaN, which fails every comparison, is refused as
    // well. The frame rate is a divisor below, and the sample interval has to move the next due
    // time forward.
    if (!(hours > 0) || !(frame_rate > 0) || !(o.sample_every > 0) || !(o.taps_per_second >= 0)) {
        std::cerr
            << "klipso_sim: --hours, --fps and --sample must be above 0, --taps not below 0\n";
        return 2;
    }
    o.policy = *chosen;
    o.seconds = hours * 3600.0;
    // 10 frames a second become steps of 0.1 s.
    o.frame_seconds = static_cast<float>(1.0 / frame_rate);
    o.content_root = content;

    try {
        klipso::sim::BalanceSession session(o);
        // Started after the session is built, so loading the content does not count towards the
        // reported speed.
        const auto start = std::chrono::steady_clock::now();
        const SimResult result = session.run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::ofstream csv(csv_file);
        klipso::sim::write_csv(csv, result);
        // One check covers a file that could not be opened and a write that failed, because the
        // stream keeps its error state. The flush also puts the rows in the file before gnuplot
        // reads it, as csv is still open then.
        if (!csv.flush()) {
            std::cerr << "klipso_sim: cannot write " << csv_file << "\n";
            return 1;
        }
        if (list_purchases)
            for (const auto& p : result.purchases)
                std::cout << std::fixed << std::setprecision(1) << p.time / 60.0
                          << " min: " << p.entry << " for " << std::setprecision(0) << p.price
                          << "\n";
        // Takes the requested game time, not the clock's final reading, which can lie up to a
        // frame further on.
        print_summary(result, o.seconds, took.count());
        std::cout << "wrote " << csv_file << "\n";
        if (!plot_file.empty()) {
            // The script lands beside the picture: out/balance.png gives out/balance.gp, replacing
            // a file of that name.
            const fs::path script = fs::path(plot_file).replace_extension(".gp");
            // The temporary stream closes at the end of this statement, so the script is complete
            // before gnuplot starts. It is kept afterwards, which lets the message below point to
            // it.
            std::ofstream(script) << klipso::sim::plot_script(csv_file, plot_file);
            if (!run_gnuplot(script)) {
                std::cerr << "klipso_sim: gnuplot did not draw " << plot_file
                          << " (install it with: apt-get install gnuplot-nox); the script is "
                          << script << "\n";
                // The CSV is already written at this point and stays, though the exit code reports
                // the missing plot.
                return 1;
            }
            std::cout << "wrote " << plot_file << "\n";
        }
    } catch (const klipso::ContentError& e) {
        std::cerr << "klipso_sim: bad content: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "klipso_sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
