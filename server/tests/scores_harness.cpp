/*
 * Starts real server processes for tests and waits until they can be used. ChildProcess forks,
 * signals and reaps; RedisServer and ScoresServerProcess each hold one, and their constructors
 * return once the server is ready or throw. Redis is ready when it answers a PING on a port picked
 * beforehand, the score server when its log names the port it got. In ChildProcess a pid_ of -1
 * means there is no child to signal or reap.
 */
#include "scores_harness.hpp"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <regex>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace klipso::scores::testing {

namespace {
using namespace std::chrono_literals;

bool redis_answers(int port) {
    // Allows 0.2 s for the connection.
    const timeval timeout{0, 200'000};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeout);
    bool ok = false;
    if (c && !c->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"));
        // A Redis that answers with an error is not counted as ready.
        ok = reply && reply->type == REDIS_REPLY_STATUS;
        freeReplyObject(reply);
    }
    redisFree(c);
    return ok;
}

// The limit is looked at between calls, so a slow `ready` can overrun it.
template <class Ready>
bool wait_for(Ready ready, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}
} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::filesystem::path& output) {
    // The pointers lead into argv's strings. The list is built before the fork because allocating
    // in the child could hang on a lock another thread held. The null pointer ends it for execvp.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec. A session of its own, as a service
        // started by itself would have: the kernel shares a busy machine's cores between sessions,
        // and the servers should not be measured on the share of the test or benchmark driving
        // them.
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id shows that.
        if (getppid() != parent) _exit(127);
        // Appending keeps the earlier output when Redis is started again on the same log.
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        execvp(args[0], args.data());
        // Reached only when exec failed. _exit leaves the exit handlers and buffers copied from
        // the parent alone.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    kill_now();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) {
    // Leaves one owner, so the child is not killed or reaped twice.
    other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // Without this the pid of the current child would be lost and the child left running.
        kill_now();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // This also reaps a child that has ended. Its exit status is then gone, and a later wait_exit
    // returns -1.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::signal(int number) const {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) ::kill(pid_, number);
}

int ChildProcess::wait_exit(double seconds) {
    if (pid_ <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // An end by signal is reported as a shell does: SIGKILL, 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(5ms);
    }
    return -1;
}

void ChildProcess::kill_now() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL also ends a child halted by SIGSTOP. Waiting here means it is really gone, with its
    // port, before a successor starts.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int free_loopback_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // Binding port 0 lets the kernel choose. The port is given up again on close, so the caller
    // has no hold on it.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    if (port < 0) throw std::runtime_error("no free loopback port");
    return port;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    // A file that cannot be opened reads as empty text, so a log can be polled before it exists.
    text << in.rdbuf();
    return text.str();
}

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "klipso-scores-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, which is why the pattern is a string of our
    // own.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

RedisServer::RedisServer(const std::filesystem::path& folder) : folder_(folder) {
    // Another process may take the port between the look-up and the start: try a few.
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
        port_ = free_loopback_port();
        start();
        // start() kills a server that did not answer in time, so not running means this attempt
        // failed and 0 asks for another port.
        if (!process_.running()) port_ = 0;
    }
    if (port_ == 0) throw std::runtime_error("redis-server did not start");
}

void RedisServer::start() {
    // Call stop() first if a server is still running: the new child is started before the
    // assignment kills the old one, and would find the port taken.
    process_ = ChildProcess({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                             "--save", "", "--appendonly", "no", "--dir", folder_.string()},
                            folder_ / "redis.log");
    // Checking our own child too keeps a stranger's Redis on that port from passing for ours.
    // Failure is not thrown; callers look at running().
    if (!wait_for([&] { return process_.running() && redis_answers(port_); }, 5000ms))
        process_.kill_now();
}

void RedisServer::stop() {
    process_.kill_now();
}

ScoresServerProcess::ScoresServerProcess(const std::filesystem::path& binary,
                                         const std::filesystem::path& settings,
                                         const std::filesystem::path& folder, int redis_port,
                                         std::vector<std::string> extra_args)
    : log_(folder / "scores.log") {
    std::vector<std::string> argv{binary.string(),
                                  "--listen",
                                  "127.0.0.1:0",
                                  "--redis",
                                  "127.0.0.1:" + std::to_string(redis_port),
                                  "--settings",
                                  settings.string()};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    std::filesystem::remove(log_); // a server before this one said where it listened
    process_ = ChildProcess(argv, log_);
    // The server binds port 0 and says which port it got.
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    const bool up = wait_for(
        [&] {
            std::smatch m;
            const std::string text = read_file(log_);
            if (!std::regex_search(text, m, listening)) return false;
            // The wait stores the port as it finds it, so port_ is set once `up` is true.
            port_ = std::stoi(m[1]);
            return true;
        },
        10000ms);
    // process_ is already built, so throwing destroys it and kills the child.
    if (!up) throw std::runtime_error("klipso-scores did not start: " + read_file(log_));
}

} // namespace klipso::scores::testing
