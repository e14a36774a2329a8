/*
 * Takes one item from its stored proposal to a renamed file. `renameOneItem` does the checks that
 * need no reservation, settles the target and creates its folder, then `renameOnDisk` reserves the
 * target, journals the step, renames and runs the follow-ups. An item that is not renamed ends in
 * `leave`, which saves its status and turns it into the outcome. Exceptions thrown along the way
 * become an Error status in `renameOneItem`.
 */
#include "app/rename/batch/batch_rename_item.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/library/identify/media_name_parser.h"
#include "app/library/identify/parsed_context.h"
#include "app/library/scan/file_kinds.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/rename/batch/rename_target.h"
#include "app/rename/batch/renamed_file_follow_up.h"
#include "app/rename/naming/proposed_names.h"
#include "app/rename/yard/media_item_status.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace vlx {

namespace {

void saveItem(RenameRunContext& run, MediaItem& item) {
    // A failed save becomes an exception, so `leave` never returns an outcome that was not stored.
    auto saved = run.database.run([&item](DbSession& session) { return saveMediaItem(session, item); });
    if (!saved) throw std::runtime_error(saved.error().message.toStdString());
}

ItemRenameOutcome leave(RenameRunContext& run, MediaItem& item, const char* status,
                        const std::optional<QString>& message) {
    item.status = QString::fromLatin1(status);
    // Without a message the item keeps the `errorLog` it already had, as happens with No Action.
    if (message) item.errorLog = message;
    saveItem(run, item);
    if (item.status == QLatin1String(yard_status::Conflict)) return ItemRenameOutcome::Conflict;
    if (item.status == QLatin1String(yard_status::NoAction)) return ItemRenameOutcome::NoAction;
    // Every status other than the two tested above counts as an error.
    return ItemRenameOutcome::Error;
}

QString missingSourceMessage(const QString& path) {
    return QStringLiteral(
               "File not found on disk — it may have been moved, renamed, or deleted outside VLX.\n"
               "Last known location: ") +
           path + QStringLiteral("\nRemove the item from the list, or re-import it from its new location.");
}

QString crossVolumeMessage(const QString& target) {
    return QStringLiteral("The folder \"") + QFileInfo(target).path() +
           QStringLiteral("\" is on another file system, so the file was not moved there. Nothing was changed.");
}

void refreshTvName(MediaItem& item, const RenameRunContext& run) {
    const ParsedContext parse = parseMediaName(item.fileName, item.originalPath);
    // Without both a season and an episode in the file name, the item keeps its stored numbers and
    // name.
    if (!parse.season() || !parse.episode()) return;
    item.season = parse.season();
    item.episode = parse.episode();
    // Assigned even when the parse has no end episode, so the end of an earlier range does not
    // linger.
    item.episodeEnd = parse.episodeEnd();
    // The show name is the chosen one, else the first candidate's, else the parsed one. The last
    // fallback tests for empty text, so an empty chosen name goes straight to the parsed name
    // without trying the candidate.
    QString show = chosenNameForItem(item, run.chosen).value_or(firstCandidateName(item.candidatesJson));
    if (show.isEmpty()) show = parse.showName().value_or(QString());
    // Dropped before the naming call below, so that the new file name is not built from a title
    // that holds an episode marker.
    if (hasEpisodeMarker(item.episodeTitle, show)) item.episodeTitle = std::nullopt;
    nameEpisodeFile(item, show, proposeOptionsOf(run.settings.naming));
}

// The rename itself, inside the target's reservation; the follow-ups run
// while it is still held.
ItemRenameOutcome renameOnDisk(RenameRunContext& run, MediaItem& item, const QString& source, const QString& target) {
    // Held in a local until this function returns, so it covers the free-name check, the rename
    // and the follow-ups.
    std::optional<TargetPathReservation> reservation = reserveTargetPath(target);
    if (!reservation) return leave(run, item, yard_status::Conflict, concurrentRenameMessage(target));
    // "Film.mkv" to "film.mkv" counts as case-only. The taken check is skipped for it, because
    // where the file system ignores case the target name would find the source file itself.
    const bool caseOnly = source.compare(target, Qt::CaseInsensitive) == 0;
    if (!caseOnly && fileIdentity(target)) return leave(run, item, yard_status::Conflict, nameTakenInFolderMessage());

    crashPoint("run-before-intent");
    auto journalled = run.journal.intent({QString(kFileOpRename), source, target, run.batchId, item.id, std::nullopt});
    // Thrown while the disk is still untouched; the caller's catch stores it as an Error.
    if (!journalled) throw std::runtime_error(journalled.error().message.toStdString());
    crashPoint("run-after-intent");
    // The check above cannot rule out a file that appears in the meantime, so the rename itself
    // also refuses to replace one and reports Taken.
    const RenameResult renamed = caseOnly ? renameCaseSafe(source, target) : renameNoReplace(source, target);
    if (renamed.outcome != RenameOutcome::Done) {
        // The step was journalled but did not happen, so it is closed here. Failing to close it is
        // only logged, and the item still gets the status that fits the rename's outcome.
        if (auto aborted = run.journal.markAborted({*journalled}); !aborted) {
            qWarning().noquote() << "renameReady: could not close journal step:" << aborted.error().message;
        }
    }
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            break;
        case RenameOutcome::Taken:
            return leave(run, item, yard_status::Conflict, nameTakenInFolderMessage());
        case RenameOutcome::CrossVolume:
            return leave(run, item, yard_status::Error, crossVolumeMessage(target));
        case RenameOutcome::Failed:
            return leave(run, item, yard_status::Error, renamed.message);
    }
    crashPoint("run-after-rename");
    run.renamedSources.append(source);
    // The file is renamed whatever happens next: a failing follow-up is logged
    // and never turns it into a file that was "not renamed".
    try {
        // The step's id goes along because nothing in this function closes the step after a
        // successful rename.
        followRenamedFile(run, item, source, target, *journalled);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "renameReady: follow-ups of" << item.fileName << "stopped:" << failure.what();
    }
    return ItemRenameOutcome::Renamed;
}

}  // namespace

