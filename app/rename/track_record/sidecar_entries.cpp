/*
 * Links the entry of a file with the entries of the sidecars that followed it, in both directions.
 * The link is the path kept in a sidecar's details, matched against the file entry's targetPath
 * within the same run; reverted entries are left out of the results.
 */
#include "app/rename/track_record/sidecar_entries.h"

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

// Same run: a batch run stamps each file with its own moment but one batch
// id; a single follow-up writes all of its entries with one moment.
bool sameRun(const TrackRecordEntry& a, const TrackRecordEntry& b) {
    // An entry with a batch id never matches one without, even when their moments are equal.
    if (a.batchId || b.batchId) return a.batchId == b.batchId;
    return a.changedAt == b.changedAt;
}

}  // namespace

std::optional<QString> followedFilePath(const TrackRecordEntry& entry) {
    if (!entry.details) return std::nullopt;
    const auto details = nlohmann::json::parse(entry.details->toStdString(), nullptr, false);
    if (!details.is_object()) return std::nullopt;
    // The first key holding non-empty text wins; "subtitleOf" is read only when "sidecarOf" gives
    // none.
    for (const char* key : {"sidecarOf", "subtitleOf"}) {
        const auto found = details.find(key);
        if (found != details.end() && found->is_string() && !found->get<std::string>().empty())
            return QString::fromStdString(found->get<std::string>());
    }
    return std::nullopt;
}

std::optional<TrackRecordEntry> followedFileEntry(const TrackRecordEntry& sidecar,
                                                  const std::vector<TrackRecordEntry>& entries) {
    const auto followed = followedFilePath(sidecar);
    if (!followed) return std::nullopt;
    for (const TrackRecordEntry& entry : entries) {
        // An entry that itself follows another file is passed over, so another sidecar is never
        // returned as the followed file.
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
        if (followedFilePath(entry) == file.targetPath) ids.append(entry.id);
    }
    return ids;
}

}  // namespace vlx
