// Load benchmark of klipso-scores: starts a throw-away Redis and server on loopback ports, lets
// many clients post scores and read boards for a bounded time and count, and then measures the
// same Redis with redis-benchmark's ZADD at the same number of clients as the ceiling.
//
// The clients share a few threads, each driving its connections through epoll the way
// redis-benchmark does: a thread per client would spend the shared machine's cores on waking
// the clients and measure the load generator as much as the server.

#include "scores_harness.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace klipso::scores::testing;
using Clock = std::chrono::steady_clock;

// Filled from the command line in main before the driver threads start and only read after that,
// so the threads share one object without a lock. The run ends at `seconds` or when `most_posts`
// is used up, whichever comes first.
struct Options {
    int clients = 64;
    int threads = 4;
    double seconds = 5;
    long most_posts = 1'000'000;
    int read_every = 10; // one board read after this many posts
    long redis_requests = 500'000;
    std::string server = KLIPSO_SCORES_BINARY;
};

// Each driver thread fills one of its own, so recording needs no lock; main merges them after the
// join. Times are in microseconds, and a request counted in `failures` has its time in the lists
// too.
struct Latencies {
    std::vector<double> posts_us;
    std::vector<double> reads_us;
    long failures = 0;
};

// Takes the value at rank p * (size - 1), rounded down: for 200 values and p = 0.99 that is
// 197.01, so index 197. nth_element reorders `v`, which leaves later calls on the same vector
// correct. An empty list gives 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at];
}

// Uses a short-lived connection of its own, apart from the ones measured. The returned token is
// what PlayerConnection sends as its bearer token.
std::string register_player(int port, int i) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/v1/players", nlohmann::json{{"name", "Bench " + std::to_string(i)}}.dump(),
                    "application/json");
    if (!r || r->status != 201) throw std::runtime_error("registration failed");
    return nlohmann::json::parse(r->body)["token"];
}

