#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

// What the window is given before it is first shown.
struct WindowStartOptions {
    QSizeF size;
    bool centred = true;
    QSizeF minimumSize;
    QString title;
    // The saved top-left corner to move to once the window is ready; absent
    // when the window is centred.
    std::optional<QPointF> position;
};

// The geometry the close sequence saved, as stored ("window_x", "window_y",
// "window_w", "window_h"); a missing or non-numeric value is absent.
struct SavedWindowGeometry {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
};

SavedWindowGeometry readSavedWindowGeometry(const SettingsStore& settings);
bool saveWindowGeometry(SettingsStore& settings, double x, double y, double width, double height);

// The main window: the saved size clamped to 800..4096 x 500..4096 (else
// 1280 x 720), and the saved corner only when it is plausibly on a screen.
WindowStartOptions mainWindowStartOptions(const SavedWindowGeometry& saved);

// The database recovery window: 1000 x 700, centred.
WindowStartOptions recoveryWindowStartOptions();

}  // namespace vlx
