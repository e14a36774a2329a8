#include "app/rename/duplicates/duplicate_subtitle_rescue.h"

#include "app/core/file_io.h"
#include "app/core/process_runner.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/content_analysis/analysis_tools.h"
#include "app/library/scan/probe_runner.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/rename/duplicates/duplicate_subtitle_picks.h"
#include "app/rename/journalled/journalled_file_op.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace vlx {

namespace {

using namespace Qt::StringLiterals;

constexpr std::chrono::minutes kTrackTimeLimit{5};
constexpr int kNameAttempts = 100;

// How a track is written: the FFmpeg codec and format, and the extension.
struct TrackFormat {
    QString codec;
    QString format;
    QString extension;
};

TrackFormat formatFor(const QString& codec) {
    if (codec == u"subrip" || codec == u"srt") return {u"copy"_s, u"srt"_s, u"srt"_s};
    if (codec == u"mov_text") return {u"srt"_s, u"srt"_s, u"srt"_s};
    if (codec == u"ass" || codec == u"ssa") return {u"copy"_s, u"ass"_s, u"ass"_s};
    if (codec == u"webvtt") return {u"copy"_s, u"webvtt"_s, u"vtt"_s};
    if (codec == u"hdmv_pgs_subtitle") return {u"copy"_s, u"sup"_s, u"sup"_s};
    // Any other kind keeps its own coding inside a Matroska subtitle file.
    return {u"copy"_s, u"matroska"_s, u"mks"_s};
}

QString firstLine(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.left(trimmed.indexOf(u'\n') < 0 ? trimmed.size() : trimmed.indexOf(u'\n'));
}

// Writes the track to `temporary`; empty on success, else why not.
QString extractTrack(const QString& ffmpeg, const QString& source, const MediaTrack& track, const TrackFormat& format,
                     const QString& temporary) {
    const ProcessRunner runner;
    const auto run = runProbeNow(runner, ffmpeg,
                                 ffmpegArgumentsFor(source, {},
                                                    {u"-map"_s, u"0:%1"_s.arg(track.index), u"-c:s"_s, format.codec,
                                                     u"-f"_s, format.format, temporary}),
                                 kTrackTimeLimit);
    if (!run) return run.error();
    if (run->timedOut()) return QStringLiteral("FFmpeg took too long");
    if (run->exitCode != 0) {
        const QString why = firstLine(run->standardError);
        return why.isEmpty() ? QStringLiteral("FFmpeg ended with code %1").arg(run->exitCode) : why;
    }
    if (QFileInfo(temporary).size() <= 0) return QStringLiteral("the track holds no subtitle");
    return {};
}

// Renames the temporary file to the first free name, each try journalled
// with the copy the track came from; the saved path, or none.
std::optional<QString> moveToFreeName(JournalledFileOp& change, const QString& temporary, const QString& folder,
                                      const QString& base, const QString& language, const QString& extension,
                                      const QString& details, QString& why) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QString stem = attempt == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(attempt);
        const QString target = QDir(folder).filePath(QStringLiteral("%1.%2.%3").arg(stem, language, extension));
        const RenameResult renamed = change.rename(kFileOpSubtitleRescue, temporary, target, details);
        if (renamed.outcome == RenameOutcome::Done) return target;
        if (renamed.outcome != RenameOutcome::Taken) {
            why = renamed.message;
            return std::nullopt;
        }
    }
    why = QStringLiteral("every name for it is taken");
    return std::nullopt;
}

QString rescueStepDetails(const QString& source) {
    return QString::fromStdString(nlohmann::ordered_json{{"rescuedFrom", source.toStdString()}}.dump());
}

TrackRecordEntry rescueEntry(const QString& source, const QString& saved, const QDateTime& changedAt, bool recovered) {
    QString sha256;
    if (const auto bytes = readWholeFile(saved)) {
        sha256 = QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
    }
    TrackRecordEntry entry;
    entry.sourcePath = source;
    entry.targetPath = saved;
    entry.originalFileName = QFileInfo(source).fileName();
    entry.newFileName = QFileInfo(saved).fileName();
    entry.sourceDirectory = QFileInfo(source).absolutePath();
    entry.changedAt = changedAt;
    entry.source = QStringLiteral("Duplicates");
    entry.changeType = QStringLiteral("subtitle_rescue");
    nlohmann::ordered_json details{{"schemaVersion", 1}};
    if (!sha256.isEmpty()) details["resultSha256"] = sha256.toStdString();
    if (recovered) details["recovered"] = true;
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

void recordRescue(JournalledFileOp& change, const QString& source, const QString& saved) {
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries = {rescueEntry(source, saved, record.changedAt, false)};
        return {};
    };
    if (auto written = change.record(record); !written) {
        qWarning().noquote() << QStringLiteral("SubtitleRescueService: %1 was saved but not recorded: %2")
                                    .arg(saved, written.error().message);
    }
}

}  // namespace

std::vector<SubtitleRescueOutcome> rescueSubtitleTracks(LibraryDatabase& database, const QString& ffmpeg,
                                                        const QString& source, const QString& besideFile,
                                                        const TrackInventory& tracks) {
    std::vector<SubtitleRescueOutcome> outcomes;
    const QFileInfo beside(besideFile);
    const QString folder = beside.absolutePath();
    for (const MediaTrack& track : tracks) {
        SubtitleRescueOutcome outcome{track, std::nullopt, {}};
        const TrackFormat format = formatFor(track.codec);
        const QString temporary = QDir(folder).filePath(
            QStringLiteral(".vlx-rescue-%1.%2").arg(QUuid::createUuid().toString(QUuid::Id128), format.extension));
        outcome.failure = extractTrack(ffmpeg, source, track, format, temporary);
        JournalledFileOp change(database, FileChangeOrigin{QStringLiteral("Duplicates"), std::nullopt, std::nullopt});
        if (outcome.failure.isEmpty()) {
            outcome.savedPath = moveToFreeName(change, temporary, folder, beside.completeBaseName(),
                                               subtitleLanguageName(track.language), format.extension,
                                               rescueStepDetails(source), outcome.failure);
        }
        if (outcome.savedPath) {
            crashPoint("subtitle-rescue-after-rename");
            recordRescue(change, source, *outcome.savedPath);
        } else {
            removeFile(temporary);
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

std::optional<DbResult<void>> recordRecoveredSubtitleRescue(LibraryDatabase& database, const FileOpJournalEntry& step) {
    if (step.op != kFileOpSubtitleRescue) return std::nullopt;
    const auto details = nlohmann::ordered_json::parse(step.details.value_or(QString()).toStdString(), nullptr, false);
    const bool named = details.is_object() && details.contains("rescuedFrom") && details["rescuedFrom"].is_string();
    const QString source = named ? QString::fromStdString(details["rescuedFrom"].get<std::string>()) : step.sourcePath;
    TrackRecordEntry entry = rescueEntry(source, step.targetPath, step.createdAt, true);
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            return markFileOpsDone(session, {step.id});
        });
    });
}

SubtitleRescue subtitleRescueWith(LibraryDatabase& database, const QString& ffmpeg) {
    return [&database, ffmpeg](const QString& source, const QString& besideFile, const TrackInventory& tracks) {
        return rescueSubtitleTracks(database, ffmpeg, source, besideFile, tracks);
    };
}

}  // namespace vlx
