#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vlx {

// Accent and status colours tuned for a kind of colour vision; the user picks
// one by id (the setting "accessibility_palette"). Status colours follow the
// status roles of a palette, Success to ErrorText.
struct AccessibilityPalette {
    QString id;
    QString label;
    QString description;
    QColor accentLight;
    std::optional<QColor> accentDark;
    std::array<QColor, 14> statusLight{};
    std::optional<std::array<QColor, 14>> statusDark;
};

// The accessibility palettes in picker order, "default" first.
const std::vector<AccessibilityPalette>& accessibilityPalettes();
const AccessibilityPalette* findAccessibilityPalette(const QString& id);

}  // namespace vlx
