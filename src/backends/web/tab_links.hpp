#pragma once
// Opening links from a browser page: a web address opens in a new tab (with no way back to the
// game's page); a document the game ships (the privacy policy in the packed data) opens in a new
// tab from its bytes. A browser that blocks the tab (a pop-up blocker) says so itself.
//
// Implements: Links::launch.

#include "platform/services/links.hpp"

#include <string>

namespace klipso::web {

class TabLinks final : public Links {
public:
    using Links::Links;

protected:
    void launch(const std::string& address) override;
};

} // namespace klipso::web
