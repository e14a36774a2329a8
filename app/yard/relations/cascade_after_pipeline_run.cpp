/*
 * Runs the cascade that follows a pipeline run and turns its result into notices. It first asks
 * the service for a parent with following children, then has it offer and do the renames, and
 * reports what went wrong through the caller's callbacks. Both steps are asynchronous, and one
 * shared promise ties them to the future handed back at the start.
 */
#include "app/yard/relations/cascade_after_pipeline_run.h"

#include "app/core/guarded_continuation.h"

#include <QFileInfo>
#include <QPromise>

#include <memory>

namespace vlx {

namespace {

QString detailLines(const std::vector<const CascadeOutcome*>& outcomes) {
    QStringList lines;
    for (const CascadeOutcome* outcome : outcomes) {
        // For "/tv/a.srt" and the error "Target file already exists" the line reads "a.srt: Target
        // file already exists".
        lines << QFileInfo(outcome->path).fileName() + QStringLiteral(": ") + outcome->error.value_or(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

std::vector<CascadeNotice> cascadeOutcomeNotices(const std::vector<CascadeOutcome>& outcomes) {
    // Both lists point into `outcomes`, so they are used up before this function returns.
    std::vector<const CascadeOutcome*> failed;
    std::vector<const CascadeOutcome*> unrecorded;
    for (const CascadeOutcome& outcome : outcomes) {
        // An outcome lands in one list at most. Of three outcomes, one not renamed, one renamed
        // but unrecorded and one fully recorded, the first two give a notice each and the third
        // gives none.
        if (!outcome.renamed) failed.push_back(&outcome);
        if (outcome.renamed && !outcome.recorded) unrecorded.push_back(&outcome);
    }
    std::vector<CascadeNotice> notices;
    if (!failed.empty()) {
        notices.push_back(CascadeNotice{
            failed.size() == 1 ? QStringLiteral("A related file could not be renamed to match")
                               : QStringLiteral("%1 related files could not be renamed to match").arg(failed.size()),
            detailLines(failed),
            QStringLiteral("The main rename already went through. Rename the files listed in the details by hand, or "
                           "undo the rename in Track Record.")});
    }
    if (!unrecorded.empty()) {
        notices.push_back(CascadeNotice{
            unrecorded.size() == 1
                ? QStringLiteral("A related file was renamed but is not in Track Record")
                : QStringLiteral("%1 related files were renamed but are not in Track Record").arg(unrecorded.size()),
            detailLines(unrecorded),
            QStringLiteral("The files have their new names. VLX adds the missing entries when it next starts; until "
                           "then these renames cannot be undone from Track Record.")});
    }
    return notices;
}

CascadeNotice cascadeStoppedNotice(const QString& error) {
    return CascadeNotice{QStringLiteral("Could not rename the related files to match"), error,
                         QStringLiteral("The main rename already went through. Rename the related files by hand, or "
                                        "undo the rename in Track Record.")};
}

QFuture<void> cascadeAfterPipelineRun(CascadeRenameService& service, const QString& path,
                                      const CascadeAfterRunCalls& calls) {
    // Shared because QPromise cannot be copied, while the callbacks below each keep a copy of
    // `done`.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    if (path.isEmpty()) {
        promise->finish();
        return promise->future();
    }
    // Each path through the callbacks has to end here, or the future would end as cancelled when
    // the last copy of the promise goes.
    auto done = [promise] { promise->finish(); };
    auto tell = [calls](const CascadeNotice& notice) {
        // Asked anew for each notice, since the panel can close while files are being renamed; the
        // renames then still stand, but nothing is shown.
        if (calls.isPanelShown()) calls.showNotice(notice);
    };
    continueOnThreadOf(&service, service.findParentWithFollowingChildren(path),
                       [&service, path, calls, done, tell](const DbResult<std::optional<qint64>>& parent) {
                           if (!parent) {
                               tell(cascadeStoppedNotice(parent.error().message));
                               return done();
                           }
                           // No parent with children, or a closed panel, ends the cascade quietly
                           // before the user is asked anything.
                           if (!*parent || !calls.isPanelShown()) return done();
                           // The stem comes from the path after the run, so the children take the
                           // parent's new name.
                           continueOnThreadOf(
                               &service, service.offerCascadeRename(calls.chooser, **parent, derivedFileStem(path)),
                               [done, tell](const CascadeRunResult& result) {
                                   if (!result) {
                                       tell(cascadeStoppedNotice(result.error()));
                                   } else {
                                       for (const CascadeNotice& notice : cascadeOutcomeNotices(*result)) tell(notice);
                                   }
                                   done();
                               });
                       });
    return promise->future();
}

}  // namespace vlx
