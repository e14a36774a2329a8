#include "app/media/transcode/originals/transcode_follow_ups.h"

#include "app/core/notification_hook.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/media/metadata_writer/metadata_batches.h"
#include "app/media/metadata_writer/nfo_writer.h"
#include "app/media/transcode/originals/server_rescan.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/naming/settings/naming_settings.h"

#include <QDebug>

namespace vlx {
namespace {

// The NFO beside the converted file at `path`, written as the batch rename
// writes its own (backups kept, every step journalled), from the row the
// file now has by the NFO batch's rule for one row, without templates: the
// row's own title and no plot. A row that has no NFO gets none.
Result<void> autoWriteConvertedNfo(LibraryDatabase& database, const ConvertedRow& row, const QString& path) {
    const MetadataTemplates rowTextsOnly;
    std::optional<Result<NfoWriteOutcome>> written;
    if (const auto* episode = std::get_if<LibraryEpisode>(&row)) {
        if (const auto nfo = episodeNfoOf(*episode, rowTextsOnly)) written = writeEpisodeNfo(database, path, *nfo);
    } else if (const auto* film = std::get_if<LibraryMovie>(&row)) {
        if (const auto nfo = movieNfoOf(*film, rowTextsOnly)) written = writeMovieNfo(database, path, *nfo);
    }
    if (written && !*written) return tl::make_unexpected(written->error());
    return {};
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
    rowChanged(replaced.row, job.outputPath);
    if (notice_) notice_(job.outputPath, job.kind);
    recordTranscodeAudit(database_, job, original, extractedSubtitles);
}

void TranscodeFollowUps::completeVersion(const TranscodeJob& job, const QString& original,
                                         const QStringList& extractedSubtitles) {
    auto row = addVersionRows(database_, job);
    if (!row) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: version row not added for %1: %2")
                                    .arg(job.outputPath, row.error().message);
    }
    rowChanged(row.value_or(ConvertedRow()), job.outputPath);
    if (notice_) notice_(job.outputPath, job.kind);
    recordTranscodeAudit(database_, job, original, extractedSubtitles);
}

void TranscodeFollowUps::rowChanged(const ConvertedRow& row, const QString& path) {
    // A file with a row gets its NFO while "auto_write_nfo_after_rename" is
    // on; films and files without a library row ask for the rescan, an
    // episode's follow-ups end with its NFO.
    if (naming_settings::autoWriteNfoAfterRename(settings_)) {
        if (auto written = autoWriteConvertedNfo(database_, row, path); !written) {
            qWarning().noquote() << QStringLiteral("TranscodeQueueService: auto-write NFO failed: ") + written.error();
        }
    }
    if (!std::holds_alternative<LibraryEpisode>(row)) scheduleServerRescan();
}

void TranscodeFollowUps::scheduleServerRescan() {
    if (!settings_.getBool(QStringLiteral("auto_rescan_servers_after_rename")).value_or(false)) return;
    rescan_.schedule();
}

}  // namespace vlx
