// The program the kill tests start and kill: as the application does at start,
// it finishes or rolls back the file steps a killed run left open, and then
// does one piece of work through the product's own services and exits:
//
//   vlx_rename_kill_driver <application-data folder> recover
//   vlx_rename_kill_driver <application-data folder> rename <item id>...
//   vlx_rename_kill_driver <application-data folder> undo [<change type>...]
//   vlx_rename_kill_driver <application-data folder> organise <root> (movie|episode <source> <target>)...
//   vlx_rename_kill_driver <application-data folder> trash <path>...
//   vlx_rename_kill_driver <application-data folder> restore
//   vlx_rename_kill_driver <application-data folder> duplicates (<row id> <copy> <copy that stays>)...
//   vlx_rename_kill_driver <application-data folder> approve <review item id>
//   vlx_rename_kill_driver <application-data folder> offset <subtitle> <video> <seconds>
//   vlx_rename_kill_driver <application-data folder> export <path>
//
// "rename" renames a batch of Switching Yard items, "undo" undoes every
// change the Track Record holds (or those of the change types named),
// "organise" moves files through an organise
// plan of those rows, "trash" moves files to the trash, "restore" brings back
// everything in the trash of the library roots, and "duplicates" deletes film
// copies as the Duplicates screen does (to the trash, as it is on), and
// "approve" approves a subtitle of the review queue (exit code 5 when it fails),
// and "offset" shifts a subtitle's timing (exit code 5 when it fails), and
// "export" saves the Track Record as CSV to a path chosen as in a save
// dialog (exit code 5 when it fails). The
// conversions' kill tests have their own driver (tests/transcode_kill/).
//
// The test library's key is the fixed one of the tests; the review decisions
// and the settings live in the application-data folder. VLX_TEST_CRASHPOINT
// kills it at a named point. Exit code 0
// after a complete pass, 3 when recovery left steps it could not resolve, 4
// when an undo left entries it could not put back, 2 on a wrong call.
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/file_changes/track_record_export.h"
#include "app/media/metadata_writer/metadata_writer_service.h"
#include "app/subtitles/files/review/subtitle_review_service.h"
#include "app/subtitles/files/sidecar_rename_plan.h"
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/duplicates/duplicate_delete_run.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_service.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/batch/rename_run_hooks.h"
#include "app/yard/organise/organise_run.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/switching_yard_state.h"
#include "tests/catalog/test_database.h"
#include "tests/support/rename_tree_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>

