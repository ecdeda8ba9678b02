/*
 * Compares each banner's animation with the previous frame's to find the one that started last,
 * and sends the others to the hidden state when several show at once.
 */
#include "comfort/banners.hpp"

namespace klipso {

bool BannerKeeper::showing(const SceneObject& banner) {
    const Animator* a = banner.animator.get();
    return banner.active_self() && a && !a->state().empty() && !a->is_in(kHiddenState) &&
           a->normalized_time() < 1.0f;
}

void BannerKeeper::frame() {
    seen_.resize(banners.size());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < banners.size(); ++i) {
        const bool now = showing(*banners[i]);
        // A banner at 0.4 last frame and 0.1 now has begun again, so it counts as newest. When two
        // start in one frame, the later in the list wins.
        const float time = now ? banners[i]->animator->normalized_time() : 0.0f;
        // Started since the last frame: it was not showing, or it began again from the start.
        if (now && (!seen_[i].showing || time < seen_[i].time)) newest_ = i;
        seen_[i] = {now, time};
        shown += now ? 1 : 0;
    }
    if (shown < 2) return;
    for (std::size_t i = 0; i < banners.size(); ++i)
        if (i != newest_ && seen_[i].showing) {
            banners[i]->animator->play(kHiddenState);
            seen_[i] = {};
        }
}

void BannerKeeper::hide_banners() {
    for (SceneObject* b : banners)
        if (showing(*b)) b->animator->play(kHiddenState);
    // Forgotten, so a banner shown again counts as newly started.
    seen_.assign(banners.size(), {});
}

} // namespace klipso
