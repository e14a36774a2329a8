#pragma once

#include "app/ui_kit/tap_panel.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace vlx::dashboard {

// In a namespace of its own: the library screens have a `StatTile` too.

// What one stat tile shows. A tile with a tap action opens what it counts;
// a trend text ("+3", "-1.0 GB") is green when it starts with "+", amber
// otherwise, and takes the place of the tap chevron.
struct StatTileContent {
    QString label;
    QString value;
    QString caption;
    std::function<void()> onTap = {};
    std::optional<QIcon> icon = std::nullopt;
    std::optional<QColor> accent = std::nullopt;
    std::optional<QString> trend = std::nullopt;
};

// One figure of a section: label, large value and caption on a framed panel.
// Tiles of one row share its width equally (see `statTileRow`).
class StatTile : public TapPanel {
    Q_OBJECT
public:
    explicit StatTile(StatTileContent content, QWidget* parent = nullptr);

    const StatTileContent& content() const { return content_; }
    QLabel* valueLabel() const { return value_; }
    QLabel* captionLabel() const { return caption_; }
    // Null when the tile has no trend text, or no chevron.
    QLabel* trendLabel() const { return trend_; }
    QLabel* chevronLabel() const { return chevron_; }

private:
    void restyle();

    StatTileContent content_;
    QLabel* value_;
    QLabel* caption_;
    QLabel* trend_ = nullptr;
    QLabel* chevron_ = nullptr;
};

// Whether a trend text reads as growth (green) rather than as a fall or no
// direction (amber).
bool isRisingTrend(const QString& trend);

// A row in which the tiles take equal shares of the width.
QWidget* statTileRow(const std::vector<StatTile*>& tiles);

}  // namespace vlx::dashboard