#include <cstdio>

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Undoes every entry not undone yet (of the change types named, when any
// are), as the Track Record's Undo does for a selection of all of them;
// yields how many could not be put back.
int undoEverything(QCoreApplication& app, const std::shared_ptr<vlx::LibraryDatabase>& database,
                   const QStringList& changeTypes) {
    const auto entries = vlx::loadTrackRecordEntries(*database);
    if (!entries) {
        say(QStringLiteral("unreadable: ") + entries.error().message);
        return 1;
    }
    QList<qint64> ids;
    for (const vlx::TrackRecordEntry& entry : *entries) {
        if (!entry.revertedAt && (changeTypes.isEmpty() || changeTypes.contains(entry.changeType))) ids << entry.id;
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

// Moves each (kind, source, target) of `moves` through one organise plan whose
// rows are all Ok, as the organise dialog's run does once the user confirms.
int organise(vlx::LibraryDatabase& database, const QStringList& moves) {
    if (moves.size() < 4 || (moves.size() - 1) % 3 != 0) return 2;
    vlx::OrganisePlan plan;
    plan.root = moves[0];
    plan.destination = moves[0];
    for (qsizetype i = 1; i + 2 < moves.size(); i += 3) {
        vlx::OrganisePlanRow row;
        row.item.path = moves[i + 1];
        row.item.fileName = QFileInfo(row.item.path).fileName();
        row.item.kind = moves[i] == QLatin1String("movie") ? vlx::OrganiseKind::Movie : vlx::OrganiseKind::Episode;
        row.targetPath = moves[i + 2];
        plan.rows << row;
    }
    const vlx::OrganiseRunResult result = vlx::runOrganisePlan(database, plan);
    say(QStringLiteral("moved: %1").arg(result.moved));
    for (const QString& line : result.failures) say(QStringLiteral("not moved: ") + line);
    for (const QString& line : result.notRecorded) say(QStringLiteral("not recorded: ") + line);
    return 0;
}

int trash(vlx::LibraryDatabase& database, const QStringList& paths) {
    for (const QString& path : paths) {
        const auto moved = vlx::moveToTrash(database, path);
        if (!moved) {
            say(QStringLiteral("not trashed: ") + moved.error().text());
        } else if (*moved) {
            say(QStringLiteral("trashed: ") + (*moved)->path +
                ((*moved)->recorded ? QString() : QStringLiteral(" (not recorded)")));
        }
    }
    return 0;
}

QStringList libraryRootPaths(vlx::LibraryDatabase& database) {
    QStringList paths;
    const auto roots = database.run([](vlx::DbSession& session) { return vlx::loadLibraryRoots(session); });
    if (roots) {
        for (const vlx::LibraryRoot& root : *roots) paths << root.path;
    }
    return paths;
}

int restoreTrash(vlx::LibraryDatabase& database) {
    const QStringList roots = libraryRootPaths(database);
    for (const vlx::TrashEntry& entry : vlx::listTrash(roots)) {
        const vlx::TrashRestoreResult restored = vlx::restoreFromTrash(entry, &database, roots);
        say(restored.restoredPath.isEmpty() ? QStringLiteral("not restored: ") + restored.error
                                            : QStringLiteral("restored: ") + restored.restoredPath);
    }
    return 0;
}

vlx::DuplicateGroupMember filmCopy(qint64 id, const QString& path) {
    vlx::DuplicateGroupMember copy;
    copy.path = path;
    copy.fileName = QFileInfo(path).fileName();
    copy.kind = QStringLiteral("movie");
    copy.id = id;
    copy.size = QFileInfo(path).size();
    return copy;
}

// Deletes each (row id, copy, copy that stays) of `spec` as one run of the
// Duplicates screen over copies grouped as identical.
int deleteDuplicates(vlx::LibraryDatabase& database, const QString& appData, const QStringList& spec) {
    if (spec.isEmpty() || spec.size() % 3 != 0) return 2;
    std::vector<vlx::DuplicateDeleteJob> jobs;
    for (qsizetype i = 0; i + 2 < spec.size(); i += 3) {
        vlx::DuplicateDeleteJob job;
        job.copy = filmCopy(spec[i].toLongLong(), spec[i + 1]);
        job.referenceCopy = filmCopy(0, spec[i + 2]);
        job.group.type = vlx::DuplicateGroupType::contentDuplicate;
        job.group.key = QStringLiteral("hash:") + job.copy.fileName;
        job.group.members = {*job.referenceCopy, job.copy};
        jobs.push_back(job);
    }
    const vlx::SettingsStore settings(appData + QStringLiteral("/settings.json"));
    vlx::AuditLog audit(database, vlx::SystemClock::instance());
    vlx::ProcessingCenter processing{{}};
    vlx::KnownProblemStorageHealth storage;
    vlx::DuplicateDeleteServices services{database, settings, audit, processing, storage, nullptr, {}};
    services.groupTitle = [](const vlx::DuplicateGroup& group) { return group.key; };
    const vlx::DuplicateDeleteResult result = vlx::executeDeleteRun(1, jobs, services, {});
    say(QStringLiteral("trashed: %1, kept: %2").arg(result.trashed).arg(result.keptTotal()));
    for (const vlx::DuplicateCopyNote& note : result.keptCopies) say(QStringLiteral("kept: ") + note.reason);
    for (const vlx::DuplicateCopyNote& note : result.notFullyRecorded)
        say(QStringLiteral("not fully recorded: ") + note.reason);
    if (result.error) say(QStringLiteral("error: ") + *result.error);
    return 0;
}

int rename(QCoreApplication& app, vlx::LibraryDatabase& database, const QString& appData, const QStringList& idTexts) {
    QList<qint64> ids;
    for (const QString& text : idTexts) {
        bool number = false;
        ids << text.toLongLong(&number);
        if (!number) return 2;
    }
    vlx::SwitchingYardState yard;
    vlx::ReviewDismissalStore dismissals(appData);
    vlx::RenameRunHooks hooks;
    hooks.readSettings = [] {
        vlx::RenameRunSettings settings;
        settings.naming.organiseKey = vlx::test::renameTreeLayoutText();
        return settings;
    };
    vlx::BatchRenameRun run(database, yard, &dismissals, hooks);
    QFutureWatcher<int> watcher;
    QObject::connect(&watcher, &QFutureWatcher<int>::finished, &app, &QCoreApplication::quit);
    watcher.setFuture(run.renameReady(ids));
    app.exec();
    say(QStringLiteral("renamed: %1").arg(watcher.future().result()));
    return 0;
}

int shiftSubtitle(vlx::LibraryDatabase& database, const QStringList& arguments) {
    vlx::SubtitleOffsetRequest request;
    request.subtitlePath = arguments[0];
    request.videoPath = arguments[1];
    request.offsetSeconds = arguments[2].toDouble();
    request.confidence = 1.0;
    request.source = vlx::SubtitleOffsetSource::manual;
    vlx::AuditLog audit(database, vlx::SystemClock::instance());
    const auto shifted = vlx::applySubtitleOffset(database, audit, {}, request);
    if (!shifted) say(QStringLiteral("offset failed: ") + shifted.error());
    return shifted && *shifted == vlx::SubtitleOffsetOutcome::applied ? 0 : 5;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vlx::installSidecarRenamePlan();
    const QStringList arguments = app.arguments();
    static const QStringList commands{
        QStringLiteral("recover"), QStringLiteral("rename"),  QStringLiteral("undo"),       QStringLiteral("organise"),
        QStringLiteral("trash"),   QStringLiteral("restore"), QStringLiteral("duplicates"), QStringLiteral("approve"),
        QStringLiteral("offset"),  QStringLiteral("embed"),   QStringLiteral("export")};
    if (arguments.size() < 3 || !commands.contains(arguments[2])) {
        say(
            QStringLiteral("usage: vlx_rename_kill_driver <folder> recover | rename <id>... | undo [<type>...] | organise <root> "
                           "(<kind> <source> <target>)... | trash <path>... | restore | duplicates (<id> <copy> "
                           "<kept>)... | approve <id> | offset <subtitle> <video> <seconds> | embed <video> <title> | "
                           "export <path>"));
        return 2;
    }
    const QString appData = arguments[1];
    const QString command = arguments[2];
    const QStringList rest = arguments.mid(3);
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(appData);

    const vlx::FileOpRecoveryReport recovered = vlx::recoverUnfinishedFileOps(*database);
    say(QStringLiteral("recovered: %1 completed, %2 rolled back").arg(recovered.completed).arg(recovered.rolledBack));
    for (const QString& line : recovered.unresolved) say(QStringLiteral("unresolved: ") + line);
    for (const QString& line : recovered.waiting) say(QStringLiteral("waiting: ") + line);
    for (const QString& line : recovered.foundElsewhere) say(QStringLiteral("found: ") + line);
    int code = recovered.unresolved.isEmpty() ? 0 : 3;
    if (code == 0) {
        if (command == QLatin1String("undo")) {
            code = undoEverything(app, database, rest) == 0 ? 0 : 4;
        } else if (command == QLatin1String("rename")) {
            code = rename(app, *database, appData, rest);
        } else if (command == QLatin1String("organise")) {
            code = organise(*database, rest);
        } else if (command == QLatin1String("trash")) {
            code = trash(*database, rest);
        } else if (command == QLatin1String("restore")) {
            code = restoreTrash(*database);
        } else if (command == QLatin1String("duplicates")) {
            code = deleteDuplicates(*database, appData, rest);
        } else if (command == QLatin1String("approve") && !rest.isEmpty()) {
            const auto approved = vlx::SubtitleReviewService(*database).approveReviewItem(rest[0].toLongLong());
            if (!approved) say(QStringLiteral("approve failed: ") + approved.error());
            code = approved && *approved ? 0 : 5;
        } else if (command == QLatin1String("offset") && rest.size() == 3) {
            code = shiftSubtitle(*database, rest);
        } else if (command == QLatin1String("embed") && rest.size() == 2) {
            vlx::EmbedTags tags;
            tags.title = rest[1];
            code = vlx::MetadataWriterService(*database).embedMetadata(rest[0], tags) ? 0 : 5;
        } else if (command == QLatin1String("export") && rest.size() == 1) {
            const auto entries = vlx::loadTrackRecordEntries(*database);
            const auto written =
                entries ? vlx::writeTrackRecordExport(*database, *entries, rest[0], vlx::TrackRecordExportFormat::Csv)
                        : vlx::Result<void>(tl::make_unexpected(entries.error().message));
            if (!written) say(QStringLiteral("export failed: ") + written.error());
            code = written ? 0 : 5;
        }
    }
    (void)vlx::closeLibraryDatabase(database, std::chrono::seconds(20));
    return code;
}
