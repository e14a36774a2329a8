#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <tl/expected.hpp>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class ScanFileSystem;
struct ScanContext;

// One file as the walk found it: the path as found, its canonical form (the
// key of the library tables) and its last segment.
struct ScannedFile {
    QString path;
    QString canonical;
    QString name;
};

// Builds the new episode (or film) row of a video and queues it in the scan's
// buffers, replacing a row of the other kind unless that one is a manual
// match. Yields 1 when a row was queued, 0 when nothing was (the path already
// has its row, a manual match of the other kind stands, or the scan's rows
// are being dropped), or the reason the file could not be read.
tl::expected<int, QString> writeEpisodeRow(ScanContext& context, const ScannedFile& file, bool removeFromMediaItems,
                                           const std::optional<QString>& canonicalShowName);
tl::expected<int, QString> writeFilmRow(ScanContext& context, const ScannedFile& file, bool removeFromMediaItems);

// "4K", "1080p", "720p" or "480p" from words of the file name, or nothing.
std::optional<QString> resolutionFromName(const QString& fileName);

// The file identity (device and inode in hexadecimal, joined by ":") and the
// number of hard links; nothing when the file cannot be read.
struct FileIdentity {
    QString identity;
    qint64 linkCount = 0;
};
std::optional<FileIdentity> readFileIdentity(const QString& path);

// Sets link_count on every episode and film row of the identity, in one transaction.
DbResult<int> refreshSiblingLinkCounts(DbSession& session, const QString& identity, qint64 linkCount);

// The subtitle files beside a video: same folder, a subtitle extension, a name
// equal to the video's stem or beginning with the stem and a dot; each with
// the two or three letters after the stem as its language.
struct SubtitleSidecar {
    QString path;
    std::optional<QString> language;
};
std::vector<SubtitleSidecar> findSubtitleSidecars(const ScanFileSystem& fileSystem, const QString& videoPath);

}  // namespace vlx
