#include "app/media/transcode/originals/transcode_follow_ups.h"

#include "app/core/notification_hook.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/media/metadata_writer/nfo_writer.h"
#include "app/media/transcode/originals/server_rescan.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/naming/settings/naming_settings.h"

#include <QDebug>
#include <QDir>

namespace vlx {
namespace {

std::optional<QString> idText(const std::optional<qint64>& id) {
    return id ? std::optional(QString::number(*id)) : std::nullopt;
}

// The NFO beside a converted file, written as the batch rename writes its
// own (backups kept, every step journalled), from the row the file now has
// and without a plot. A film needs a title, an episode its season, number
// and show.
Result<void> autoWriteMovieNfo(LibraryDatabase& database, const QString& mediaPath, const LibraryMovie& row) {
    if (row.title.value_or(QString()).trimmed().isEmpty()) return {};
    auto written = writeMovieNfo(database, mediaPath,
                                 MovieNfo{*row.title, idText(row.tmdbId), idText(row.tvdbId), row.year, std::nullopt});
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

Result<void> autoWriteEpisodeNfo(LibraryDatabase& database, const QString& mediaPath, const LibraryEpisode& row) {
    const QString show = row.showName.value_or(QString()).trimmed();
    if (!row.season || !row.episode || show.isEmpty()) return {};
    EpisodeNfo nfo;
    nfo.firstEpisode = static_cast<int>(*row.episode);
    nfo.episodeTitle = row.episodeTitle;
    nfo.season = static_cast<int>(*row.season);
    nfo.showTitle = show;
    auto written = writeEpisodeNfo(database, mediaPath, nfo);
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

// The NFO of the converted file at `path` from the row it has now (stored
// under the path in normal form).
Result<void> autoWriteConvertedNfo(LibraryDatabase& database, ConvertedRowKind rows, const QString& path) {
    const QString stored = QDir::cleanPath(path);
    if (rows == ConvertedRowKind::episode) {
        auto row = database.run([&](DbSession& session) { return libraryEpisodeByPath(session, stored); });
        if (!row) return tl::make_unexpected(row.error().message);
        return *row ? autoWriteEpisodeNfo(database, path, **row) : Result<void>();
    }
    auto row = database.run([&](DbSession& session) { return libraryMovieByPath(session, stored); });
    if (!row) return tl::make_unexpected(row.error().message);
    return *row ? autoWriteMovieNfo(database, path, **row) : Result<void>();
}

}  // namespace

TranscodeCompleteNotice raiseTranscodeComplete() {
    return [](const QString& file, TranscodeJobKind kind) {
        nlohmann::ordered_json details;
        details["file"] = file.toStdString();
        details["kind"] = transcodeJobKindName(kind).toStdString();
        raiseNotification(QStringLiteral("transcodeComplete"), details);
    };
}

TranscodeFollowUps::TranscodeFollowUps(LibraryDatabase& database, const SettingsStore& settings,
                                       ServerRescanDebounce& rescan, TranscodeCompleteNotice notice)
    : database_(database), settings_(settings), rescan_(rescan), notice_(std::move(notice)) {}

void TranscodeFollowUps::completeReplacement(TranscodeJob& job, const QString& original, const QString& target,
                                             const ReplacementResult& replaced,
                                             const std::optional<MediaQualityReport>& placed,
                                             const QStringList& extractedSubtitles) {
    job.outputPath = target;
    if (job.kind == TranscodeJobKind::trackSurgery) {
        if (placed) {
            refreshTracksAfterSurgery(database_, *placed, target);
        } else {
            qWarning().noquote() << QStringLiteral(
                                        "TranscodeQueueService: the track list of %1 was not read, so its "
                                        "row keeps the old one until the next scan")
                                        .arg(target);
        }
    }
    rowsChanged(replaced.rows, job.outputPath);
    if (notice_) notice_(job.outputPath, job.kind);
    recordTranscodeAudit(database_, job, original, extractedSubtitles);
}

void TranscodeFollowUps::completeVersion(const TranscodeJob& job, const QString& original,
                                         const QStringList& extractedSubtitles) {
    auto rows = addVersionRows(database_, job);
    if (!rows) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: version row not added for %1: %2")
                                    .arg(job.outputPath, rows.error().message);
    }
    rowsChanged(rows.value_or(ConvertedRowKind::none), job.outputPath);
    if (notice_) notice_(job.outputPath, job.kind);
    recordTranscodeAudit(database_, job, original, extractedSubtitles);
}

void TranscodeFollowUps::rowsChanged(ConvertedRowKind rows, const QString& path) {
    // A file with a row gets its NFO while "auto_write_nfo_after_rename" is
    // on; films and files without a library row ask for the rescan, an
    // episode's follow-ups end with its NFO.
    if (rows != ConvertedRowKind::none &&
        naming_settings::autoWriteNfoAfterRename(settings_)) {
        if (auto written = autoWriteConvertedNfo(database_, rows, path); !written) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: auto-write NFO failed: ") + written.error();
        }
    }
    if (rows != ConvertedRowKind::episode) scheduleServerRescan();
}

void TranscodeFollowUps::scheduleServerRescan() {
    if (!settings_.getBool(QStringLiteral("auto_rescan_servers_after_rename")).value_or(false)) return;
    rescan_.schedule();
}

}  // namespace vlx
