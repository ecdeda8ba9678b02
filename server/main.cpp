// klipso-scores: shared leaderboards for Klipso Clicker over HTTP and JSON, kept in Redis.
// Stateless: any number of these may serve one Redis behind a load balancer.

#include "board_settings.hpp"
#include "scores_server.hpp"
#include "server_log.hpp"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {
using klipso::scores::log_error;
using klipso::scores::log_info;

// "HOST:PORT" or "[IPV6]:PORT"; a bare host keeps the given port.
bool split_address(const std::string& text, std::string& host, int& port) {
    // Stays empty when the text names no port, which leaves the caller's `port` as it came in.
    std::string port_text;
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string::npos) return false;
        // For "[::1]:8787" `close` is 4, so the host is the three characters "::1" and the port
        // text starts two past the bracket. The brackets keep the address's own colons apart from
        // the one before the port.
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') return false;
            port_text = text.substr(close + 2);
        }
    } else {
        // Without a colon `rfind` gives npos, and `substr(0, npos)` is then the whole text: a bare
        // host.
        const auto colon = text.rfind(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos) port_text = text.substr(colon + 1);
    }
    if (host.empty()) return false;
    if (port_text.empty()) return true;
    try {
        std::size_t used = 0;
        // `stoi` stops at the first character that is no digit, so `used` catches leftovers: "80x"
        // gives 80 with 2 of 3 characters used and is refused. Text without a number, or one too
        // big for an int, throws instead.
        port = std::stoi(port_text, &used);
        return used == port_text.size() && port >= 0 && port <= 65535;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

// Checks the whole configuration before binding, then serves on this thread while a second one
// waits for a stop signal. Exits with 2 for a bad address or settings file, 1 when listening fails
// and 0 after an orderly stop.
int main(int argc, char** argv) {
    klipso::scores::ServerOptions options;
    std::string listen = "127.0.0.1:8787";
    std::string redis = "127.0.0.1:6379";
    std::string settings = KLIPSO_SCORES_DEFAULT_SETTINGS;

    CLI::App cli{"klipso-scores: shared leaderboards for Klipso Clicker, kept in Redis"};
    // `capture_default_str` copies the variable's present value into the help text, so defaults
    // must be set before the option is added.
    cli.add_option("--listen", listen, "Address and port to listen on (port 0: any free one)")
        ->capture_default_str();
    cli.add_option("--redis", redis, "Redis address and port")->capture_default_str();
    cli.add_option("--redis-connections", options.redis_connections,
                   "Connections to Redis; the requests waiting on one go out in one write")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    cli.add_option("--threads", options.threads, "Request threads (one per open connection)")
        ->capture_default_str()
        ->check(CLI::Range(1, 4096));
    cli.add_option("--settings", settings, "The game's settings file: the boards and their titles")
        ->capture_default_str();
    cli.add_option("--posts-per-minute", options.limits.posts_per_minute,
                   "Score posts and renames a player may make in a minute")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cli.add_option("--registrations-per-hour", options.limits.registrations_per_hour,
                   "New players one address may register in an hour")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    // The option is given in seconds with fractions but kept in whole milliseconds, so it is
    // parsed into this double and converted back after parsing.
    double token_cache_seconds =
        std::chrono::duration<double>(options.token_cache.lifetime).count();
    cli.add_option("--token-cache-seconds", token_cache_seconds,
                   "How long a server trusts what it read of a token (0: asks Redis every time)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 300.0));
    cli.add_option("--trusted-proxy", options.trusted_proxies,
                   "A reverse proxy's address whose X-Forwarded-For names the client");
    // Returns from main here, with CLI11's own exit code, for `--help` or a bad option.
    CLI11_PARSE(cli, argc, argv);
    // 0.25 becomes 250 ms; anything under half a millisecond rounds to 0, which turns the cache
    // off.
    options.token_cache.lifetime =
        std::chrono::milliseconds(std::lround(token_cache_seconds * 1000));

    if (!split_address(listen, options.host, options.port)) {
        log_error("--listen " + listen + " is not ADDRESS:PORT");
        return 2;
    }
    // Port 0 is fine for listening, where the system picks one, but nothing can be connected to
    // there.
    if (!split_address(redis, options.redis.host, options.redis.port) || options.redis.port == 0) {
        log_error("--redis " + redis + " is not HOST:PORT");
        return 2;
    }
    auto boards = klipso::scores::read_boards(settings);
    if (!boards.problem.empty()) {
        log_error(boards.problem + " (choose the game's settings file with --settings)");
        return 2;
    }
    options.boards = std::move(boards.boards);

    // Signals are taken by one thread with sigwait, so stopping needs nothing async-signal-safe;
    // they are blocked before any other thread starts, which inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // A write to a connection the other end has closed then returns an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    klipso::scores::ScoresServer server(options);
    // Binding comes before the stopper thread starts: returning early with that thread still
    // joinable would terminate the program.
    const int port = server.bind();
    if (port < 0) {
        log_error("cannot listen on " + listen);
        return 1;
    }
    // Borrows `server` and `stop_signals` by reference, so it must be joined before main returns.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stop_signals, &signal);
        log_info("stopping: finishing the requests in progress");
        server.stop();
    });
    // Logs the port from bind(), since `options.port` may be 0.
    log_info("listening on " + options.host + ":" + std::to_string(port) + ", Redis at " +
             options.redis.host + ":" + std::to_string(options.redis.port));
    const bool served = server.serve();
    // serve() also returns when listening fails; the stopper must not wait for a signal then.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The thread's handle stays valid until this join, so the signal above may be sent even if the
    // stopper has already finished. Being blocked, that signal only wakes `sigwait` or stays
    // pending.
    stopper.join();
    log_info("stopped");
    return served ? 0 : 1;
}
