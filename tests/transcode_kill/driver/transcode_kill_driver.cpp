// The program the conversion kill tests start and kill: as the application
// does at start, it settles the file steps a killed run left open, and then
// does one piece of work and exits:
//
//   vlx_transcode_kill_driver <application-data folder> recover
//   vlx_transcode_kill_driver <application-data folder> replace keep|trash|delete|tier:<folder> <original> <converted>
//   <target> vlx_transcode_kill_driver <application-data folder> undo vlx_transcode_kill_driver <application-data
//   folder> photo replace|copy|icons <picture> <new picture bytes> [<folder>] vlx_transcode_kill_driver
//   <application-data folder> transcode <video> replace|version [trash]
//
// "replace" puts the converted file in the original's place as a finished
// conversion does ("tier:<folder>" moves the original to a storage tier
// mounted there, flat), "photo replace" puts the new picture's bytes in the
// picture's place as a shrink does (its original to the trash) and "photo
// copy" writes them as a converted copy into the folder, "photo icons"
// writes an icon set of three sizes holding them into the folder (made
// first), "transcode" reads
// the transcode queue back as the start does, queues the video (H.264 into
// MKV; "replace" or "version", a replace keeping the original in
// "_originals" or, with "trash", sending it to the trash) unless a stored
// job holds it, and runs the queue until every job has ended (exit code 5
// when one did not complete), "undo" undoes every change the Track Record
// holds. The
// settings live in the application-data folder; VLX_TEST_CRASHPOINT kills it
// at a named point. Exit code 0 after a complete pass, 3 when recovery left
// steps it could not settle, 4 when an undo left entries, 5 when the
// replacement failed, 6 when the library did not close, 2 on a wrong call.
#include "app/core/settings_store.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/photos/photo_icons.h"
#include "app/media/photos/photo_placement.h"
#include "app/media/transcode/originals/original_swap.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int undoEverything(QCoreApplication& app, const std::shared_ptr<vlx::LibraryDatabase>& database) {
    const auto entries = vlx::loadTrackRecordEntries(*database);
    if (!entries) return 1;
    QList<qint64> ids;
    for (const vlx::TrackRecordEntry& entry : *entries) {
        if (!entry.revertedAt) ids << entry.id;
    }
    QFutureWatcher<vlx::TrackRecordUndoResult> watcher;
    QObject::connect(&watcher, &QFutureWatcher<vlx::TrackRecordUndoResult>::finished, &app, &QCoreApplication::quit);
    watcher.setFuture(vlx::undoTrackRecordEntries(database, nullptr, ids));
    app.exec();
    const vlx::TrackRecordUndoResult result = watcher.future().result();
    say(QStringLiteral("undone: %1").arg(result.undone));
    for (const QString& message : result.messages) say(QStringLiteral("not undone: ") + message);
    return static_cast<int>(result.messages.size());
}

std::optional<vlx::OriginalHandlingChoice> handlingNamed(vlx::LibraryDatabase& database, const QString& name) {
    if (name == QLatin1String("keep")) return vlx::OriginalHandlingChoice{.kind = vlx::OriginalHandling::keepLocal};
    if (name == QLatin1String("trash")) return vlx::OriginalHandlingChoice{.kind = vlx::OriginalHandling::trash};
    if (name == QLatin1String("delete"))
        return vlx::OriginalHandlingChoice{.kind = vlx::OriginalHandling::deleteOriginal};
    if (!name.startsWith(QLatin1String("tier:"))) return std::nullopt;
    auto tier = database.run([&](vlx::DbSession& session) {
        return vlx::addStorageTier(session, QStringLiteral("Cold"), name.mid(5), QStringLiteral("archive"));
    });
    if (!tier) return std::nullopt;
    return vlx::OriginalHandlingChoice{
        .kind = vlx::OriginalHandling::moveToTier, .tierId = tier->id, .keepFolders = false};
}

