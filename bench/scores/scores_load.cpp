// Load benchmark of klipso-scores: starts a throw-away Redis and server on loopback ports, lets
// many clients post scores and read boards for a bounded time and count, and then measures the
// same Redis with redis-benchmark's ZADD at the same number of clients as the ceiling.

#include "scores_harness.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>
#include <vector>

namespace {
using namespace klipso::scores::testing;
using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 64;
    double seconds = 5;
    long most_posts = 1'000'000;
    int read_every = 10; // one board read after this many posts
    long redis_requests = 500'000;
};

struct Latencies {
    std::vector<double> posts_us;
    std::vector<double> reads_us;
    long failures = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at];
}

std::string register_player(int port, int i) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/v1/players", nlohmann::json{{"name", "Bench " + std::to_string(i)}}.dump(),
                    "application/json");
    if (!r || r->status != 201) throw std::runtime_error("registration failed");
    return nlohmann::json::parse(r->body)["token"];
}

// One client: its own kept-alive connection, posting rising scores to the three boards in turn.
void client_loop(int port, const std::string& token, const Options& o,
                 std::atomic<long>& posts_left, const std::atomic<bool>& go,
                 Clock::time_point& deadline, Latencies& out) {
    const std::vector<std::string> boards{"klipso.biggest_level", "klipso.likes",
                                          "klipso.subscribers"};
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    const httplib::Headers auth{{"Authorization", "Bearer " + token}};
    c.Get("/healthz"); // connected before the clock starts
    while (!go.load())
        std::this_thread::yield();
    std::int64_t score = 0;
    for (long n = 0; Clock::now() < deadline && posts_left.fetch_sub(1) > 0; ++n) {
        const std::string& board = boards[static_cast<std::size_t>(n) % boards.size()];
        auto start = Clock::now();
        auto r = c.Post("/v1/boards/" + board + "/scores", auth,
                        "{\"score\": " + std::to_string(score += 7) + "}", "application/json");
        out.posts_us.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!r || r->status != 200) ++out.failures;
        if (o.read_every > 0 && n % o.read_every == o.read_every - 1) {
            start = Clock::now();
            auto b = c.Get("/v1/boards/" + board + "?top=10&around=me", auth);
            out.reads_us.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            if (!b || b->status != 200) ++out.failures;
        }
    }
}

double redis_ceiling(RedisServer& redis, const TempFolder& folder, const Options& o) {
    const auto output = folder.path() / "redis-benchmark.txt";
    ChildProcess bench({"redis-benchmark", "-h", "127.0.0.1", "-p", std::to_string(redis.port()),
                        "-c", std::to_string(o.clients), "-n", std::to_string(o.redis_requests),
                        "-t", "zadd", "-q"},
                       output);
    if (bench.wait_exit(120) != 0) throw std::runtime_error("redis-benchmark failed");
    std::smatch m;
    const std::string text = read_file(output);
    const std::regex rate(R"(ZADD: ([0-9.]+) requests per second)");
    if (!std::regex_search(text, m, rate))
        throw std::runtime_error("redis-benchmark said: " + text);
    return std::stod(m[1]);
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Load benchmark of klipso-scores against redis-benchmark's ZADD, on loopback"};
    cli.add_option("--clients", o.clients, "Concurrent clients")
        ->capture_default_str()
        ->check(CLI::Range(1, 512));
    cli.add_option("--seconds", o.seconds, "Longest measured time")
        ->capture_default_str()
        ->check(CLI::Range(0.5, 60.0));
    cli.add_option("--posts", o.most_posts, "Most posts in all")
        ->capture_default_str()
        ->check(CLI::Range(1L, 10'000'000L));
    cli.add_option("--read-every", o.read_every, "A board read after this many posts (0: none)")
        ->capture_default_str();
    cli.add_option("--redis-requests", o.redis_requests, "ZADDs redis-benchmark sends")
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    try {
        TempFolder folder;
        RedisServer redis(folder.path());
        // A thread for each kept-alive connection, and some to spare.
        ScoresServerProcess server(
            KLIPSO_SCORES_BINARY, KLIPSO_SCORES_SETTINGS, folder.path(), redis.port(),
            {"--threads", std::to_string(o.clients + 16), "--posts-per-minute", "100000000",
             "--registrations-per-hour", "100000"});
        std::vector<std::string> tokens;
        for (int i = 0; i < o.clients; ++i)
            tokens.push_back(register_player(server.port(), i));

        std::atomic<long> posts_left{o.most_posts};
        std::atomic<bool> go{false};
        Clock::time_point deadline = Clock::time_point::max();
        std::vector<Latencies> results(static_cast<std::size_t>(o.clients));
        std::vector<std::thread> clients;
        for (int i = 0; i < o.clients; ++i)
            clients.emplace_back(client_loop, server.port(),
                                 std::cref(tokens[static_cast<std::size_t>(i)]), std::cref(o),
                                 std::ref(posts_left), std::cref(go), std::ref(deadline),
                                 std::ref(results[static_cast<std::size_t>(i)]));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = Clock::now();
        deadline = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(o.seconds));
        go = true;
        for (auto& t : clients)
            t.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        Latencies all;
        for (auto& r : results) {
            all.posts_us.insert(all.posts_us.end(), r.posts_us.begin(), r.posts_us.end());
            all.reads_us.insert(all.reads_us.end(), r.reads_us.begin(), r.reads_us.end());
            all.failures += r.failures;
        }
        const double posts_per_s = static_cast<double>(all.posts_us.size()) / elapsed;
        const double reads_per_s = static_cast<double>(all.reads_us.size()) / elapsed;
        const double ceiling = redis_ceiling(redis, folder, o);
        std::printf("clients %d, %.2f s, %zu posts, %zu board reads, %ld failed\n", o.clients,
                    elapsed, all.posts_us.size(), all.reads_us.size(), all.failures);
        std::printf("posts:       %9.0f /s  p50 %.2f ms  p99 %.2f ms\n", posts_per_s,
                    percentile(all.posts_us, 0.50) / 1000, percentile(all.posts_us, 0.99) / 1000);
        std::printf("board reads: %9.0f /s  p50 %.2f ms  p99 %.2f ms\n", reads_per_s,
                    percentile(all.reads_us, 0.50) / 1000, percentile(all.reads_us, 0.99) / 1000);
        std::printf("redis-benchmark -t zadd -c %d: %.0f /s\n", o.clients, ceiling);
        std::printf("posts / ZADD ceiling: %.3f\n", posts_per_s / ceiling);
        return all.failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scores_load: %s\n", e.what());
        return 1;
    }
}
