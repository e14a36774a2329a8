#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

enum class SyncItemKind { episode, movie };

// One library episode or film with a subtitle, as the "Audio sync" list
// shows it; made afresh from the library rows on every rebuild.
struct SubtitleSyncItem {
    qint64 id = 0;
    SyncItemKind kind = SyncItemKind::episode;
    // "<show> S01E02", "<show> S01E01-E02" for a multi-episode file; the film's
    // title or file name
    QString title;
    QString subtitleFileName;  // the last component of the subtitle path
    std::optional<QString> showName;
    std::optional<int> season;
    QString videoPath;
    QString subtitlePath;

    // "episode:12", "movie:7": what analyses and their results are kept by.
    QString key() const;
};

// The episodes with a subtitle in table order, then the films with one in
// table order. A row counts when has_subtitle is on, it names a path and its
// video is still where the library saw it (a video renamed or moved away
// leaves nothing to check its subtitle against).
std::vector<SubtitleSyncItem> subtitleSyncItems(const std::vector<LibraryEpisode>& episodes,
                                                const std::vector<LibraryMovie>& movies);

// The group a row of the list falls under: one per show and season, and one
// for all films.
struct SyncGroup {
    QString key;    // "movies", or "<show>|<season>" with "-" for no season
    QString label;  // "Movies", "<show> · Season 01" or the show alone
    QString show;   // trimmed, "Unknown show" when empty; empty for films
    std::optional<int> season;
};
SyncGroup syncGroupOf(const SubtitleSyncItem& item);

// The items a filter text lets through: its trimmed text found, without
// regard to case, in the title or the subtitle file name (never the path).
std::vector<SubtitleSyncItem> filteredSyncItems(const std::vector<SubtitleSyncItem>& items, const QString& filter);

// One line of the flattened list: a group's header, or an item under it.
struct SyncListRow {
    SyncGroup group;
    std::optional<SubtitleSyncItem> item;  // none: the group's header
    int itemsInGroup = 0;                  // on a header: the group's visible items
};
// The visible items grouped and flattened: shows in lower-case code-unit
// order, each show's seasons ascending with the one without a season after
// them, the films last; inside a group the items keep their order. A folded
// group shows its header alone.
std::vector<SyncListRow> flattenedSyncList(const std::vector<SubtitleSyncItem>& visible, const QSet<QString>& folded);

}  // namespace vlx
