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

TextElement* Wiring::text(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.text) missing(path, "a text");
    return o.text.get();
}
Image* Wiring::image(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.image) missing(path, "an image");
    return o.image.get();
}
Button* Wiring::button(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.button) missing(path, "a button");
    return o.button.get();
}
Slider* Wiring::slider(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.slider) missing(path, "a slider");
    return o.slider.get();
}
ParticleEffect* Wiring::particles(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.particles) missing(path, "a particle effect");
    return o.particles.get();
}
AudioSource* Wiring::audio(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.audio) missing(path, "an audio source");
    return o.audio.get();
}
InputField* Wiring::input(std::string_view path) const {
    SceneObject& o = object(path);
    if (!o.input) missing(path, "an input field");
    return o.input.get();
}

} // namespace klipso
