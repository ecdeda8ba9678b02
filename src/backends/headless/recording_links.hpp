#pragma once
// Links for tests and the headless driver: opens nothing, remembers every address that passed
// the checks.

#include "platform/services/links.hpp"

#include <string>
#include <vector>

namespace klipso {

// Opens nothing and remembers what it was asked: tests and the headless driver.
class RecordingLinks final : public Links {
public:
    using Links::Links;
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    void launch(const std::string& address) override { opened_.push_back(address); }

private:
    std::vector<std::string> opened_;
};

} // namespace klipso
