/*
 * Decides whether an address may leave the game and passes the accepted ones to `launch`. `open`
 * first looks among the documents registered with `allow_document`, and puts anything else through
 * `web_address_problem`. An address with a problem is logged, if there is a log, and goes no
 * further.
 */
#include "platform/services/links.hpp"

#include "platform/services/log.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace klipso {

namespace {

// The address as a log line may show it: control characters written as \xHH.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // A newline becomes \x0a, so an address cannot break its log entry into two lines.
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

} // namespace

std::string web_address_problem(std::string_view address) {
    const auto starts = [&](std::string_view scheme) {
        // The length test keeps `std::equal` from reading past the end of a short address.
        return address.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
                   return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
               });
    };
    if (!starts("http://") && !starts("https://")) return "it is not an http or https address";
    const auto bad = std::find_if(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Without the unsigned conversion, bytes of UTF-8 letters could be negative and count as
        // control characters.
        return u <= 0x20 || u == 0x7f;
    });
    if (bad != address.end()) return "it holds a space or a control character";
    const std::string_view rest = address.substr(address.find("//") + 2);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return "it names no site";
    return {};
}

void Links::allow_document(std::filesystem::path file) {
    // Normalising here and in `open` lets "/data/./a.html" match "/data/a.html"; it works on the
    // text alone and does not follow symbolic links.
    file = file.lexically_normal();
    if (std::find(documents_.begin(), documents_.end(), file) == documents_.end())
        documents_.push_back(std::move(file));
}

void Links::open(std::string_view address) {
    const std::filesystem::path as_path(address);
    const bool document =
        as_path.is_absolute() && std::find(documents_.begin(), documents_.end(),
                                           as_path.lexically_normal()) != documents_.end();
    if (!document) {
        if (const std::string problem = web_address_problem(address); !problem.empty()) {
            if (log_) log_->error("Not opening \"" + printable(address) + "\": " + problem + ".");
            return;
        }
    }
    launch(std::string(address));
}

} // namespace klipso