int replace(vlx::LibraryDatabase& database, const vlx::SettingsStore& settings, const QStringList& rest) {
    const std::optional<vlx::OriginalHandlingChoice> handling = handlingNamed(database, rest[0]);
    if (!handling) return 2;
    const vlx::ReplacementFiles files{rest[2], rest[1], rest[3]};
    vlx::TranscodeJob job;
    job.inputPath = files.original;
    job.outputPath = files.converted;
    job.profileName = QStringLiteral("HEVC 1080p");
    job.originalHandling = *handling;
    const auto replaced = vlx::replaceOriginalWithConverted(database, settings, job, files);
    if (!replaced) {
        say(QStringLiteral("not replaced: ") + replaced.error().sentence);
        return 5;
    }
    say(QStringLiteral("replaced"));
    return 0;
}

bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The quick H.264 profile the kill tests convert with, stored once.
std::optional<vlx::TranscodeProfile> quickProfile(vlx::LibraryDatabase& database) {
    const QString name = QStringLiteral("Kill test H264");
    const auto rows = database.run([](vlx::DbSession& session) { return vlx::allTranscodeProfiles(session); });
    if (!rows) return std::nullopt;
    for (const vlx::TranscodeProfileRow& row : *rows) {
        if (row.name == name) return vlx::profileFromRow(row);
    }
    vlx::TranscodeProfileRow row;
    row.name = name;
    row.targetVideoCodec = QStringLiteral("h264");
    row.videoCodecKey = QStringLiteral("libx264");
    row.presetKey = QStringLiteral("ultrafast");
    row.useGpuAcceleration = false;
    row.outputContainer = QStringLiteral("mkv");
    if (!vlx::saveTranscodeProfile(database, row)) return std::nullopt;
    return vlx::profileFromRow(row);
}

int transcode(vlx::LibraryDatabase& database, const QString& appData, const QStringList& arguments) {
    const std::optional<vlx::TranscodeProfile> profile = quickProfile(database);
    if (!profile) return 5;
    vlx::TranscodeQueueService::Dependencies deps;
    deps.database = &database;
    deps.locator = vlx::FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
    deps.engine.locator = deps.locator;
    deps.capabilities = [] {
        vlx::GpuCapabilityReport report = vlx::GpuCapabilityReport::empty();
        report.softwareEncoders = {QStringLiteral("libx264"), QStringLiteral("aac")};
        return report;
    };
    deps.hdrFormatOf = [](const QString&) { return std::optional<QString>(QStringLiteral("none")); };
    const vlx::SettingsStore settings(appData + QStringLiteral("/settings.json"));
    deps.settings = &settings;
    vlx::TranscodeQueueService queue(std::move(deps));
    QFuture<void> loaded = queue.loadFromDb();
    if (!waitUntil([&] { return loaded.isFinished(); }, 30000)) return 5;
    // A stored job holds the video: one to take up again, or one a killed
    // run already finished.
    const auto stored = database.run([](vlx::DbSession& session) { return vlx::allTranscodeQueueItems(session); });
    if (!stored) return 5;
    if (stored->empty()) {
        vlx::TranscodeEnqueueRequest request;
        request.inputPath = arguments[0];
        request.profile = *profile;
        request.outputMode = arguments[1] == QLatin1String("replace") ? vlx::TranscodeOutputMode::replaceOriginal
                                                                      : vlx::TranscodeOutputMode::spawnVersion;
        if (request.outputMode == vlx::TranscodeOutputMode::spawnVersion) request.versionTag = QStringLiteral("h264");
        if (arguments.size() > 2 && arguments[2] == QLatin1String("trash"))
            request.originalHandling.kind = vlx::OriginalHandling::trash;
        auto added = queue.enqueue(request);
        if (!waitUntil([&] { return added.isFinished(); }, 30000)) return 5;
        if (!added.result()) {
            say(QStringLiteral("not queued: ") + added.result().error().message);
            return 5;
        }
    }
    queue.beginProcessing();
    const auto allEnded = [&] {
        const auto jobs = queue.snapshot();
        return std::none_of(jobs.begin(), jobs.end(),
                            [](const vlx::TranscodeJob& job) { return vlx::isActiveTranscodeStatus(job.status); });
    };
    if (!waitUntil(allEnded, 120000)) return 5;
    int code = 0;
    for (const vlx::TranscodeJob& job : queue.snapshot()) {
        say(QStringLiteral("job %1: %2 %3 %4")
                .arg(job.jobNumber)
                .arg(vlx::transcodeStatusName(job.status), job.outputPath, job.errorMessage.value_or(QString())));
        if (job.status != vlx::TranscodeStatus::completed) code = 5;
    }
    // The last row writes are on the database worker; closing the database waits for them.
    return code;
}