int connect_to(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the scores server");
    // Nagle's algorithm could hold a small segment back until earlier data is acknowledged, and
    // that wait would be counted as server latency.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// The length of a whole HTTP response at the start of `in` and its status, or 0 while more is to
// come. The server always sends Content-Length.
std::size_t whole_response(const std::string& in, int& status) {
    const auto end = in.find("\r\n\r\n");
    if (end == std::string::npos) return 0;
    const std::string_view head(in.data(), end);
    // The leading line break makes this match only at the start of a header line. The spelling has
    // to match exactly, capitals included; without a match the body counts as empty.
    constexpr std::string_view kLength = "\r\nContent-Length: ";
    const auto at = head.find(kLength);
    std::size_t body = 0;
    if (at != std::string_view::npos) {
        const char* from = head.data() + at + kLength.size();
        std::from_chars(from, head.data() + head.size(), body);
    }
    // The 4 is the blank line that ends the head: a head of 60 bytes with Content-Length 25 is
    // whole at 89 bytes.
    if (in.size() < end + 4 + body) return 0;
    status = 0;
    // In "HTTP/1.1 200 OK" the status digits stand at offsets 9 to 11. A status that cannot be
    // read stays 0, which receive() counts as a failure.
    if (head.size() > 12) std::from_chars(head.data() + 9, head.data() + 12, status);
    return end + 4 + body;
}

// One player on a kept-alive connection: rising scores to the boards in turn, a board read after
// every `read_every` posts.
class PlayerConnection {
public:
    PlayerConnection(int port, std::string token)
        : fd_(connect_to(port)), token_(std::move(token)) {}
    ~PlayerConnection() { close(fd_); }
    // The object owns its socket, and a copy would close the same descriptor a second time.
    PlayerConnection(const PlayerConnection&) = delete;
    PlayerConnection& operator=(const PlayerConnection&) = delete;

    int fd() const { return fd_; }

    // With `read_every` 10 this is true once at 10 posts, once at 20, and so on. posts_ does not
    // move during a read, so without read_done_ the client would read forever; posts_ > 0 keeps it
    // from starting with a read. A `read_every` of 0 is ruled out before the modulo.
    bool reads_next(const Options& o) const {
        return o.read_every > 0 && posts_ > 0 && posts_ % o.read_every == 0 && !read_done_;
    }

    void send_next(const Options& o) {
        static const std::string kBoards[] = {"klipso.biggest_level", "klipso.likes",
                                              "klipso.subscribers"};
        // A read goes to the board the next post will go to: after 10 posts, 10 % 3 = 1 picks the
        // likes for both.
        const std::string& board = kBoards[static_cast<std::size_t>(posts_) % 3];
        // Decided before posts_ and read_done_ change below, so it agrees with what may_send() has
        // just seen. receive() uses it to file the time under reads or posts.
        reading_ = reads_next(o);
        std::string request;
        if (reading_) {
            request =
                "GET /v1/boards/" + board + "?top=10&around=me HTTP/1.1\r\n" + headers() + "\r\n";
            read_done_ = true;
        } else {
            // The score rises by 7 with each post whatever the board, so one board sees 7, 28, 49:
            // always a higher score than its last.
            const std::string body = "{\"score\": " + std::to_string(score_ += 7) + "}";
            request =
                "POST /v1/boards/" + board + "/scores HTTP/1.1\r\n" + headers() +
                "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body;
            ++posts_;
            read_done_ = false;
        }
        // Taken after the request is built and before it is sent: time spent blocked in send
        // counts, building the strings does not.
        sent_ = Clock::now();
        for (std::size_t off = 0; off < request.size();) {
            // The socket is blocking and may take only part of the request, hence the loop.
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
            const ssize_t n = ::send(fd_, request.data() + off, request.size() - off, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("the scores server closed a connection");
            off += static_cast<std::size_t>(n);
        }
    }

    // Reads what arrived; true once the answer to the last request is whole (then recorded).
    bool receive(Latencies& out) {
        char buffer[4096];
        // One read per wake-up is enough: epoll is level-triggered here, so bytes left in the
        // socket make the next epoll_wait report it again.
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
        if (n <= 0) throw std::runtime_error("the scores server closed a connection");
        in_.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        const std::size_t used = whole_response(in_, status);
        if (used == 0) return false;
        // Only the bytes of this answer go; a partial answer stays in in_ until later calls
        // complete it.
        in_.erase(0, used);
        // Runs until the answer is whole and this thread has got to it, so time spent serving
        // other ready connections of the thread is included.
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - sent_).count();
        (reading_ ? out.reads_us : out.posts_us).push_back(us);
        if (status != 200) ++out.failures;
        return true;
    }

private:
    // Each line ends with its own line break, so a caller adds either more headers or the single
    // break that closes the head.
    std::string headers() const {
        return "Host: 127.0.0.1\r\nAuthorization: Bearer " + token_ + "\r\n";
    }

    int fd_;
    std::string token_;
    std::string in_;
    std::int64_t score_ = 0;
    // Posts sent, not posts answered; picks the board and times the reads.
    long posts_ = 0;
    bool reading_ = false;
    bool read_done_ = false;
    Clock::time_point sent_;
};

// Whether `p` goes on: before the deadline, and a post only while the shared count lasts.
bool may_send(const PlayerConnection& p, const Options& o, std::atomic<long>& posts_left,
              const Clock::time_point& deadline) {
    // The order matters: neither a read nor a client past the deadline takes from the count.
    // fetch_sub returns the value before the subtraction, so with 1 left one caller gets 1 and
    // sends, the next gets 0 and stops. A true answer for a post has already used it up, so
    // send_next() must follow.
    return Clock::now() < deadline && (p.reads_next(o) || posts_left.fetch_sub(1) > 0);
}

// One thread's share of the clients, each with one request in flight, until the deadline or the
// shared count of posts runs out.
void drive(std::vector<PlayerConnection*> players, const Options& o, std::atomic<long>& posts_left,
           const std::atomic<bool>& go, const Clock::time_point& deadline, Latencies& out) {
    const int poller = epoll_create1(0);
    for (PlayerConnection* p : players) {
        epoll_event e{};
        e.events = EPOLLIN;
        // The event hands back this pointer, so the connection must stay at its address while the
        // thread runs; main keeps each one in a unique_ptr until after the join.
        e.data.ptr = p;
        epoll_ctl(poller, EPOLL_CTL_ADD, p->fd(), &e);
    }
    // `deadline` is a plain variable that main sets just before storing `go`. Seeing `go` true is
    // what makes that value visible here, so it must not be read before this loop ends.
    while (!go.load())
        std::this_thread::yield();
    std::size_t in_flight = 0;
    for (PlayerConnection* p : players)
        if (may_send(*p, o, posts_left, deadline)) {
            p->send_next(o);
            ++in_flight;
        }
    std::vector<epoll_event> ready(players.size());
    // A connection that may not send again leaves the count, and requests already under way are
    // still waited for. The run can therefore last a little longer than the deadline.
    while (in_flight > 0) {
        // Each connection is reported at most once per call, so one slot per player is enough. A
        // timeout or an interrupted wait gives n <= 0, skips the loop below and waits again.
        const int n = epoll_wait(poller, ready.data(), static_cast<int>(ready.size()), 1000);
        for (int i = 0; i < n; ++i) {
            auto* p = static_cast<PlayerConnection*>(ready[static_cast<std::size_t>(i)].data.ptr);
            if (!p->receive(out)) continue;
            if (may_send(*p, o, posts_left, deadline))
                p->send_next(o);
            else
                --in_flight;
        }
    }
    close(poller);
}

// Runs redis-benchmark as a child process with its output in a file, then picks the rate out of
// that text: "ZADD: 81234.56 requests per second" gives 81234.56.
double redis_ceiling(RedisServer& redis, const TempFolder& folder, const Options& o) {
    const auto output = folder.path() / "redis-benchmark.txt";
    ChildProcess bench({"redis-benchmark", "-h", "127.0.0.1", "-p", std::to_string(redis.port()),
                        "-c", std::to_string(o.clients), "-n", std::to_string(o.redis_requests),
                        "-t", "zadd", "-q"},
                       output);
    if (bench.wait_exit(120) != 0) throw std::runtime_error("redis-benchmark failed");
    std::smatch m;
    // Kept in a named variable because the match results point into it.
    const std::string text = read_file(output);
    const std::regex rate(R"(ZADD: ([0-9.]+) requests per second)");
    if (!std::regex_search(text, m, rate))
        throw std::runtime_error("redis-benchmark said: " + text);
    return std::stod(m[1]);
}

// CPU seconds a process has used so far (user and system), from /proc.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The name in parentheses may hold spaces: the fields are counted from its end.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // The first field after the name is number 3; 14 and 15 are user and system time in clock
    // ticks, summed over all threads of the process. At 100 ticks a second, 250 and 50 make 3.0
    // seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The one-minute average, or 0 where it cannot be read. It is only printed, to show how busy the
// machine was as the run began.
double load_average() {
    double one = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0;
        std::fclose(f);
    }
    return one;
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Load benchmark of klipso-scores against redis-benchmark's ZADD, on loopback"};
    cli.add_option("--clients", o.clients, "Concurrent clients")
        ->capture_default_str()
        ->check(CLI::Range(1, 512));
    cli.add_option("--client-threads", o.threads, "Threads the clients share")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    cli.add_option("--seconds", o.seconds, "Longest measured time")
        ->capture_default_str()
        ->check(CLI::Range(0.5, 60.0));
    cli.add_option("--posts", o.most_posts, "Most posts in all")
        ->capture_default_str()
        ->check(CLI::Range(1L, 10'000'000L));
    cli.add_option("--read-every", o.read_every, "A board read after this many posts (0: none)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--redis-requests", o.redis_requests, "ZADDs redis-benchmark sends")
        ->capture_default_str();
    cli.add_option("--server", o.server, "The klipso-scores to measure (another build of it, say)")
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    try {
        // Declared first so that it is destroyed last, after the server and Redis that were given
        // its path.
        TempFolder folder;
        RedisServer redis(folder.path());
        // A thread for each kept-alive connection, and some to spare.
        ScoresServerProcess server(o.server, KLIPSO_SCORES_SETTINGS, folder.path(), redis.port(),
                                   {"--threads", std::to_string(o.clients + 16),
                                    "--posts-per-minute", "100000000", "--registrations-per-hour",
                                    "100000"});
        std::vector<std::unique_ptr<PlayerConnection>> players;
        // Registering and connecting happen before the clock starts and are in none of the
        // figures.
        for (int i = 0; i < o.clients; ++i)
            players.push_back(std::make_unique<PlayerConnection>(
                server.port(), register_player(server.port(), i)));

        // No more threads than clients, so each has at least one connection and epoll_wait never
        // gets an empty event list. Clients are dealt out in turn: 10 on 4 threads make shares of
        // 3, 3, 2 and 2.
        const auto threads = static_cast<std::size_t>(std::min(o.threads, o.clients));
        std::vector<std::vector<PlayerConnection*>> shares(threads);
        for (std::size_t i = 0; i < players.size(); ++i)
            shares[i % threads].push_back(players[i].get());
        std::atomic<long> posts_left{o.most_posts};
        std::atomic<bool> go{false};
        Clock::time_point deadline = Clock::time_point::max();
        // Sized before the threads start and not resized while they run, since each holds a
        // reference to its element.
        std::vector<Latencies> results(threads);
        std::vector<std::thread> drivers;
        for (std::size_t t = 0; t < threads; ++t)
            drivers.emplace_back(drive, shares[t], std::cref(o), std::ref(posts_left),
                                 std::cref(go), std::cref(deadline), std::ref(results[t]));
        // Gives the threads time to register their sockets and reach the wait for `go`, which
        // keeps that work out of the CPU readings below.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double load = load_average();
        const double server_cpu_before = cpu_seconds(server.process().pid());
        const double redis_cpu_before = cpu_seconds(redis.process().pid());
        const double own_cpu_before = cpu_seconds(getpid());
        const auto start = Clock::now();
        // Must be set before `go`: the threads read it without a lock as soon as they are
        // released.
        deadline = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(o.seconds));
        go = true;
        for (auto& t : drivers)
            t.join();
        // Measured after the join, so it covers the last answers too; the rates divide by this and
        // not by the `seconds` asked for.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Read before redis-benchmark runs, which would add its load to the same Redis, and before
        // the merging below, which would add to this process's own time.
        const double server_cpu = cpu_seconds(server.process().pid()) - server_cpu_before;
        const double redis_cpu = cpu_seconds(redis.process().pid()) - redis_cpu_before;
        const double own_cpu = cpu_seconds(getpid()) - own_cpu_before;

        // Percentiles of separate threads cannot be averaged into one, so all the single times are
        // brought together first.
        Latencies all;
        for (auto& r : results) {
            all.posts_us.insert(all.posts_us.end(), r.posts_us.begin(), r.posts_us.end());
            all.reads_us.insert(all.reads_us.end(), r.reads_us.begin(), r.reads_us.end());
            all.failures += r.failures;
        }
        const double posts_per_s = static_cast<double>(all.posts_us.size()) / elapsed;
        const double reads_per_s = static_cast<double>(all.reads_us.size()) / elapsed;
        // Only now that the clients are done, so the two loads do not compete for the machine.
        const double ceiling = redis_ceiling(redis, folder, o);
        std::printf("clients %d on %zu threads, %.2f s, %zu posts, %zu board reads, %ld failed, "
                    "load average %.1f\n",
                    o.clients, threads, elapsed, all.posts_us.size(), all.reads_us.size(),
                    all.failures, load);
        std::printf("posts:       %9.0f /s  p50 %.2f ms  p99 %.2f ms  (p90 %.2f, p99.9 %.2f)\n",
                    posts_per_s, percentile(all.posts_us, 0.50) / 1000,
                    percentile(all.posts_us, 0.99) / 1000, percentile(all.posts_us, 0.90) / 1000,
                    percentile(all.posts_us, 0.999) / 1000);
        std::printf("board reads: %9.0f /s  p50 %.2f ms  p99 %.2f ms\n", reads_per_s,
                    percentile(all.reads_us, 0.50) / 1000, percentile(all.reads_us, 0.99) / 1000);
        const double requests = static_cast<double>(all.posts_us.size() + all.reads_us.size());
        // Posts and reads share one average: 10 CPU seconds over 200,000 requests print as 50 us.
        std::printf("CPU per request: server %.0f us, Redis %.0f us, clients %.0f us\n",
                    server_cpu / requests * 1e6, redis_cpu / requests * 1e6,
                    own_cpu / requests * 1e6);
        std::printf("redis-benchmark -t zadd -c %d: %.0f /s\n", o.clients, ceiling);
        // 30,000 posts a second against 100,000 ZADDs print as 0.300.
        std::printf("posts / ZADD ceiling: %.3f\n", posts_per_s / ceiling);
        // A single answer other than 200 makes the whole run exit with 1, though its figures are
        // still printed.
        return all.failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scores_load: %s\n", e.what());
        return 1;
    }
}
