#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// "worked in place of this step", "failed too", … for one fallback's status word.
QString fallbackOutcomePhrase(const QString& status);
// The sentence on what a failed step's fallbacks did.
QString describeFallbackOutcome(const std::vector<int>& indexes, const std::vector<QString>& statuses);
// The final error of a run that failed at `index`: its error, then the
// errors of those of its `fallbacks` that failed too.
QString failedStepErrorText(int index, const std::vector<int>& fallbacks, const std::vector<QString>& statuses,
                            const std::vector<std::optional<QString>>& errors);

// One failed step of a run, as its Track Record entry tells it.
struct PipelineFailure {
    QDateTime finishedAt;
    QString givenPath;  // the path the failed step was given
    std::optional<QString> error;
    int stepIndex = 0;
    QString stepKind;
    qint64 runId = 0;
    QString runPath;  // where the run started
    qint64 templateId = 0;
    QString templateName;
    std::vector<int> fallbackIndexes;
    std::vector<QString> fallbackStatuses;
};

// The JSON summary stored as the entry's details.
QString pipelineFailureSummaryJson(const PipelineFailure& failure);
// Inserts the "pipeline" / "pipeline_failure" entry. Blocking.
DbResult<void> recordPipelineFailure(LibraryDatabase& database, const PipelineFailure& failure);

}  // namespace vlx
