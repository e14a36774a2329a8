#include "app/rename/journalled/planned_file_steps.h"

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

DbResult<void> PlannedFileSteps::writeAhead(const QList<FileOpIntent>& steps) {
    closeUntaken();
    if (steps.isEmpty()) return {};
    auto written = journalFileOpIntents(database_, steps);
    if (!written) return tl::make_unexpected(written.error());
    QList<qint64> twice;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString key = keyOf(steps[i].source, steps[i].target);
        if (ids_.contains(key)) {
            twice.append(written->at(i));
        } else {
            ids_.insert(key, written->at(i));
        }
    }
    closeStepsNotTaken(database_, twice);
    return {};
}

std::optional<qint64> PlannedFileSteps::take(const QString& from, const QString& to) {
    const auto found = ids_.constFind(keyOf(from, to));
    if (found == ids_.cend()) return std::nullopt;
    const qint64 id = found.value();
    ids_.erase(found);
    return id;
}

void PlannedFileSteps::closeUntaken() {
    if (ids_.isEmpty()) return;
    const QList<qint64> untaken = ids_.values();
    ids_.clear();
    closeStepsNotTaken(database_, untaken);
}

}  // namespace vlx
