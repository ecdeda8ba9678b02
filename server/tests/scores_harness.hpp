#pragma once
// Throw-away servers for tests and the load benchmark: a redis-server and a klipso-scores on free
// loopback ports, in a temporary folder, stopped and removed when the object goes, also when a
// test fails. A child is killed by the system if the test process itself dies.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace klipso::scores::testing {

// Runs a program in a session of its own with its output going to a file; kills it (SIGKILL) when
// dropped, and the system kills it when this process dies.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    pid_t pid() const { return pid_; }
    bool running();
    void signal(int number) const;
    // Waits up to `seconds` for the exit; the exit status, or -1 when it did not end in time.
    int wait_exit(double seconds);
    void kill_now();

private:
    pid_t pid_ = -1;
};

// A port nobody listens on at this moment.
int free_loopback_port();

std::string read_file(const std::filesystem::path& file);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class RedisServer {
public:
    explicit RedisServer(const std::filesystem::path& folder);
    int port() const { return port_; }
    void stop();
    // Starts again on the same port, empty (nothing is saved).
    void start();
    ChildProcess& process() { return process_; }

private:
    std::filesystem::path folder_;
    int port_ = 0;
    ChildProcess process_;
};

class ScoresServerProcess {
public:
    ScoresServerProcess(const std::filesystem::path& binary, const std::filesystem::path& settings,
                        const std::filesystem::path& folder, int redis_port,
                        std::vector<std::string> extra_args = {});
    int port() const { return port_; }
    const std::filesystem::path& log_file() const { return log_; }
    ChildProcess& process() { return process_; }

private:
    std::filesystem::path log_;
    int port_ = 0;
    ChildProcess process_;
};

} // namespace klipso::scores::testing
