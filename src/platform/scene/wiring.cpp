#include "platform/scene/wiring.hpp"

namespace klipso {

void Wiring::missing(std::string_view path, std::string_view what) const {
    throw ContentError("layout of scene \"" + scene_.name() + "\"", std::string(path),
                       std::string(what) + " needed by " + who_);
}

SceneObject& Wiring::object(std::string_view path) const {
    SceneObject* o = scene_.find(path);
    if (!o) missing(path, "no such object,");
    return *o;
}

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

TextElement* Wiring::text(std::string_view path) const { return part(path, &SceneObject::text, "a text"); }
Image* Wiring::image(std::string_view path) const { return part(path, &SceneObject::image, "an image"); }
Button* Wiring::button(std::string_view path) const { return part(path, &SceneObject::button, "a button"); }
Slider* Wiring::slider(std::string_view path) const { return part(path, &SceneObject::slider, "a slider"); }
ParticleEffect* Wiring::particles(std::string_view path) const {
    return part(path, &SceneObject::particles, "a particle effect");
}
AudioSource* Wiring::audio(std::string_view path) const {
    return part(path, &SceneObject::audio, "an audio source");
}
InputField* Wiring::input(std::string_view path) const {
    return part(path, &SceneObject::input, "an input field");
}

} // namespace klipso
