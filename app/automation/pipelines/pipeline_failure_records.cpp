/*
 * Turns one failed step of a run into the sentences, JSON summary and Track Record entry that tell
 * of it. The functions work on plain indexes and on the status words that the executor writes,
 * compared as text. `recordPipelineFailure` is the last stage: it builds the entry and takes its
 * details from `pipelineFailureSummaryJson`, which in turn takes its note from
 * `describeFallbackOutcome`. `failedStepErrorText` stands apart and serves the run's own error
 * message.
 */
#include "app/automation/pipelines/pipeline_failure_records.h"

#include "app/core/json.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vlx {
namespace {

// Indexes count from 0 and the text from 1: {0, 2} gives "step 1 and step 3".
QString stepNames(const std::vector<int>& indexes) {
    QStringList names;
    for (int index : indexes) names << QStringLiteral("step ") + QString::number(index + 1);
    return names.join(QStringLiteral(" and "));
}

// True if at least one fallback came to an outcome of its own. "cancelled", "notTaken" and
// "pending" don't count.
bool fallbackRan(const std::vector<QString>& statuses) {
    static const QStringList ran{QStringLiteral("succeeded"), QStringLiteral("skipped"), QStringLiteral("failed"),
                                 QStringLiteral("review")};
    return std::any_of(statuses.begin(), statuses.end(), [](const QString& status) { return ran.contains(status); });
}

}  // namespace

// Each phrase is made to follow "step N" in a sentence. Words not listed, such as "notTaken" and
// "pending", end up at "did not run".
QString fallbackOutcomePhrase(const QString& status) {
    if (status == QLatin1StringView("succeeded")) return QStringLiteral("worked in place of this step");
    if (status == QLatin1StringView("failed")) return QStringLiteral("failed too");
    if (status == QLatin1StringView("skipped")) return QStringLiteral("had nothing to do");
    if (status == QLatin1StringView("review")) return QStringLiteral("stopped for review");
    if (status == QLatin1StringView("cancelled")) return QStringLiteral("was stopped before it finished");
    return QStringLiteral("did not run");
}

// `statuses` runs parallel to `indexes`: entry 0 belongs to the first fallback, whatever its step
// number.
QString describeFallbackOutcome(const std::vector<int>& indexes, const std::vector<QString>& statuses) {
    // Only differing outcomes need a phrase for each step. Indexes {1, 2} with "failed" and
    // "succeeded" give "Its fallbacks went different ways: step 2 failed too, and step 3 worked in
    // place of this step."
    const bool mixed =
        indexes.size() >= 2 && std::adjacent_find(statuses.begin(), statuses.end(), std::not_equal_to<>()) !=
                                   statuses.end();
    if (mixed) {
        QStringList parts;
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            parts << QStringLiteral("step %1 %2").arg(indexes[i] + 1).arg(fallbackOutcomePhrase(statuses.at(i)));
        }
        // There are at least two parts here, so one is left to join after the last is taken off.
        const QString last = parts.takeLast();
        return QStringLiteral("Its fallbacks went different ways: ") + parts.join(QStringLiteral(", ")) +
               QStringLiteral(", and ") + last + QStringLiteral(".");
    }
    // From here on the outcomes are all alike, so the first one speaks for all of them.
    const QString first = statuses.empty() ? QString() : statuses.front();
    const bool one = indexes.size() == 1;
    const QString names = stepNames(indexes);
    const QString ran = (one ? QStringLiteral("its fallback (") : QStringLiteral("its fallbacks (")) + names +
                        QStringLiteral(")");
    const QString has =
        (one ? QStringLiteral("a fallback (") : QStringLiteral("fallbacks (")) + names + QStringLiteral(")");
    const QString they = one ? QStringLiteral("it") : QStringLiteral("they");
    if (first == QLatin1StringView("succeeded"))
        return QStringLiteral("The pipeline ran ") + ran + QStringLiteral(" in place of this step.");
    if (first == QLatin1StringView("failed"))
        return QStringLiteral("The pipeline ran ") + ran + QStringLiteral(", and ") +
               (one ? QStringLiteral("that") : QStringLiteral("those")) + QStringLiteral(" failed too.");
    if (first == QLatin1StringView("skipped"))
        return QStringLiteral("The pipeline ran ") + ran + QStringLiteral(", but ") + they +
               QStringLiteral(" had nothing to do, so this failure stands.");
    if (first == QLatin1StringView("review"))
        return QStringLiteral("The pipeline ran ") + ran + QStringLiteral(", which stopped for review.");
    if (first == QLatin1StringView("cancelled"))
        return QStringLiteral("This step has ") + has +
               QStringLiteral(", but the run was stopped before it finished.");
    // Covers fallbacks that were not reached or not taken, and an empty status list.
    return QStringLiteral("This step has ") + has + QStringLiteral(", but the run ended before ") + they +
           QStringLiteral(" ran.");
}

