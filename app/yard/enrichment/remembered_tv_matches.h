#pragma once

#include "app/db/tables/media_items.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace vlx {

// The name each Switching Yard item last got from a TV look-up, kept in
// memory for this run of the program, so that choosing the same show again by
// hand puts that name back instead of looking the item up once more.
// Thread-safe: the look-ups and the manual match run on workers.
class RememberedTvMatches {
public:
    // After a TV look-up saved the item: keeps its proposed name, destination
    // and candidates under the first candidate's show id (a number, or text
    // holding one) and TheTVDB-only flag, replacing an older entry of the
    // item. An item that is not TV, has no proposed name or no candidate, or
    // whose first candidate has no usable id is not remembered.
    void rememberTvMatch(const MediaItem& item);

    // When the item's remembered match is for this show id and flag, and for
    // the season and episode the item carries now, puts it back on the item
    // in memory: the remembered name, destination and candidates, the id in
    // `tvdb_id` (TheTVDB-only) or `tmdb_id`, the last episode and part from the
    // file name, manual override and "Ready". False, with the item unchanged,
    // otherwise. The caller saves the item.
    bool reapplyRememberedTvMatch(MediaItem& item, qint64 showId, bool tvdbOnly) const;

private:
    struct Remembered {
        QString newName;
        std::optional<QString> destinationPath;
        std::optional<QString> candidatesJson;
        qint64 showId = 0;
        bool tvdbOnly = false;
        // What the name was made for: a name typed for other numbers is not
        // the remembered one.
        std::optional<int> season;
        std::optional<int> episode;
    };

    mutable std::mutex mutex_;
    QHash<qint64, Remembered> byItem_;
};

}  // namespace vlx
