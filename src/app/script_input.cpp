#include "app/script_input.hpp"

#include "platform/services/stop_request.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace klipso {

ScriptInput::ScriptInput(const std::string& file) {
    if (file == "-") {
        fd_ = STDIN_FILENO;
        return;
    }
    // Opening a pipe waits for its writer; a signal meanwhile ends the wait.
    do {
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR && !stop_requested());
    owned_ = fd_ >= 0;
}

ScriptInput::~ScriptInput() {
    if (owned_) ::close(fd_);
}

ScriptInput::int_type ScriptInput::underflow() {
    while (fd_ >= 0 && !stop_requested()) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100); // a tenth of a second: how long a stop waits
        if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
        if (polled < 0) break;
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
        return traits_type::to_int_type(buffer_[0]);
    }
    return traits_type::eof();
}

} // namespace klipso
