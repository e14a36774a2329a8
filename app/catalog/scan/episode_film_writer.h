#pragma once

#include "app/catalog/scan/tree_walk.h"
#include "app/db/db_error.h"

#include <QString>

#include "app/base/result.h"

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class SidecarCandidates;

class DbSession;
struct ParsedContext;
struct FileFacts;
struct ScanContext;

// One file as the walk found it: the path as found, its canonical form (the
// key of the library tables), its last segment and its folder's listing.
struct ScannedFile {
    QString path;
    QString canonical;
    QString name;
    std::shared_ptr<const ListedFolder> folder;
};

// Builds the new episode (or film) row of a video and queues it in the scan's
// buffers, replacing a row of the other kind unless that one is a manual
// match. Yields 1 when a row was queued, 0 when nothing was (the path already
// has its row, a manual match of the other kind stands, or the scan's rows
// are being dropped), or the reason the file could not be read.
// `parsed` is what parseMediaName gives for the file's name and path; the
// film's is its name and path read as a film's (`parseAs` with Movie).
Result<int> writeEpisodeRow(ScanContext& context, const ScannedFile& file, const ParsedContext& parsed,
                                           bool removeFromMediaItems, const std::optional<QString>& canonicalShowName);
Result<int> writeFilmRow(ScanContext& context, const ScannedFile& file, const ParsedContext& parsed,
                         bool removeFromMediaItems);

// Brings the stored episode (or film) row of a known video up to date when
// the file's size or modification time changed since it was indexed (an
// edited, re-encoded or overwritten file): its size, date and fingerprint,
// the facts of a new probe, and the readability verdict a new file gets, or,
// when the probe cannot give one, an "Unknown" stamp that sends the file back
// to the readability check. The row's match stays. Yields false when nothing
// was written because the scan's root left the library.
Result<bool> refreshChangedFile(ScanContext& context, const ScannedFile& file, bool isEpisode,
                                               const FileFacts& facts);

// "4K", "1080p", "720p" or "480p" from words of the file name, or nothing.
std::optional<QString> resolutionFromName(const QString& fileName);

// Sets link_count on every episode and film row of the identity, in one transaction.
DbResult<int> refreshSiblingLinkCounts(DbSession& session, const QString& identity, qint64 linkCount);

// Whether an entry is a file with a subtitle extension (.srt, .ass, .ssa,
// .vtt, .smi, .sub, any case).
bool isSubtitleFile(const FsEntry& entry);

// The subtitle files beside a video, from its folder's entries, by the one
// sidecar rule (`matchSubtitleSidecars`); each with the first part after the
// stem as its language when that has two or three characters, and whether a
// later tag marks it forced. Full tracks come before forced ones, each group
// by path.
struct SubtitleSidecar {
    QString path;
    std::optional<QString> language;
    bool forced = false;
};
std::vector<SubtitleSidecar> subtitleSidecarsIn(const ListedFolder& folder, const QString& videoName);
// The same from the folder's candidates read once (`SidecarCandidates`).
std::vector<SubtitleSidecar> subtitleSidecarsIn(const QString& folderPath, const SidecarCandidates& candidates,
                                                const QString& videoName);

}  // namespace vlx
