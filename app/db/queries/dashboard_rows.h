#pragma once

#include "app/db/db_session.h"
#include "app/db/queries/compact_optional.h"
#include "app/db/queries/shared_text.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What the statistics dashboard draws from a file's row, shared by episodes
// and films: where the file is and its name, size and resolution, codecs,
// channels, bitrate and HDR, the subtitle flag, the match, integrity and quality
// states, the dates and whether the file is missing. Narrower than the
// table's whole row (no track lists, hashes, notes or overviews), since the
// dashboard holds every row of a large library at once. The fields carry the
// table row's names and types, save that a text many rows repeat (a codec, a
// status, a folder) is a reference to one shared copy (`SharedText`,
// `OptionalSharedText`: 8 bytes a row instead of 24 or 32), an optional number
// or date is a `CompactOptional` (8 bytes instead of 16), and the path is held
// in two parts (see `setFilePath`).
struct DashboardFileFields {
    qint64 id = 0;
    QString fileName;
    SharedText extension;
    SharedText matchStatus = unknownStatus();
    SharedText integrityStatus = unknownStatus();
    SharedText qualityVerdict = unknownVerdict();
    OptionalSharedText resolution;
    OptionalSharedText matchSource;
    OptionalSharedText videoCodec;
    OptionalSharedText audioCodec;
    OptionalSharedText hdrFormat;
    CompactOptional<qint64> fileSize;
    CompactOptional<qint64> matchConfidence;
    CompactOptional<qint64> audioChannels;
    CompactOptional<qint64> bitrateKbps;
    CompactOptional<QDateTime> addedAt;
    CompactOptional<QDateTime> fileCreatedAt;
    CompactOptional<QDateTime> fileModifiedAt;
    CompactOptional<QDateTime> removalDueAt;
    bool hasSubtitle = false;
    bool isHdr = false;
    bool isMissing = false;

    bool operator==(const DashboardFileFields&) const = default;

protected:
    // The defaults a record starts with, one copy for every record.
    static const SharedText& unknownStatus();
    static const SharedText& unknownVerdict();
};

struct DashboardFileFacts : DashboardFileFields {
    QString filePath() const { return folder_.text() + lastPart(); }
    // Splits `path` after its last separator ("/" or "\\"): the folder part
    // is a text the rows of one folder may share, the last part is kept only
    // where it differs from `fileName` (so set `fileName` first; where the
    // two were the same, the path follows a later change of the name).
    void setFilePath(const QString& path);
    // The same, with the folder part given as `folder` (held as it is, so a
    // text many rows share stays one copy) and the last part as `name`.
    void setFilePath(const SharedText& folder, QStringView name);
    // The length of `path`'s folder part: up to and including its last separator.
    static qsizetype folderLength(QStringView path);
    // The folder part, up to and including the last separator ("" for none).
    const QString& folder() const { return folder_.text(); }

    // Records are equal when their fields and paths are, however each holds
    // its path's last part.
    bool operator==(const DashboardFileFacts& other) const {
        return static_cast<const DashboardFileFields&>(*this) == other && folder_ == other.folder_ &&
               lastPart() == other.lastPart();
    }

private:
    const QString& lastPart() const { return nameInFolder_ ? *nameInFolder_ : fileName; }

    SharedText folder_;
    // None where the last part of the path is `fileName`.
    OptionalSharedText nameInFolder_;
};

struct DashboardEpisode : DashboardFileFacts {
    OptionalSharedText showName;
    CompactOptional<qint64> season;
    CompactOptional<qint64> episode;

    bool operator==(const DashboardEpisode&) const = default;
};

struct DashboardFilm : DashboardFileFacts {
    std::optional<QString> title;
    OptionalSharedText year;

    bool operator==(const DashboardFilm&) const = default;
};

// Every episode and film row as the dashboard draws from them. A text that
// many rows repeat (a codec, a status, a show name) is held once and shared
// by those rows. The read runs in a small page cache (`withSmallPageCache`).
DbResult<std::vector<DashboardEpisode>> dashboardEpisodeRows(DbSession& session);
DbResult<std::vector<DashboardFilm>> dashboardFilmRows(DbSession& session);

}  // namespace vlx
