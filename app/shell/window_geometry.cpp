#include "app/shell/window_geometry.h"

#include "app/core/settings_store.h"

#include <algorithm>

namespace vlx {
namespace {

const QString kTitle = QStringLiteral("Velmora");
constexpr QSizeF kMinimumSize(800, 500);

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

WindowStartOptions mainWindowStartOptions(const SavedWindowGeometry& saved) {
    WindowStartOptions options;
    options.title = kTitle;
    options.minimumSize = kMinimumSize;
    if (saved.width && saved.height) {
        options.size = QSizeF(std::clamp(*saved.width, 800.0, 4096.0), std::clamp(*saved.height, 500.0, 4096.0));
    } else {
        options.size = QSizeF(1280, 720);
    }
    const double w = options.size.width();
    if (saved.x && saved.y && *saved.x > 100 - w && *saved.y > -50 && *saved.x < 8000 && *saved.y < 4000) {
        options.centred = false;
        options.position = QPointF(*saved.x, *saved.y);
    }
    return options;
}

WindowStartOptions recoveryWindowStartOptions() {
    return WindowStartOptions{QSizeF(1000, 700), true, kMinimumSize, kTitle, std::nullopt};
}

}  // namespace vlx
