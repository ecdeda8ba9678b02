// Scene layouts as data: fields an object's JSON gives reach the object.

#include "platform/content/layout.hpp"
#include "platform/scene/runtime.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

TEST(Layout, ActiveFalseBuildsAHiddenObjectAndChildrenKeepTheirOwnSetting) {
    const Json node = Json::parse(R"({"name": "Panel", "active": false,
        "children": [{"name": "Shown"}, {"name": "Hidden", "active": false}]})");
    Runtime runtime;
    Scene scene(runtime, -1, "test");
    SceneObject& panel = scene.root().add_child("");
    build_object(panel, JsonField(node, "test.json", ""));
    EXPECT_FALSE(panel.active_self());
    EXPECT_TRUE(panel.find("Shown")->active_self());
    EXPECT_FALSE(panel.find("Shown")->active_in_hierarchy());
    EXPECT_FALSE(panel.find("Hidden")->active_self());
}

} // namespace
} // namespace klipso
