#pragma once

#include "app/core/area_hook.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

class QAbstractItemView;
class QWidget;

namespace vlx {

// Makes the picture of a Home media file at a side: a video's poster, a
// picture's thumbnail, else the kind's icon (the photos area's tiles). The
// tile calls `changed` whenever it has something new to show. Filled by
// start-up once the photos area is up, cleared before it goes.
using HomeMediaTileMaker = QWidget*(const QString& mediaType, const QString& path, double side,
                                    std::function<void()> changed);
AreaHook<HomeMediaTileMaker>& homeMediaTileHook();

// The thumbnails the Home media content paints: one tile per file and side,
// made when the file is first painted and kept off screen; its picture is
// taken each time the tile says it changed, and the view is redrawn. Tiles
// whose files left the screen before their picture came are dropped (their
// requests with them); of the finished pictures the most recent few hundred
// are kept.
class HomeMediaThumbnails : public QObject {
    Q_OBJECT
public:
    explicit HomeMediaThumbnails(QAbstractItemView* view);
    ~HomeMediaThumbnails() override;

    // The picture to paint now; null while there is none yet (or nobody makes tiles).
    QPixmap picture(const QString& mediaType, const QString& path, int side);
    // Drops the tiles of files that are no longer on screen and still wait.
    void dropUnseen(const std::function<bool(const QString& path)>& onScreen);

Q_SIGNALS:
    // A tile brought its picture, or its failure (for the page's tests).
    void pictureArrived(const QString& path);

private:
    struct Tile {
        std::unique_ptr<QWidget> widget;
        QPixmap shown;
        bool settled = false;  // the tile brought its picture (or its failure)
        quint64 used = 0;
    };
    void take(const QString& key, const QString& path, bool arrived);
    void trimSettled();

    QPointer<QAbstractItemView> view_;
    std::unordered_map<QString, Tile> tiles_;
    quint64 uses_ = 0;
};

}  // namespace vlx
