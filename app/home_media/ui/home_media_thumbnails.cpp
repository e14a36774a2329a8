#include "app/home_media/ui/home_media_thumbnails.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vlx {
namespace {

// Finished pictures kept for files scrolled past (a few screens of tiles).
constexpr size_t kKeptPictures = 400;

QString keyOf(const QString& path, int side) { return path + u'\n' + QString::number(side); }

}  // namespace

AreaHook<HomeMediaTileMaker>& homeMediaTileHook() {
    static AreaHook<HomeMediaTileMaker> hook;
    return hook;
}

HomeMediaThumbnails::HomeMediaThumbnails(QAbstractItemView* view) : QObject(view), view_(view) {}

HomeMediaThumbnails::~HomeMediaThumbnails() = default;

QPixmap HomeMediaThumbnails::picture(const QString& mediaType, const QString& path, int side) {
    const QString key = keyOf(path, side);
    auto found = tiles_.find(key);
    if (found == tiles_.end()) {
        if (!homeMediaTileHook().filled()) return {};
        QPointer<HomeMediaThumbnails> self(this);
        QWidget* widget = homeMediaTileHook()(mediaType, path, side, [self, key, path] {
            if (self) self->take(key, path, true);
        });
        if (widget == nullptr) return {};
        found = tiles_.emplace(key, Tile{std::unique_ptr<QWidget>(widget), {}, false, 0}).first;
        // What the tile shows at once (the kind's icon) is drawn until its picture comes.
        take(key, path, false);
    }
    found->second.used = ++uses_;
    return found->second.shown;
}

void HomeMediaThumbnails::take(const QString& key, const QString& path, bool arrived) {
    const auto found = tiles_.find(key);
    if (found == tiles_.end() || !found->second.widget) return;
    Tile& tile = found->second;
    QWidget* widget = tile.widget.get();
    widget->ensurePolished();
    if (widget->layout() != nullptr) widget->layout()->activate();
    const qreal ratio = view_ ? view_->devicePixelRatioF() : 1.0;
    QPixmap shown(widget->size() * ratio);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::transparent);
    widget->render(&shown, {}, {}, QWidget::DrawChildren);
    tile.shown = shown;
    tile.settled = tile.settled || arrived;
    if (view_) view_->viewport()->update();
    if (arrived) Q_EMIT pictureArrived(path);
}

void HomeMediaThumbnails::dropUnseen(const std::function<bool(const QString& path)>& onScreen) {
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (onScreen(it->first.section(u'\n', 0, 0))) {
            ++it;
        } else if (!it->second.settled) {
            it = tiles_.erase(it);  // made again, and asked again, when it comes back
        } else {
            it->second.widget.reset();  // the picture it brought stays
            ++it;
        }
    }
    trimSettled();
}

void HomeMediaThumbnails::trimSettled() {
    // A tile still waiting is on screen (dropUnseen let the others go): it stays.
    std::vector<std::pair<quint64, QString>> byUse;
    for (const auto& [key, tile] : tiles_)
        if (tile.settled) byUse.emplace_back(tile.used, key);
    if (byUse.size() <= kKeptPictures) return;
    std::sort(byUse.begin(), byUse.end());
    const size_t excess = byUse.size() - kKeptPictures;
    for (size_t i = 0; i < excess; ++i) tiles_.erase(byUse[i].second);
}

}  // namespace vlx
