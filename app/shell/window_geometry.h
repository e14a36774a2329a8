#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

// What the window is given before it is first shown.
struct WindowStartOptions {
    QSizeF size;
    // True when no saved corner was used: the window sits in the middle of
    // the screen's area.
    bool centred = true;
    QSizeF minimumSize;
    QString title;
    // The top-left corner to move to once the window is ready; absent only
    // when the screen's area is not known.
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

// The main window on the screen whose available area (without panels and
// docks) is `available`: the saved size clamped to 800..4096 x 500..4096
// (else 1280 x 720), then shrunk to fit the area, the minimum size too. A
// saved window that still overlaps the area keeps its corner, moved just far
// enough to lie wholly inside; any other is centred in the area. With an
// empty `available` (no screen known) the size is not shrunk and the
// position is left to the window system.
WindowStartOptions mainWindowStartOptions(const SavedWindowGeometry& saved, const QRectF& available);

// The database recovery window: 1000 x 700 shrunk to fit `available`,
// centred in it.
WindowStartOptions recoveryWindowStartOptions(const QRectF& available);

}  // namespace vlx