QString nameTakenInFolderMessage() {
    return QStringLiteral(
        "A file with this name is already in the folder, so this one was not renamed. Nothing was overwritten.");
}

void refreshProposalBeforeRename(MediaItem& item, const RenameRunContext& run) {
    if (item.customNameApplied || item.manualOverride) return;
    if (item.type == u"TV") {
        refreshTvName(item, run);
    } else if (item.type == u"Movie") {
        ProposeOptions options = proposeOptionsOf(run.settings.naming);
        // Films use this mode whatever the naming settings say; only the local copy of the options
        // is changed.
        options.multiEpisodeTitleMode = QStringLiteral("first");
        proposeItemName(item, run.chosen, options);
    }
}

ItemRenameOutcome renameOneItem(RenameRunContext& run, MediaItem& item, bool clashes) {
    // Stands outside the try, so a failed save here goes straight to the caller without a second
    // attempt.
    if (clashes) return leave(run, item, yard_status::Conflict, QString::fromLatin1(kBatchClashExplanation));
    try {
        if (!fileIdentity(item.originalPath)) {
            item.newName = std::nullopt;
            return leave(run, item, yard_status::Error, missingSourceMessage(item.originalPath));
        }
        // Must come before the target is worked out, since the target is built from the item as
        // this call leaves it.
        refreshProposalBeforeRename(item, run);
        const std::optional<QString> target = renameTargetPath(item, run.layouts);
        if (!target) throw std::runtime_error("The item has no proposed name, so it could not be renamed.");
        // Checked before the folder is made, so a target outside the allowed folder creates
        // nothing on disk.
        if (!targetStaysInFolder(item, run.layouts))
            return leave(run, item, yard_status::Error, targetEscapesFolderMessage());
        const QString targetFolder = QFileInfo(*target).path();
        // `mkpath` also succeeds when the folder already exists.
        if (!QDir().mkpath(targetFolder)) {
            throw std::runtime_error(
                QString(QStringLiteral("The folder ") + targetFolder + QStringLiteral(" could not be created."))
                    .toStdString());
        }
        const QString source = canonicalLibraryPath(item.originalPath);
        // Exact comparison: a name that differs only in letter case is still renamed.
        if (source == *target) return leave(run, item, yard_status::NoAction, std::nullopt);
        return renameOnDisk(run, item, source, *target);
    } catch (const std::exception& failure) {
        // A save that failed inside the try arrives here too, so the row is tried once more as an
        // Error; if that fails as well, the exception leaves the function.
        return leave(run, item, yard_status::Error, QString::fromUtf8(failure.what()));
    }
}

}  // namespace vlx
