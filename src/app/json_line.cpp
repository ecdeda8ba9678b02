#include "app/json_line.hpp"

#include "platform/compat/charconv.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace klipso {

std::string json_string(std::string_view s) {
    // A broken UTF-8 sequence from an edited save shows as U+FFFD instead of stopping the output.
    return nlohmann::json(std::string(s))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_float(float v) {
    if (std::isnan(v)) return "null";
    if (std::isinf(v))
        return v > 0 ? "1e999" : "-1e999"; // JSON has no infinity; this reads back as one
    char buf[32];
    auto res = compat::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, res.ptr);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string json_value(const PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return json_float(*f);
    return json_string(std::get<std::string>(v));
}

} // namespace klipso
