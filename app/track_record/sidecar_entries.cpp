/*
 * Matches sidecar entries with the entry of the file they followed, working purely on the list
 * passed in. The link is the path in a sidecar's details, which must equal the file entry's
 * `targetPath` within one run. The lookups go from sidecar to file, from file to sidecars, or over
 * the list at once.
 */
#include "app/track_record/sidecar_entries.h"

#include "app/track_record/entry_details.h"

namespace vlx {
namespace {

// Same run: a batch run stamps each file with its own moment but one batch
// id; a single follow-up writes all of its entries with one moment.
bool sameRun(const TrackRecordEntry& a, const TrackRecordEntry& b) {
    // When just one entry has a batch id the comparison is false, even if both share a moment.
    if (a.batchId || b.batchId) return a.batchId == b.batchId;
    return a.changedAt == b.changedAt;
}

}  // namespace

std::optional<QString> followedFilePath(const TrackRecordEntry& entry) {
    const nlohmann::json details = detailsObjectOf(entry);
    for (const char* key : {"sidecarOf", "subtitleOf"}) {
        if (auto path = textMember(details, key); path && !path->isEmpty()) return path;
    }
    return std::nullopt;
}

std::optional<TrackRecordEntry> followedFileEntry(const TrackRecordEntry& sidecar,
                                                  const std::vector<TrackRecordEntry>& entries) {
    const auto followed = followedFilePath(sidecar);
    if (!followed) return std::nullopt;
    for (const TrackRecordEntry& entry : entries) {
        // An entry that itself followed a file can't be the answer, so a sidecar never leads to
        // another sidecar.
        if (entry.id != sidecar.id && !entry.revertedAt && entry.targetPath == *followed && !followedFilePath(entry) &&
            sameRun(entry, sidecar))
            return entry;
    }
    return std::nullopt;
}

QList<qint64> followingSidecarIds(const TrackRecordEntry& file, const std::vector<TrackRecordEntry>& entries) {
    QList<qint64> ids;
    for (const TrackRecordEntry& entry : entries) {
        if (entry.id == file.id || entry.revertedAt || !sameRun(entry, file)) continue;
        // An entry that followed nothing yields an empty optional, which never equals a path.
        if (followedFilePath(entry) == file.targetPath) ids.append(entry.id);
    }
    return ids;
}

QHash<qint64, QList<qint64>> sidecarsByFileEntry(const std::vector<TrackRecordEntry>& entries) {
    // The pointers refer into `entries`; only ids leave the function.
    QHash<QString, std::vector<const TrackRecordEntry*>> filesByTarget;
    std::vector<std::pair<const TrackRecordEntry*, QString>> sidecars;
    for (const TrackRecordEntry& entry : entries) {
        if (entry.revertedAt) continue;
        if (std::optional<QString> followed = followedFilePath(entry)) {
            sidecars.emplace_back(&entry, std::move(*followed));
        } else {
            filesByTarget[entry.targetPath].push_back(&entry);
        }
    }
    QHash<qint64, QList<qint64>> byFile;
    for (const auto& [sidecar, followed] : sidecars) {
        // Several runs can have produced the same target path. The first entry of the sidecar's
        // own run takes it, and the break keeps it from being listed under two files.
        for (const TrackRecordEntry* file : filesByTarget.value(followed)) {
            if (!sameRun(*file, *sidecar)) continue;
            byFile[file->id].append(sidecar->id);
            break;
        }
    }
    return byFile;
}

}  // namespace vlx
