/*
 * Holds the choices with everything derived from them, and brings each change through apply. A
 * setter writes its key to the store, then hands apply a copy of the settings with one field
 * altered; load hands it a full set read from the store. apply recomputes in order of dependency
 * and emits last, so listeners find the derived values already up to date.
 */
#include "app/ui_kit/theme_state.h"

#include "app/core/settings_store.h"
#include "app/ui_kit/seed_palette.h"

namespace vlx {

// Members are built in the order the class declares them, and these initialisers read earlier
// members: the settings with their defaults, then the accent, then the generated palette. Changing
// the order of the declarations can make one read a member not yet built. The store is not read
// here, so the defaults hold until load.
ThemeState::ThemeState(SettingsStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      userAccent_(resolveUserAccent(settings_)),
      seedPalette_(buildSeedPalette(userAccent_.color(), settings_.complementaryAccents)),
      seedColour_(userAccent_.color()),
      seedComplementary_(settings_.complementaryAccents),
      themeAccent_(resolveThemeAccent(settings_, userAccent_, seedPalette_)),
      light_(buildAppPalette(settings_, Brightness::Light, userAccent_, seedPalette_)),
      dark_(buildAppPalette(settings_, Brightness::Dark, userAccent_, seedPalette_)) {}

const AppPalette& ThemeState::currentPalette() const {
    return settings_.themeMode == ThemeMode::Dark ? dark_ : light_;
}

void ThemeState::load() {
    apply(readThemeSettings(store_));
}

void ThemeState::apply(const ThemeSettings& settings) {
    // Choosing the value already held emits nothing, though the setter has written the store by
    // then.
    if (settings == settings_) return;
    settings_ = settings;
    userAccent_ = resolveUserAccent(settings_);
    // The generated palette costs a few dozen colour solves; rebuild it only
    // when its two inputs change.
    if (userAccent_.color() != seedColour_ || settings_.complementaryAccents != seedComplementary_) {
        // Remembers what the palette is built from for the next comparison. A switch from dark to
        // light changes neither input and keeps the palette.
        seedColour_ = userAccent_.color();
        seedComplementary_ = settings_.complementaryAccents;
        seedPalette_ = buildSeedPalette(seedColour_, seedComplementary_);
    }
    themeAccent_ = resolveThemeAccent(settings_, userAccent_, seedPalette_);
    light_ = buildAppPalette(settings_, Brightness::Light, userAccent_, seedPalette_);
    dark_ = buildAppPalette(settings_, Brightness::Dark, userAccent_, seedPalette_);
    Q_EMIT changed();
}

bool ThemeState::setThemeMode(ThemeMode mode) {
    const bool stored = store_.setString(theme_keys::kThemeMode,
                                         mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
    // Works on a copy because apply compares its argument with settings_; a field changed in place
    // would look like no change.
    ThemeSettings next = settings_;
    next.themeMode = mode;
    apply(next);
    return stored;
}

bool ThemeState::setAccentScheme(const QString& id) {
    const bool stored = store_.setString(theme_keys::kAccentScheme, id);
    ThemeSettings next = settings_;
    next.accentScheme = id;
    apply(next);
    return stored;
}

bool ThemeState::setCustomAccent(quint32 argb) {
    // Stored as a positive 64-bit number: 0xFF000000 is written as 4278190080, and
    // readThemeSettings narrows it back to 32 bits.
    const bool stored = store_.setInt(theme_keys::kCustomAccent, static_cast<qint64>(argb));
    ThemeSettings next = settings_;
    next.customAccent = argb;
    apply(next);
    return stored;
}

bool ThemeState::setAccessibilityPalette(const QString& id) {
    const bool stored = store_.setString(theme_keys::kAccessibilityPalette, id);
    ThemeSettings next = settings_;
    next.accessibilityPalette = id;
    apply(next);
    return stored;
}

bool ThemeState::setColorPalette(const QString& id) {
    const bool stored = store_.setString(theme_keys::kColorPalette, id);
    ThemeSettings next = settings_;
    next.colorPalette = id;
    apply(next);
    return stored;
}

bool ThemeState::setComplementaryAccents(bool on) {
    const bool stored = store_.setBool(theme_keys::kComplementaryAccents, on);
    ThemeSettings next = settings_;
    next.complementaryAccents = on;
    apply(next);
    return stored;
}

}  // namespace vlx
