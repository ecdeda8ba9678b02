#include "kept_connections.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace klipso::scores {

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A read waits this long at a time, so a connection waiting for its next request sees stop()
// this soon.
constexpr auto kReadSlice = 50ms;

timeval as_timeval(std::chrono::microseconds d) {
    return {static_cast<time_t>(d.count() / 1'000'000),
            static_cast<suseconds_t>(d.count() % 1'000'000)};
}

std::chrono::microseconds seconds_and_micros(time_t sec, time_t usec) {
    return std::chrono::seconds(sec) + std::chrono::microseconds(usec);
}

void numeric_address(const sockaddr_storage& address, socklen_t length, std::string& ip,
                     int& port) {
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host.data(), host.size(),
                    service.data(), service.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host.data();
    port = std::atoi(service.data());
}

// One kept-alive connection: reads through a buffer that lasts from request to request, writes
// into a buffer sent whole by flush().
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, std::chrono::microseconds read_timeout)
        : sock_(sock), read_timeout_(read_timeout) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            numeric_address(address, length, remote_ip_, remote_port_);
        length = sizeof address;
        if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            numeric_address(address, length, local_ip_, local_port_);
    }

    // Whether a request has begun to arrive before `until`; false when the peer left or
    // `stopping` said so first.
    template <class Stopping>
    bool wait_for_request(Clock::time_point until, Stopping stopping) {
        return buffered() > 0 || fill(until, stopping) > 0;
    }

    // Sends what the answer wrote; false when the peer cannot take it.
    bool flush() {
        for (std::size_t sent = 0; sent < out_.size();) {
            const ssize_t n = send(sock_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false; // an error, or the write timeout passed
            sent += static_cast<std::size_t>(n);
        }
        out_.clear();
        return true;
    }

    bool is_readable() const override {
        if (buffered() > 0) return true;
        pollfd p{sock_, POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(read_timeout_);
        return poll(&p, 1, static_cast<int>(ms.count())) > 0;
    }
    bool is_writable() const override { return true; } // the buffer takes everything

    ssize_t read(char* ptr, size_t size) override {
        if (buffered() == 0) {
            // Whatever waits for this read (a "100 Continue", say) must be out first.
            if (!flush()) return -1;
            const ssize_t n = fill(Clock::now() + read_timeout_, [] { return false; });
            if (n <= 0) return n;
        }
        const std::size_t taken = std::min(size, buffered());
        std::memcpy(ptr, in_.data() + in_from_, taken);
        in_from_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        out_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remote_ip_;
        port = remote_port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = local_ip_;
        port = local_port_;
    }
    socket_t socket() const override { return sock_; }

private:
    std::size_t buffered() const { return in_to_ - in_from_; }

    // Reads into the empty buffer: the count read, 0 when the peer closed, -1 on an error or
    // when `until` passed (or `stopping` said so) with nothing read.
    template <class Stopping>
    ssize_t fill(Clock::time_point until, Stopping stopping) {
        in_from_ = in_to_ = 0;
        while (true) {
            const ssize_t n = recv(sock_, in_.data(), in_.size(), 0);
            if (n >= 0) {
                in_to_ = static_cast<std::size_t>(n);
                return n;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            if (Clock::now() >= until || stopping()) return -1;
        }
    }

    socket_t sock_;
    std::chrono::microseconds read_timeout_;
    std::array<char, 16384> in_{};
    std::size_t in_from_ = 0;
    std::size_t in_to_ = 0;
    std::string out_;
    std::string remote_ip_;
    int remote_port_ = 0;
    std::string local_ip_;
    int local_port_ = 0;
};
} // namespace

bool KeptConnectionsServer::widen_backlog() {
    // Listening again on a listening socket only sets its backlog.
    return ::listen(svr_sock_, SOMAXCONN) == 0;
}

bool KeptConnectionsServer::process_and_close_socket(socket_t sock) {
    // Each recv waits one slice at most; a send, the write timeout.
    const timeval slice = as_timeval(kReadSlice);
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    const timeval write_timeout =
        as_timeval(seconds_and_micros(write_timeout_sec_, write_timeout_usec_));
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &write_timeout, sizeof write_timeout);

    ConnectionStream stream(sock, seconds_and_micros(read_timeout_sec_, read_timeout_usec_));
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    bool ok = true;
    for (std::size_t left = keep_alive_max_count_; left > 0 && ok && !stopping(); --left) {
        const auto idle_until = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        if (!stream.wait_for_request(idle_until, stopping)) break;
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        ok = stream.flush() && ok;
        if (closed) break;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
}

} // namespace klipso::scores
