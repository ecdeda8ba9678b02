#pragma once

#include "platform/scene/module.hpp"
#include "tubers/tuber_table.hpp"

namespace klipso {

class ContentDir;
class Log;
class SceneLayout;

// The Tuber shop (an entry per shop Tuber, built from the layout's TuberEntry template, and the
// starting slot), the first-run screens, the channel screen and the title and avatar display.
class TubersModule final : public GameModule {
public:
    // Reads content/tubers.json; a picture whose file is missing is replaced, and said in `log`.
    TubersModule(const ContentDir& content, const SceneLayout& layout, Log& log);
    void install_main(Scene& scene) override;

private:
    TuberTable table_;
    const SceneLayout& layout_;
};

} // namespace klipso
