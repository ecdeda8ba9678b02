#pragma once
// Links for tests and the headless driver: opens nothing, remembers every address that passed
// the checks.

#include "platform/services/links.hpp"
#include "platform/services/log.hpp"

#include <string>
#include <vector>

namespace klipso {

// Opens nothing and remembers what it was asked: tests and the headless driver.
class RecordingLinks final : public Links {
public:
    // With `say_opened`, each address is also written to the log (the headless driver shows it).
    explicit RecordingLinks(Log* log = nullptr, bool say_opened = false)
        : Links(log), say_opened_(say_opened) {}
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    void launch(const std::string& address) override {
        opened_.push_back(address);
        if (say_opened_ && log()) log()->info("Opened " + address);
    }

private:
    bool say_opened_;
    std::vector<std::string> opened_;
};

} // namespace klipso
