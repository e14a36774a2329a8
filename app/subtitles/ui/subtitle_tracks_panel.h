#pragma once

#include "app/catalog/scan/track_inventory.h"

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vlx {

// Reads a file's track inventory somewhere else (loadFileTrackInventory on a
// worker); nothing when there is none.
using TrackInventoryLoader = std::function<QFuture<std::optional<TrackInventory>>(const QString& path)>;

// "Audio & subtitle tracks": what a file carries, one line per track. Loads
// once when made and again for each other path; shows "Reading tracks…"
// meanwhile. A load that finishes after a newer one started is dropped.
class SubtitleTracksPanel : public QWidget {
    Q_OBJECT
public:
    SubtitleTracksPanel(TrackInventoryLoader loader, const QString& path, QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const { return path_; }

private:
    void load();
    void show(const std::optional<TrackInventory>& inventory);

    TrackInventoryLoader loader_;
    QString path_;
    int generation_ = 0;
    QLabel* status_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace vlx
