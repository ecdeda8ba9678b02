#pragma once
// Calls into a library the game loads itself, found once on the first use from any thread and
// kept until the game ends, with why they cannot be used when they cannot.

#include <string>

namespace klipso {

template <class Calls>
struct Loaded {
    Calls calls;
    std::string why; // empty: every call was found and the library started

    const Calls* usable() const { return why.empty() ? &calls : nullptr; }
};

// What `load` made of the library, on the first call (a static's first use is thread-safe).
template <class Calls, Loaded<Calls> (*load)()>
const Loaded<Calls>& loaded_once() {
    static const Loaded<Calls> once = load();
    return once;
}

} // namespace klipso
