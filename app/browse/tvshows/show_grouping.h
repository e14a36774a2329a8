#pragma once

#include "app/db/tables/library_episodes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

struct MissingEpisodeReport;

// The library keeps no table of shows: a show is the set of episode rows that
// share a show key, worked out here from each file's show name, show folder
// and series TheTVDB id every time the episode list changes.

// One episode file as the show resolver sees it.
struct ShowGroupInput {
    QString filePath;
    QString rawShowName;
    std::optional<qint64> seriesTvdbId;
};

// What the resolver makes of a list of files.
struct ShowGroups {
    QHash<QString, QString> keyOfPath;  // file path -> group key ("tvdb:<id>", "name:<key>", "name:#<name>")
    QHash<QString, QString> nameOfKey;  // group key -> the name shown for the group
    QSet<QString> folderNamedKeys;      // keys whose name came only from folder names
};

// Groups files by show folder, splits folders that hold several named shows,
// and joins groups that share a TheTVDB id or a comparable title. Within a
// folder each name counts as written ("Show Name" and "show.name" are two
// names there; their groups meet under one key); an empty name or
// "Ungrouped" is no name. Files a split leaves under the folder's name are
// guessed, whatever names they carry.
ShowGroups resolveShowGroups(const std::vector<ShowGroupInput>& files);

// The trimmed show name of an episode, else the name of the folder above its
// season folder, else "Ungrouped".
QString rawShowNameOf(const LibraryEpisode& episode);

// The show an episode belongs to: the group name of its group key (or of its
// raw show name when its path has no key).
QString showKeyOf(const ShowGroups& groups, const LibraryEpisode& episode);

// The episode list as one delivery of the live table; a new delivery is a new
// object, which is how caches know the list changed.
using EpisodeList = std::shared_ptr<const std::vector<LibraryEpisode>>;

// The shows of one episode list.
struct ShowGrouping {
    EpisodeList episodes;  // keeps the grouped rows alive
    ShowGroups groups;
    std::vector<QString> showKeys;  // in the order the shows were first met
    // Per show key, its episodes in list order (pointers into `episodes`).
    QHash<QString, std::vector<const LibraryEpisode*>> showEpisodes;
    QStringList codecValues;  // distinct non-empty video codecs, first-seen order
    QStringList hdrValues;    // "HDR", "SDR", then the distinct formats other than "None"
    // The episodes the files stand for together, and the multi-episode files
    // with how many each holds, read here once so the page's counts need no
    // name parsing on the UI thread.
    qsizetype episodeTotal = 0;
    QHash<const LibraryEpisode*, int> multiEpisodeFiles;

    int episodesHeldBy(const LibraryEpisode* episode) const { return multiEpisodeFiles.value(episode, 1); }
};

ShowGrouping groupEpisodesByShow(EpisodeList episodes);

// Fills `episodeTotal` and `multiEpisodeFiles` from the grouping's list.
void countEpisodesHeld(ShowGrouping& grouping);

// Show key -> display name, holding only names that differ from the key.
QHash<QString, QString> showDisplayNames(const ShowGrouping& grouping, const QHash<qint64, QString>& seriesNames);

// Show key -> number of its episodes whose path is in the duplicate set
// (path -> copies); only counts above 0.
QHash<QString, int> countDuplicatesPerShow(const ShowGrouping& grouping, const QHash<QString, int>& duplicateSet);

// Series TheTVDB id -> missing episodes, from the last missing-episode check.
QHash<qint64, int> missingCountsFrom(const MissingEpisodeReport& report);

// "Duplicates: 1 episode has another copy — open in Duplicates" and the plural.
QString duplicatesText(int count);

}  // namespace vlx
