// The Queue tab's flows that ask the user first or wait for a file operation.
#include "app/core/guarded_continuation.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue/transcode_queue_view.h"
#include "app/media/ui/transcode/transcode_queue_tab.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/notices.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace vlx {

namespace {

// `cancel` also stands for a box closed without choosing one of the two file buttons, so nothing
// is removed unless the user picks an answer.
enum class PartialFilesAnswer { cancel, keep, remove };

// The question before jobs with unfinished files leave the queue.
PartialFilesAnswer askAboutPartialFiles(QWidget* parent, const QString& title, const QString& verb, int files,
                                        qint64 totalBytes) {
    QMessageBox box(QMessageBox::Question, title, partialFilesQuestion(files, totalBytes), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("transcode-queue-partial-files-dialog"));
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Qt reads a single "&" in button text as the mark of a keyboard shortcut, so the text goes
    // through literalAmpersands() to show the sign itself.
    QPushButton* keep =
        box.addButton(literalAmpersands(QStringLiteral("Keep files & %1").arg(verb)), QMessageBox::AcceptRole);
    keep->setObjectName(QStringLiteral("transcode-queue-keep-files"));
    // The button's own callback is empty because the answer is read from clickedButton() after
    // exec(). The box takes ownership of the button when it is added.
    auto* remove = new DangerButton(literalAmpersands(QStringLiteral("Delete files & %1").arg(verb)), [] {});
    remove->setObjectName(QStringLiteral("transcode-queue-delete-files"));
    box.addButton(remove, QMessageBox::DestructiveRole);
    box.exec();
    if (box.clickedButton() == keep) return PartialFilesAnswer::keep;
    if (box.clickedButton() == remove) return PartialFilesAnswer::remove;
    return PartialFilesAnswer::cancel;
}

// Deletes the jobs' unfinished files one after another, then hands over the
// paths of those that could not be deleted.
void deletePartialsInTurn(TranscodeQueueService* queue, std::vector<TranscodeJob> jobs, std::size_t index,
                          QStringList failures, std::function<void(const QStringList&)> done) {
    // Works as a chain: the step for `index` starts one deletion, and its continuation calls this
    // function with index + 1. For three jobs it runs with 0, 1 and 2, and the call with 3 reports
    // the failures. A failed deletion is noted and the chain goes on.
    if (index == jobs.size()) {
        done(failures);
        return;
    }
    const int jobNumber = jobs[index].jobNumber;
    const QFuture<bool> deleting = queue->deletePartialOutput(jobNumber);
    // The continuation is tied to the queue rather than to the tab, so the remaining files are
    // still dealt with if the tab goes away midway.
    continueOnThreadOf(queue, deleting, [queue, jobs, index, failures, done](bool deleted) {
        QStringList noted = failures;
        if (!deleted) noted << jobs[index].partialOutputPath.value_or(jobs[index].outputPath);
        deletePartialsInTurn(queue, jobs, index + 1, noted, done);
    });
}

}  // namespace

void TranscodeQueueTab::cancelFlow(int jobNumber) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Stop this conversion?");
    question.text = QStringLiteral(
        "The conversion stops now and cannot be picked up where it left off. Your original "
        "file is not changed. The part already converted goes to the VLX trash, so nothing "
        "half-written is left beside your file, and its row lets you delete it for good.");
    question.cancel = QStringLiteral("Keep converting");
    question.accept = QStringLiteral("Stop conversion");
    question.destructive = true;
    question.boxName = QStringLiteral("transcode-queue-cancel-dialog");
    question.acceptName = QStringLiteral("transcode-queue-stop");
    // The question runs its own event loop, in which the tab can be destroyed. `alive` has to be
    // tested before isVisible(), which would otherwise be called on a deleted object.
    QPointer<TranscodeQueueTab> alive(this);
    if (!askToConfirm(this, question) || !alive || !isVisible()) return;
    queue_->cancelJob(jobNumber);
}

