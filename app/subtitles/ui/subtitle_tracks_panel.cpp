/*
 * Lists the audio and subtitle tracks of one file under a status line. The constructor and setPath
 * both go through load(), which clears the old rows and asks the loader for a future; show() fills
 * in the rows once that future has a result. Each load takes a new generation number, which
 * decides whether its result is still wanted.
 */
#include "app/subtitles/ui/subtitle_tracks_panel.h"

#include "app/browse/media/media_details_model.h"
#include "app/core/guarded_continuation.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

SubtitleTracksPanel::SubtitleTracksPanel(TrackInventoryLoader loader, const QString& path, QWidget* parent)
    : QWidget(parent), loader_(std::move(loader)), path_(path) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("tracks-status"));
    column->addWidget(status_);
    rows_ = new QVBoxLayout;
    column->addLayout(rows_);
    load();
}

void SubtitleTracksPanel::setPath(const QString& path) {
    // The same path is not read again, even if the file has changed since.
    if (path == path_) return;
    path_ = path;
    load();
}

void SubtitleTracksPanel::load() {
    // If path A starts as 1 and path B then as 2, a late result for A still carries 1 and is
    // ignored.
    const int generation = ++generation_;
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // takeAt() only takes the item out of the layout; the label is still a child of the panel
        // and has to be deleted separately.
        delete item->widget();
        delete item;
    }
    status_->setText(QStringLiteral("Reading tracks…"));
    status_->setVisible(true);
    continueOnThreadOf(this, loader_(path_), [this, generation](const std::optional<TrackInventory>& inventory) {
        if (generation == generation_) show(inventory);
    });
}

void SubtitleTracksPanel::show(const std::optional<TrackInventory>& inventory) {
    if (!inventory || inventory->empty()) {
        status_->setText(QStringLiteral("No audio or subtitle tracks found."));
        return;
    }
    status_->setVisible(false);
    // Audio and subtitle tracks are numbered each on their own (A1, S1).
    int audio = 0;
    int subtitle = 0;
    for (const MediaTrack& track : *inventory) {
        // Every kind other than "audio" counts as a subtitle: audio, subtitle, audio are numbered
        // 1, 1, 2.
        const int number = track.kind == u"audio" ? ++audio : ++subtitle;
        auto* line = new QLabel(trackLine(track, number), this);
        line->setObjectName(QStringLiteral("track-%1").arg(track.index));
        rows_->addWidget(line);
    }
}

}  // namespace vlx
