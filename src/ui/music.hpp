#pragma once
// Background music and its settings: `musicchanger` plays clips picked at random, one after
// another; `muzyczkens` is the music switch; `glosnosc` applies a volume in decibels to the
// mixer and remembers it; `slidervolume` puts the remembered volume back on the slider.

#include "platform/audio/audio.hpp"
#include "platform/scene/scene.hpp"

#include <vector>

namespace klipso {

class musicchanger final : public Component {
public:
    std::vector<AudioClip> clips;
    AudioSource* audioSource = nullptr;

    void create() override;
    void frame() override;
    AudioClip GetRandomClip();
};

class muzyczkens final : public Component {
public:
    SceneObject* muzyka = nullptr;
    SceneObject* btn = nullptr;
    TextElement* btn_napis = nullptr;
    Colour zielony, czerwony;

    void create() override;
    void muzykaatyka();

private:
    void show(bool on);
};

class glosnosc final : public Component {
public:
    Mixer* audioMixer = nullptr;
    void SetVolume(float volume);
};

class slidervolume final : public Component {
public:
    Slider* suwak = nullptr;
    void create() override;
};

} // namespace klipso
