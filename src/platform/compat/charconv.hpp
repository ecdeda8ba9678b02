#pragma once
// Floating-point <charconv> under one name. libc++ gained the float forms late (to_chars in 14,
// from_chars later still), so with libc++ they are made with fmt (correctly rounded too) and
// strtof; libstdc++ has them all.

#include <charconv>
#include <system_error>

#ifdef _LIBCPP_VERSION
#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <string>
#endif

namespace klipso::compat {

#ifdef _LIBCPP_VERSION

// The shortest text that reads back as `v` (the choice between fixed and exponent notation may
// differ from std::to_chars; both read back the same).
inline std::to_chars_result to_chars(char* first, char* last, float v) {
    const auto r = fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{}", v);
    if (r.size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    return {r.out, std::errc()};
}

inline std::to_chars_result to_chars(char* first, char* last, double v, std::chars_format format,
                                     int precision) {
    const auto size = static_cast<std::size_t>(last - first);
    const auto r = format == std::chars_format::scientific
                       ? fmt::format_to_n(first, size, "{:.{}e}", v, precision)
                       : fmt::format_to_n(first, size, "{:.{}f}", v, precision);
    if (r.size > size) return {last, std::errc::value_too_large};
    return {r.out, std::errc()};
}

namespace detail {
// As std::from_chars for a float or double: no leading space or plus sign, no hexadecimal.
template <class Float, class Parse>
std::from_chars_result parse_float(const char* first, const char* last, Float& out, Parse parse) {
    const std::string text(first, last);
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '+' ||
        text.find_first_of("xX") != std::string::npos)
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const Float v = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}
} // namespace detail

inline std::from_chars_result from_chars(const char* first, const char* last, float& out) {
    return detail::parse_float(first, last, out,
                               [](const char* s, char** e) { return std::strtof(s, e); });
}

inline std::from_chars_result from_chars(const char* first, const char* last, double& out) {
    return detail::parse_float(first, last, out,
                               [](const char* s, char** e) { return std::strtod(s, e); });
}

template <class Int>
std::from_chars_result from_chars(const char* first, const char* last, Int& out, int base = 10) {
    return std::from_chars(first, last, out, base);
}

template <class Int>
std::to_chars_result to_chars(char* first, char* last, Int v) {
    return std::to_chars(first, last, v);
}

#else

using std::from_chars;
using std::to_chars;

#endif

} // namespace klipso::compat
