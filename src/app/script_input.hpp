#pragma once
// Script lines from a file, a pipe or standard input, read so that a stop request (a signal)
// ends the script at once, also while it waits for a line that has not come yet.

#include <array>
#include <streambuf>
#include <string>

namespace klipso {

class ScriptInput : public std::streambuf {
public:
    // "-" is standard input. `ok()` is false when the file cannot be opened.
    explicit ScriptInput(const std::string& file);
    ~ScriptInput() override;
    ScriptInput(const ScriptInput&) = delete;
    ScriptInput& operator=(const ScriptInput&) = delete;
    bool ok() const { return fd_ >= 0; }

protected:
    int_type underflow() override;

private:
    int fd_ = -1;
    bool owned_ = false;
    std::array<char, 4096> buffer_{};
};

} // namespace klipso