void TranscodeQueueTab::clearFlow(bool failedOnly) {
    int files = 0;
    qint64 total = 0;
    for (const TranscodeQueueService::PartialOutput& partial : queue_->partialOutputs()) {
        // Counts only the files of jobs this clear is about: failed ones, or those with a finished
        // status. A job still running is in neither group, so its partial file does not add to the
        // question's numbers.
        if (failedOnly ? partial.status != TranscodeStatus::failed : !isFinishedTranscodeStatus(partial.status))
            continue;
        ++files;
        total += partial.bytes;
    }
    const auto clear = [this, failedOnly](bool deleteFiles) {
        if (failedOnly) queue_->clearFailed(deleteFiles);
        else queue_->clearFinished(deleteFiles);
    };
    // With no partial files there is nothing to decide, so the jobs are cleared without a
    // question.
    if (files == 0) {
        clear(false);
        return;
    }
    QPointer<TranscodeQueueTab> alive(this);
    const QString kind = failedOnly ? QStringLiteral("failed") : QStringLiteral("finished");
    const PartialFilesAnswer answer =
        askAboutPartialFiles(this, QStringLiteral("Clear %1 jobs").arg(kind), QStringLiteral("clear"), files, total);
    if (!alive || answer == PartialFilesAnswer::cancel) return;
    clear(answer == PartialFilesAnswer::remove);
}

void TranscodeQueueTab::removeSelectedFlow() {
    // The selection is copied before the question, so the same jobs are removed at the end even if
    // the selection changes while the box is open or files are being deleted.
    const QList<int> chosen = selected_.values();
    if (chosen.isEmpty()) return;
    std::vector<TranscodeJob> withFiles;
    for (const TranscodeJob& job : jobs_)
        if (chosen.contains(job.jobNumber) && job.partialOutputPath) withFiles.push_back(job);
    QPointer<TranscodeQueueTab> alive(this);
    // Last step of each path that removes jobs. It runs after the deletions, since
    // deletePartialOutput() is given only a job number and the queue must still know the job. The
    // jobs are removed before the tab is checked, so this happens even when the tab is gone; only
    // the redraw and the notice need it.
    const auto finish = [queue = queue_, alive, chosen](const QStringList& notDeleted) {
        queue->removeJobs(chosen);
        if (!alive || !alive->isVisible()) return;
        alive->selected_.clear();
        alive->redraw();
        if (notDeleted.isEmpty()) return;
        showClosableNotice(alive,
                           QStringLiteral("Could not delete %1 partial %2")
                               .arg(notDeleted.size())
                               .arg(notDeleted.size() == 1 ? QStringLiteral("file") : QStringLiteral("files")),
                           notDeleted.join(QLatin1Char('\n')), NoticeSeverity::Warning);
    };
    if (withFiles.empty()) {
        finish({});
        return;
    }
    // An unknown size counts as 0: one file of 700 bytes and one of unknown size are announced as
    // two files with 700 bytes.
    qint64 total = 0;
    for (const TranscodeJob& job : withFiles) total += job.partialOutputBytes.value_or(0);
    const PartialFilesAnswer answer = askAboutPartialFiles(this, QStringLiteral("Remove selected jobs"),
                                                           QStringLiteral("remove"),
                                                           static_cast<int>(withFiles.size()), total);
    if (!alive || answer == PartialFilesAnswer::cancel || !isVisible()) return;
    if (answer == PartialFilesAnswer::keep) {
        finish({});
        return;
    }
    // Returns at once; `finish` is called a single time, after the last deletion, with the paths
    // that are still there.
    deletePartialsInTurn(queue_, std::move(withFiles), 0, {}, finish);
}

void TranscodeQueueTab::deletePartialFlow(int jobNumber) {
    const auto shown = std::find_if(jobs_.begin(), jobs_.end(),
                                    [jobNumber](const TranscodeJob& job) { return job.jobNumber == jobNumber; });
    if (shown == jobs_.end()) return;
    // The path is copied now because jobs_ may have changed by the time the deletion ends. A job
    // number no longer in the list ends the flow before anything is deleted.
    const QString path = shown->partialOutputPath.value_or(shown->outputPath);
    // Tied to the tab, unlike the chain above, because all that is left to do afterwards is to
    // show a notice on it.
    continueOnThreadOf(this, queue_->deletePartialOutput(jobNumber), [this, path](bool deleted) {
        if (deleted || !isVisible()) return;
        showClosableNotice(this, QStringLiteral("Could not delete partial output"), path, NoticeSeverity::Warning);
    });
}

}  // namespace vlx
