#pragma once
// Finding the objects and parts a component needs when a scene is built from its layout. A
// missing one is a content fault: the error names the object path and who needed it.

#include "platform/content/content_error.hpp"
#include "platform/scene/scene.hpp"

#include <string>
#include <string_view>
#include <typeinfo>

namespace klipso {

class Wiring {
public:
    Wiring(Scene& scene, std::string who) : scene_(scene), who_(std::move(who)) {}

    SceneObject& object(std::string_view path) const;
    // The one object of the scene with this name, wherever it sits (texts that a table fills by
    // element name); two objects with the name are a content fault.
    SceneObject& named(std::string_view name) const;
    TextElement* text(std::string_view path) const;
    Image* image(std::string_view path) const;
    Button* button(std::string_view path) const;
    Slider* slider(std::string_view path) const;
    ParticleEffect* particles(std::string_view path) const;
    AudioSource* audio(std::string_view path) const;
    InputField* input(std::string_view path) const;
    // The object at `path` that a module stacks copies in (it has a "stack").
    SceneObject& list(std::string_view path) const;
    // The component of kind `C` on the object at `path` (an earlier module put it there).
    template <class C>
    C& component(std::string_view path) const {
        C* found = object(path).get<C>();
        if (!found) missing(path, "a " + kind_name(typeid(C)) + " component,");
        return *found;
    }
    // Binds `handler` to the button at `path`.
    template <class F>
    void bind(std::string_view path, std::string handler, F&& call) const {
        button(path)->bind(std::move(handler), std::forward<F>(call));
    }

private:
    template <class Part>
    Part* part(std::string_view path, std::unique_ptr<Part> SceneObject::*member,
               std::string_view what) const;
    [[noreturn]] void missing(std::string_view path, std::string_view what) const;
    static std::string kind_name(const std::type_info& kind);
    Scene& scene_;
    std::string who_;
};

} // namespace klipso