// Here `statuses` and `errors` cover all steps of the run and are indexed by step number, unlike
// the parallel lists of `describeFallbackOutcome`. An index outside them makes `at` throw.
QString failedStepErrorText(int index, const std::vector<int>& fallbacks, const std::vector<QString>& statuses,
                            const std::vector<std::optional<QString>>& errors) {
    // With the error "A." at step 0 and "B." at its failed fallback, step 1, the text becomes "A.
    // Its fallback, step 2, failed too: B."
    QStringList parts{errors.at(static_cast<std::size_t>(index)).value_or(QStringLiteral("(no error message)"))};
    for (int fallback : fallbacks) {
        const auto j = static_cast<std::size_t>(fallback);
        if (statuses.at(j) != QLatin1StringView("failed")) continue;
        // The error text is put in last, so a "%1" inside it is left as it is.
        parts << QStringLiteral("Its fallback, step %1, failed too: %2")
                     .arg(fallback + 1)
                     .arg(errors.at(j).value_or(QStringLiteral("no reason was given")));
    }
    return parts.join(QStringLiteral(" "));
}

// `failedStepIndex` and `fallbackStepIndexes` count from 0, while the note counts steps from 1.
QString pipelineFailureSummaryJson(const PipelineFailure& failure) {
    Json summary = Json::object();
    summary["runId"] = failure.runId;
    summary["templateId"] = failure.templateId;
    summary["templateName"] = failure.templateName.toStdString();
    summary["failedStepIndex"] = failure.stepIndex;
    summary["failedStepKind"] = failure.stepKind.toStdString();
    summary["error"] = failure.error.value_or(QStringLiteral("(no error message)")).toStdString();
    // The three fallback keys are left out when the step has no fallback, so a reader must not
    // expect them.
    if (!failure.fallbackIndexes.empty()) {
        summary["fallbackStepIndexes"] = failure.fallbackIndexes;
        summary["fallbackRan"] = fallbackRan(failure.fallbackStatuses);
        summary["note"] = describeFallbackOutcome(failure.fallbackIndexes, failure.fallbackStatuses).toStdString();
    }
    return QString::fromStdString(summary.dump());
}

// The source is where the run started and the target is the path the failed step was given. They
// differ only if an earlier step moved the run to a new path.
DbResult<void> recordPipelineFailure(LibraryDatabase& database, const PipelineFailure& failure) {
    TrackRecordEntry entry;
    entry.sourcePath = failure.runPath;
    entry.targetPath = failure.givenPath;
    entry.originalFileName = QFileInfo(failure.runPath).fileName();
    entry.newFileName = QFileInfo(failure.givenPath).fileName();
    entry.sourceDirectory = QFileInfo(failure.runPath).path();
    entry.changedAt = failure.finishedAt;
    entry.source = QStringLiteral("pipeline");
    entry.changeType = QStringLiteral("pipeline_failure");
    entry.details = pipelineFailureSummaryJson(failure);
    auto saved = saveTrackRecordEntry(database, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

}  // namespace vlx
