#pragma once

#include "app/views/dashboard/home_cards/home_card_layout.h"

#include <QObject>

namespace vlx {

class SettingsStore;

// The one home card layout of the running app. It starts with the defaults,
// takes the stored layout on the first `load`, and after each `saveHomeCardLayout` holds
// the saved layout at once, so every screen that shows it redraws on
// `changed` without waiting for the write.
class HomeCardLayoutState : public QObject {
    Q_OBJECT
public:
    explicit HomeCardLayoutState(SettingsStore& settings, QObject* parent = nullptr);

    const HomeCardLayout& layout() const { return layout_; }

    // Reads the stored layout the first time it is called; later calls keep
    // what the state holds.
    void load();

    // Holds `layout` and writes it. False when the settings cannot be written
    // now; the state keeps the layout all the same.
    bool saveHomeCardLayout(const HomeCardLayout& layout);

Q_SIGNALS:
    void changed();

private:
    void replace(const HomeCardLayout& layout);

    SettingsStore& settings_;
    HomeCardLayout layout_;
    bool loaded_ = false;
};

}  // namespace vlx