// Exit code 5 when the picture was not placed.
int placePhoto(vlx::LibraryDatabase& database, const QStringList& rest) {
    QFile bytesFile(rest[2]);
    if (!bytesFile.open(QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = bytesFile.readAll();
    const QFileInfo picture(rest[1]);
    vlx::PhotoConvertItem item;
    item.sourcePath = picture.absoluteFilePath();
    item.fileName = picture.fileName();
    item.spec = vlx::builtInPhotoSpec(QStringLiteral("shrink"));
    item.database = &database;
    item.originalBytes = picture.size();
    if (rest[0] == QLatin1String("icons")) {
        if (!QDir().mkpath(rest[3])) return 2;
        const auto placed =
            vlx::placeIconSet(item, rest[3], picture.completeBaseName(), {bytes, bytes, bytes}, {16, 32, 64});
        say(placed ? QStringLiteral("icons: ") + placed->join(u' ') : QStringLiteral("no icons: ") + placed.error());
        return placed ? 0 : 5;
    }
    if (rest[0] == QLatin1String("copy")) {
        const auto placed =
            vlx::placeConvertedCopy(item, rest[3], picture.completeBaseName(), u'.' + picture.suffix(), bytes);
        say(placed ? QStringLiteral("copied to ") + *placed : QStringLiteral("not copied: ") + placed.error());
        return placed ? 0 : 5;
    }
    const vlx::PhotoConvertResult replaced =
        vlx::replaceOriginalWithSmaller(item, bytes, u'.' + picture.suffix(), std::nullopt, std::nullopt);
    if (!replaced.converted()) {
        say(QStringLiteral("not replaced: ") + replaced.error.value_or(replaced.note.value_or(QString())));
        return 5;
    }
    say(QStringLiteral("replaced"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool photo =
        arguments.size() >= 6 && arguments[2] == QLatin1String("photo") &&
        ((arguments[3] == QLatin1String("replace") && arguments.size() == 6) ||
         ((arguments[3] == QLatin1String("copy") || arguments[3] == QLatin1String("icons")) && arguments.size() == 7));
    const bool queued = arguments.size() >= 5 && arguments.size() <= 6 && arguments[2] == QLatin1String("transcode");
    const bool known =
        photo || queued ||
        (arguments.size() >= 3 && (arguments[2] == QLatin1String("recover") || arguments[2] == QLatin1String("undo") ||
                                   (arguments[2] == QLatin1String("replace") && arguments.size() == 7)));
    if (!known) {
        say(
            QStringLiteral("usage: vlx_transcode_kill_driver <folder> recover | undo | replace keep|trash|delete "
                           "<original> <converted> <target> | photo replace|copy|icons <picture> <bytes> [<folder>] | "
                           "transcode <video> "
                           "replace|version [trash]"));
        return 2;
    }
    const QString appData = arguments[1];
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(appData);
    vlx::SettingsStore settings(QDir(appData).filePath(QStringLiteral("settings.json")));

    const vlx::FileOpRecoveryReport recovered = vlx::recoverUnfinishedFileOps(*database);
    say(QStringLiteral("recovered: %1 completed, %2 rolled back").arg(recovered.completed).arg(recovered.rolledBack));
    for (const QString& line : recovered.unresolved) say(QStringLiteral("unresolved: ") + line);
    int code = recovered.unresolved.isEmpty() ? 0 : 3;
    if (code == 0 && arguments[2] == QLatin1String("undo")) code = undoEverything(app, database) == 0 ? 0 : 4;
    if (code == 0 && arguments[2] == QLatin1String("replace")) code = replace(*database, settings, arguments.mid(3));
    if (code == 0 && photo) code = placePhoto(*database, arguments.mid(3));
    if (code == 0 && queued) code = transcode(*database, appData, arguments.mid(3));
    // A loaded machine may take a while to finish the queued writes; leaving
    // before the worker ends would free what it still uses.
    if (auto closed = vlx::closeLibraryDatabase(database, std::chrono::seconds(20)); !closed) {
        say(QStringLiteral("not closed: ") + closed.error().message);
        return 6;
    }
    return code;
}
