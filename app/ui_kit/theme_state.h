#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/theme_settings.h"

#include <QObject>

namespace vlx {

class SettingsStore;

// The observable look of the application: the six theme choices and what is
// computed from them (user accent, generated palette, theme accent and the
// light, dark and current palettes). Every change recomputes all of it and
// emits `changed` once. The setters write the settings store first and change
// the state after the write; a failed write is logged by the store, the new
// choice still applies until the application ends, and the setter yields false.
class ThemeState : public QObject {
    Q_OBJECT
public:
    explicit ThemeState(SettingsStore& store, QObject* parent = nullptr);

    // Reads the six settings and applies them.
    void load();

    const ThemeSettings& settings() const { return settings_; }
    const AccentSwatch& userAccent() const { return userAccent_; }
    const ColorPalette& seedPalette() const { return seedPalette_; }
    const AccentSwatch& themeAccent() const { return themeAccent_; }
    const AppPalette& lightPalette() const { return light_; }
    const AppPalette& darkPalette() const { return dark_; }
    const AppPalette& currentPalette() const;

    bool setThemeMode(ThemeMode mode);
    bool setAccentScheme(const QString& id);
    bool setCustomAccent(quint32 argb);
    bool setAccessibilityPalette(const QString& id);
    bool setColorPalette(const QString& id);
    bool setComplementaryAccents(bool on);

Q_SIGNALS:
    void changed();

private:
    void apply(const ThemeSettings& settings);

    SettingsStore& store_;
    ThemeSettings settings_;
    AccentSwatch userAccent_;
    ColorPalette seedPalette_;
    QColor seedColour_;
    bool seedComplementary_ = false;
    AccentSwatch themeAccent_;
    AppPalette light_;
    AppPalette dark_;
};

}  // namespace vlx
