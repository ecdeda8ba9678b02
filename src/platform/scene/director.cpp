#include "platform/scene/director.hpp"

#include "platform/services/ads.hpp"
#include "platform/services/main_queue.hpp"

#include <stdexcept>

namespace klipso {

Director::Director(Runtime& runtime) : runtime_(runtime) {
    runtime_.director = this;
}

Director::~Director() {
    current_.reset();
    if (runtime_.director == this) runtime_.director = nullptr;
}

void Director::add_scene(int number, std::string name, Builder build) {
    builders_[number] = {std::move(name), std::move(build)};
}

void Director::start(int number) {
    pending_ = number;
    apply_pending();
}

void Director::load(int number) {
    if (!builders_.contains(number))
        throw std::out_of_range("no scene number " + std::to_string(number));
    pending_ = number;
    if (current_) current_->end();
}

void Director::reload() {
    if (current_) load(current_->number());
}

void Director::unload() {
    pending_.reset();
    if (current_) current_->end();
    current_.reset();
}

void Director::begin_frame(float dt) {
    // A scene change asked for between frames comes first: no answer queued for the old scene
    // runs while it waits to go.
    apply_pending();
    runtime_.clock.delta = dt;
    runtime_.clock.time += static_cast<double>(dt);
    ++runtime_.clock.frame;
    // An ad network that keeps game time answers now, so its answers go out with the others.
    if (runtime_.ads) runtime_.ads->advance(runtime_.clock.time);
    if (runtime_.main_queue) runtime_.main_queue->drain();
}

void Director::end_frame() {
    if (current_) current_->step();
    apply_pending();
}

void Director::apply_pending() {
    if (!pending_) return;
    const int number = *pending_;
    pending_.reset();
    current_.reset();
    const auto& [name, build] = builders_.at(number);
    current_ = std::make_unique<Scene>(runtime_, number, name);
    build(*current_);
    current_->start();
    if (on_loaded) on_loaded(*current_);
    // A creation step may already have asked for another scene.
    if (pending_) apply_pending();
}

void Director::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (current_) current_->application_paused();
}

} // namespace klipso
