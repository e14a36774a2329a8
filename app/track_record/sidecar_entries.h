#pragma once

// How the entries of a file and of the sidecars that followed it belong
// together: a rename run records the subtitles ({"subtitleOf": <new path>})
// and the other sidecars ({"sidecarOf": <new path>}) of a file beside the
// file's own entry, so that an undo can take them back as one.

#include "app/db/tables/track_record_audit_log.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The new path of the file this entry's file followed; none for an entry of
// a file of its own (or with details that cannot be read).
std::optional<QString> followedFilePath(const TrackRecordEntry& entry);

// The entry, among `entries`, of the file that `sidecar` followed: the same
// run (the same batch, or the same moment when there was none), its new path
// the one the sidecar names, not undone yet. None for a file of its own.
std::optional<TrackRecordEntry> followedFileEntry(const TrackRecordEntry& sidecar,
                                                  const std::vector<TrackRecordEntry>& entries);

// The ids of the entries, among `entries`, of the sidecars that followed
// `file` in the same run and are not undone yet, in list order.
QList<qint64> followingSidecarIds(const TrackRecordEntry& file, const std::vector<TrackRecordEntry>& entries);

// The entries among `entries` of the sidecars that followed a file, by the id
// of that file's entry among them (the same run, as `followedFileEntry`
// finds it), each list in the order of `entries`. One look at each entry.
QHash<qint64, QList<qint64>> sidecarsByFileEntry(const std::vector<TrackRecordEntry>& entries);

}  // namespace vlx
