/*
 * Keeps a first-in, first-out queue of journal writes under way and a table of the steps already
 * durable, keyed by source and target. Pieces enter the queue with their steps, move into the
 * table when waited for, and leave it one by one as disk steps take them; what remains at the end
 * is closed in one call.
 */
#include "app/file_changes/journalled/planned_file_steps.h"

#include <QDebug>

namespace vlx {

namespace {

void closeStepsNotTaken(LibraryDatabase& database, const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    if (auto aborted = markFileOpsAborted(database, ids); !aborted) {
        // Still open, they are settled from the disk at the next start.
        qWarning().noquote() << "File change: could not close steps planned and not taken:" << aborted.error().message;
    }
}

}  // namespace

PlannedFileSteps::~PlannedFileSteps() {
    closeUntaken();
}

std::size_t PlannedFileSteps::writeAheadInBackground(const QList<FileOpIntent>& steps) {
    // The facts the journal is given are the ones the steps keep here.
    QList<FileOpIntent> looked = steps;
    for (FileOpIntent& step : looked) {
        // Facts the caller brought are kept. The rest are filled in before the list goes to the
        // journal, so the identity `take` gives later is the journalled one.
        if (!step.sourceFacts) step.sourceFacts = fileRecordFacts(step.source);
    }
    QFuture<DbResult<QList<qint64>>> written = submitFileOpIntents(database_, looked);
    underWay_.push_back(Piece{std::move(looked), std::move(written)});
    return pieces_++;
}

void PlannedFileSteps::awaitPiece(std::size_t piece) {
    // Pieces leave strictly in order: waiting for piece 2 first takes in 0 and 1, and asking for
    // piece 1 afterwards returns at once.
    while (awaited_ <= piece && !underWay_.empty()) {
        const Piece next = std::move(underWay_.front());
        underWay_.pop_front();
        // Counted before the result is looked at, so a failed piece is not waited for again.
        ++awaited_;
        const DbResult<QList<qint64>> written = next.written.result();
        if (!written) {
            qWarning().noquote() << "File change: could not write the planned steps down together:"
                                 << written.error().message;
            continue;
        }
        QList<qint64> twice;
        for (qsizetype i = 0; i < next.steps.size(); ++i) {
            const FileOpIntent& step = next.steps[i];
            const QString key = keyOf(step.source, step.target);
            if (steps_.contains(key)) {
                // Ids match the steps by position, so index i is the journal id of this very copy;
                // the first one stays planned.
                twice.append(written->at(i));
                continue;
            }
            const std::optional<FileRecordFacts>& facts = step.sourceFacts;
            steps_.insert(key, Step{written->at(i), facts ? std::optional(facts->identity) : std::nullopt});
        }
        closeStepsNotTaken(database_, twice);
    }
}

std::optional<PlannedFileSteps::Step> PlannedFileSteps::take(const QString& from, const QString& to) {
    const auto found = steps_.constFind(keyOf(from, to));
    if (found == steps_.cend()) return std::nullopt;
    const Step step = found.value();
    steps_.erase(found);
    return step;
}

void PlannedFileSteps::closeUntaken() {
    // The count is unsigned: without this test, zero pieces would wrap round to a huge piece
    // number.
    if (pieces_ > 0) awaitPiece(pieces_ - 1);
    pieces_ = 0;
    awaited_ = 0;
    if (steps_.isEmpty()) return;
    QList<qint64> untaken;
    for (const Step& step : std::as_const(steps_)) untaken << step.id;
    steps_.clear();
    closeStepsNotTaken(database_, untaken);
}

}  // namespace vlx
