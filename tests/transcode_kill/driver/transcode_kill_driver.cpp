// The program the conversion kill tests start and kill: as the application
// does at start, it settles the file steps a killed run left open, and then
// does one piece of work and exits:
//
//   vlx_transcode_kill_driver <application-data folder> recover
//   vlx_transcode_kill_driver <application-data folder> replace keep|trash|delete|tier:<folder> <original> <converted> <target>
//   vlx_transcode_kill_driver <application-data folder> undo
//   vlx_transcode_kill_driver <application-data folder> photo replace|copy <picture> <new picture bytes> [<folder>]
//
// "replace" puts the converted file in the original's place as a finished
// conversion does ("tier:<folder>" moves the original to a storage tier
// mounted there, flat), "photo replace" puts the new picture's bytes in the
// picture's place as a shrink does (its original to the trash) and "photo
// copy" writes them as a converted copy into the folder, "undo" undoes every
// change the Track Record holds. The
// settings live in the application-data folder; VLX_TEST_CRASHPOINT kills it
// at a named point. Exit code 0 after a complete pass, 3 when recovery left
// steps it could not settle, 4 when an undo left entries, 5 when the
// replacement failed, 6 when the library did not close, 2 on a wrong call.
#include "app/core/settings_store.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/media/photos/photo_placement.h"
#include "app/media/transcode/originals/original_swap.h"
#include "app/rename/recovery/file_op_recovery.h"
#include "app/rename/track_record/track_record_store.h"
#include "app/rename/track_record/undo_dispatcher.h"
#include "tests/library/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>

#include <cstdio>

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
    return vlx::OriginalHandlingChoice{.kind = vlx::OriginalHandling::moveToTier, .tierId = tier->id, .keepFolders = false};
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
    if (rest[0] == QLatin1String("copy")) {
        const auto placed = vlx::placeConvertedCopy(item, rest[3], picture.completeBaseName(),
                                                    u'.' + picture.suffix(), bytes);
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
    const bool photo = arguments.size() >= 6 && arguments[2] == QLatin1String("photo") &&
                       ((arguments[3] == QLatin1String("replace") && arguments.size() == 6) ||
                        (arguments[3] == QLatin1String("copy") && arguments.size() == 7));
    const bool known = photo || (arguments.size() >= 3 &&
                                 (arguments[2] == QLatin1String("recover") || arguments[2] == QLatin1String("undo") ||
                                  (arguments[2] == QLatin1String("replace") && arguments.size() == 7)));
    if (!known) {
        say(QStringLiteral("usage: vlx_transcode_kill_driver <folder> recover | undo | replace keep|trash|delete "
                           "<original> <converted> <target> | photo replace|copy <picture> <bytes> [<folder>]"));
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
    // A loaded machine may take a while to finish the queued writes; leaving
    // before the worker ends would free what it still uses.
    if (auto closed = vlx::closeLibraryDatabase(database, std::chrono::seconds(20)); !closed) {
        say(QStringLiteral("not closed: ") + closed.error().message);
        return 6;
    }
    return code;
}
