#include "app/views/dashboard/home_cards/home_card_layout_state.h"

namespace vlx {

HomeCardLayoutState::HomeCardLayoutState(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), layout_(defaultHomeCardLayout()) {}

void HomeCardLayoutState::load() {
    if (loaded_) return;
    loaded_ = true;
    replace(loadHomeCardLayout(settings_));
}

bool HomeCardLayoutState::saveHomeCardLayout(const HomeCardLayout& layout) {
    // A save settles the layout; a load that comes later must not bring back
    // what was stored before it.
    loaded_ = true;
    replace(layout);
    return persistHomeCardLayout(settings_, layout);
}

void HomeCardLayoutState::replace(const HomeCardLayout& layout) {
    if (layout == layout_) return;
    layout_ = layout;
    Q_EMIT changed();
}

}  // namespace vlx
