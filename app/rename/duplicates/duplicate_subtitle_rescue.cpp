#include "app/rename/duplicates/duplicate_subtitle_rescue.h"

#include "app/core/file_io.h"
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/content_analysis/analysis_tools.h"
#include "app/library/scan/probe_runner.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/rename/duplicates/duplicate_subtitle_picks.h"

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

// Renames the temporary file to the first free name; the saved path, or none.
std::optional<QString> moveToFreeName(const QString& temporary, const QString& folder, const QString& base,
                                      const QString& language, const QString& extension, QString& why) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QString stem = attempt == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(attempt);
        const QString target = QDir(folder).filePath(QStringLiteral("%1.%2.%3").arg(stem, language, extension));
        const RenameResult renamed = renameNoReplace(temporary, target);
        if (renamed.outcome == RenameOutcome::Done) return target;
        if (renamed.outcome != RenameOutcome::Taken) {
            why = renamed.message;
            return std::nullopt;
        }
    }
    why = QStringLiteral("every name for it is taken");
    return std::nullopt;
}

void recordRescue(LibraryDatabase& database, const QString& source, const QString& saved) {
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
    entry.changedAt = QDateTime::currentDateTime();
    entry.source = QStringLiteral("Duplicates");
    entry.changeType = QStringLiteral("subtitle_rescue");
    nlohmann::ordered_json details{{"schemaVersion", 1}};
    if (!sha256.isEmpty()) details["resultSha256"] = sha256.toStdString();
    entry.details = QString::fromStdString(details.dump());
    const auto written = database.run([&](DbSession& session) { return saveTrackRecordEntry(session, entry); });
    if (!written) {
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
        if (outcome.failure.isEmpty()) {
            outcome.savedPath = moveToFreeName(temporary, folder, beside.completeBaseName(),
                                               subtitleLanguageName(track.language), format.extension, outcome.failure);
        }
        if (outcome.savedPath) {
            recordRescue(database, source, *outcome.savedPath);
        } else {
            removeFile(temporary);
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

SubtitleRescue subtitleRescueWith(LibraryDatabase& database, const QString& ffmpeg) {
    return [&database, ffmpeg](const QString& source, const QString& besideFile, const TrackInventory& tracks) {
        return rescueSubtitleTracks(database, ffmpeg, source, besideFile, tracks);
    };
}

}  // namespace vlx
