#pragma once
// A text a component shows from a few values and sets on every frame: made again only when one
// of the values changes (floats by their bits, so -0 and NaN count as they are written), and put
// on its element only when the element does not hold it already. An unchanged text then costs a
// compare, not a formatting and a copy; while no element's text changed since, not even that.

#include "platform/ui/ui.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace klipso {

template <class... Values>
class ShownText {
public:
    // Sets `element` to `make()`, made again only when `values` differ from the last ones.
    template <class Make>
    void show(TextElement* element, const Values&... values, Make&& make) {
        if (!element) return;
        const std::tuple<Key<Values>...> now{key(values)...};
        if (!made_ || now != made_from_) {
            text_ = std::forward<Make>(make)();
            made_from_ = now;
            made_ = true;
        } else if (element == shown_on_ && seen_.still()) {
            return;
        }
        if (element->text != text_) element->text = text_;
        shown_on_ = element;
        seen_.now();
    }

private:
    template <class V>
    using Key = std::conditional_t<std::is_same_v<V, float>, std::uint32_t,
                                   std::conditional_t<std::is_same_v<V, double>, std::uint64_t, V>>;
    template <class V>
    static Key<V> key(const V& v) {
        if constexpr (std::is_floating_point_v<V>) {
            // Bits, not std::bit_cast: the browser build's library has none.
            Key<V> bits;
            std::memcpy(&bits, &v, sizeof bits);
            return bits;
        } else {
            return v;
        }
    }

    std::tuple<Key<Values>...> made_from_{};
    std::string text_;
    bool made_ = false;
    const TextElement* shown_on_ = nullptr;
    TextsSeen seen_;
};

} // namespace klipso
