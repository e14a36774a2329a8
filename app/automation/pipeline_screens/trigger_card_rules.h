#pragma once

#include "app/db/tables/pipeline_trigger_config.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The rules of the card "What starts this <noun>": pure.

inline constexpr int kMaxTriggersPerPipeline = 8;

// A fresh schedule trigger of a pipeline: on, daily at 03:00, no folder.
PipelineTrigger newScheduleTrigger(qint64 templateId, const QDateTime& now);
// When an enabled schedule runs next: now when it is due, else its next slot
// or the end of its interval; none for every other trigger.
std::optional<QDateTime> nextTriggerRun(const PipelineTrigger& trigger, const QDateTime& now);
// "2025-03-07 09:05", in local time.
QString triggerTimeText(const QDateTime& at);
// "Not run yet." or "Last 2025-03-07 09:05: 2 of 3 done".
QString triggerLastRunLine(const PipelineTrigger& trigger);

// The hours the interval box offers, and the entry it shows for a stored value.
const std::vector<int>& triggerIntervalChoices();
int shownTriggerInterval(int storedHours);
QString triggerIntervalLabel(int hours);

// A new-files folder that is set and lies in no library root (`isFolderInLibrary`).
bool isOutsideLibrary(const QString& folder, const QStringList& rootPaths);
QString addTriggerLimitLine(const QString& noun);

}  // namespace vlx
