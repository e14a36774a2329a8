#include "app/shell/window_geometry.h"

#include "app/core/settings_store.h"

#include <algorithm>

namespace vlx {
namespace {

const QString kTitle = QStringLiteral("Velmora");
constexpr QSizeF kMinimumSize(800, 500);

// Shrinks the window to the area and picks its corner there: `corner` when
// the window at it overlaps the area (pushed inside), else the middle.
WindowStartOptions placedIn(QSizeF size, const std::optional<QPointF>& corner, const QRectF& available) {
    WindowStartOptions options;
    options.title = kTitle;
    options.minimumSize = kMinimumSize;
    options.size = size;
    if (available.isEmpty()) return options;
    options.size = size.boundedTo(available.size());
    options.minimumSize = kMinimumSize.boundedTo(options.size);
    const QSizeF placed = options.size;
    if (corner && QRectF(*corner, size).intersects(available)) {
        options.centred = false;
        options.position = QPointF(std::clamp(corner->x(), available.left(), available.right() - placed.width()),
                                   std::clamp(corner->y(), available.top(), available.bottom() - placed.height()));
    } else {
        options.centred = true;
        options.position = available.center() - QPointF(placed.width() / 2, placed.height() / 2);
    }
    return options;
}

}  // namespace

SavedWindowGeometry readSavedWindowGeometry(const SettingsStore& settings) {
    return SavedWindowGeometry{settings.getDouble(QStringLiteral("window_x")),
                               settings.getDouble(QStringLiteral("window_y")),
                               settings.getDouble(QStringLiteral("window_w")),
                               settings.getDouble(QStringLiteral("window_h"))};
}

bool saveWindowGeometry(SettingsStore& settings, double x, double y, double width, double height) {
    return settings.apply(SettingsChanges()
                              .setDouble(QStringLiteral("window_x"), x)
                              .setDouble(QStringLiteral("window_y"), y)
                              .setDouble(QStringLiteral("window_w"), width)
                              .setDouble(QStringLiteral("window_h"), height));
}

WindowStartOptions mainWindowStartOptions(const SavedWindowGeometry& saved, const QRectF& available) {
    const QSizeF size = saved.width && saved.height ? QSizeF(std::clamp(*saved.width, 800.0, 4096.0),
                                                             std::clamp(*saved.height, 500.0, 4096.0))
                                                    : QSizeF(1280, 720);
    std::optional<QPointF> corner;
    if (saved.x && saved.y) corner = QPointF(*saved.x, *saved.y);
    return placedIn(size, corner, available);
}

WindowStartOptions recoveryWindowStartOptions(const QRectF& available) {
    return placedIn(QSizeF(1000, 700), std::nullopt, available);
}

}  // namespace vlx
