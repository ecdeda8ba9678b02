/*
 * Looks up objects and their parts by path and throws a ContentError when one is absent, so
 * callers get a usable result without checking for null. The typed lookups go through one shared
 * helper, which finds the object first and then tests the wanted part. The returned pointers are
 * borrowed: the scene's objects keep ownership.
 */
#include "platform/scene/wiring.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace klipso {

// Every scene's layout lives under content/scenes/ by the scene's name (main/, start.json).
void Wiring::missing(std::string_view path, std::string_view what) const {
    // The text continues with " needed by", so `what` has to read well before it.
    throw ContentError("content/scenes/" + scene_.name(), std::string(path),
                       std::string(what) + " needed by " + who_);
}

// __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
// the raw type name is used. "klipso::Click" loses its 8-character prefix.
std::string Wiring::kind_name(const std::type_info& kind) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : kind.name();
    if (name.starts_with("klipso::")) name.erase(0, 8); // "Click", as the game calls it
    return name;
}

SceneObject& Wiring::object(std::string_view path) const {
    SceneObject* o = scene_.find(path);
    if (!o) missing(path, "no such object,");
    return *o;
}

// Walks the whole scene even after a match, so the error can give the full count. object() instead
// takes the first match for its path.
SceneObject& Wiring::named(std::string_view name) const {
    SceneObject* found = nullptr;
    int count = 0;
    scene_.visit([&](SceneObject& o) {
        if (o.name == name && ++count == 1) found = &o;
    });
    if (count == 0) missing(name, "no object of this name,");
    if (count > 1) missing(name, std::to_string(count) + " objects share this name, one is");
    return *found;
}

template <class Part>
Part* Wiring::part(std::string_view path, std::unique_ptr<Part> SceneObject::*member,
                   std::string_view what) const {
    SceneObject& o = object(path);
    if (!(o.*member)) missing(path, what);
    return (o.*member).get();
}

TextElement* Wiring::text(std::string_view path) const {
    return part(path, &SceneObject::text, "a text");
}
Image* Wiring::image(std::string_view path) const {
    return part(path, &SceneObject::image, "an image");
}
Button* Wiring::button(std::string_view path) const {
    return part(path, &SceneObject::button, "a button");
}
Slider* Wiring::slider(std::string_view path) const {
    return part(path, &SceneObject::slider, "a slider");
}
ParticleEffect* Wiring::particles(std::string_view path) const {
    return part(path, &SceneObject::particles, "a particle effect");
}
AudioSource* Wiring::audio(std::string_view path) const {
    return part(path, &SceneObject::audio, "an audio source");
}
InputField* Wiring::input(std::string_view path) const {
    return part(path, &SceneObject::input, "an input field");
}
// The part() call is there for its check; its result is dropped.
SceneObject& Wiring::list(std::string_view path) const {
    part(path, &SceneObject::stack, "a stack for its copies");
    return object(path);
}

} // namespace klipso
