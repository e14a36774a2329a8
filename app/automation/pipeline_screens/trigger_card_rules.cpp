/*
 * Works out what a pipeline's trigger card shows: the defaults of a new trigger, its next and last
 * run, and the interval entries. The caller passes the current time in, and isScheduleDue decides
 * whether a daily schedule runs at once. Triggers are read here, not changed.
 */
#include "app/automation/pipeline_screens/trigger_card_rules.h"

#include "app/automation/triggers/pipeline_trigger_runner.h"
#include "app/catalog/roots/folder_in_library.h"


#include <algorithm>

namespace vlx {

namespace {

QDateTime slotOn(const QDate& day, int minutes) {
    // Minutes count from midnight; the clamp keeps the QTime valid, so 1500 becomes 1439, which is
    // 23:59.
    const int clamped = std::clamp(minutes, 0, 1439);
    return QDateTime(day, QTime(clamped / 60, clamped % 60));
}

}  // namespace

PipelineTrigger newScheduleTrigger(qint64 templateId, const QDateTime& now) {
    PipelineTrigger trigger;
    trigger.templateId = templateId;
    trigger.kind = PipelineTriggerKind::Schedule;
    trigger.enabled = true;
    trigger.cadence = ScheduleCadence::DailyAt;
    trigger.dailyAtMinutes = 180;
    // Not used while the cadence is daily, but it is one of triggerIntervalChoices, so the
    // interval box has a matching entry.
    trigger.intervalHours = 24;
    trigger.createdAt = now;
    return trigger;
}

std::optional<QDateTime> nextTriggerRun(const PipelineTrigger& trigger, const QDateTime& now) {
    if (!trigger.enabled || trigger.kind != PipelineTriggerKind::Schedule) return std::nullopt;
    // A trigger that has not fired yet counts its interval from its creation.
    const QDateTime base = trigger.lastFiredAt.value_or(trigger.createdAt);
    if (trigger.cadence == ScheduleCadence::IntervalHours) {
        const QDateTime next = base.addSecs(static_cast<qint64>(trigger.intervalHours) * 3600);
        // An interval that already ended gives now, not a time in the past.
        return next < now ? now : next;
    }
    if (isScheduleDue(trigger, now)) return now;
    QDateTime latest = slotOn(now.date(), trigger.dailyAtMinutes);
    // Finds the last slot not after now; the result is the day after it. With 180 minutes, 02:00
    // gives today 03:00 and 10:00 gives tomorrow 03:00.
    if (latest > now) latest = slotOn(now.date().addDays(-1), trigger.dailyAtMinutes);
    return slotOn(latest.date().addDays(1), trigger.dailyAtMinutes);
}

QString triggerTimeText(const QDateTime& at) {
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString triggerLastRunLine(const PipelineTrigger& trigger) {
    if (!trigger.lastFiredAt) return QStringLiteral("Not run yet.");
    QString line = QStringLiteral("Last ") + triggerTimeText(*trigger.lastFiredAt);
    if (trigger.lastResult && !trigger.lastResult->isEmpty()) line += QStringLiteral(": ") + *trigger.lastResult;
    return line;
}

const std::vector<int>& triggerIntervalChoices() {
    static const std::vector<int> hours{1, 2, 4, 6, 8, 12, 24, 48, 72, 168};
    return hours;
}

int shownTriggerInterval(int storedHours) {
    const auto& hours = triggerIntervalChoices();
    // 24 must stay in the list: a stored 5 is shown as 24.
    return std::find(hours.begin(), hours.end(), storedHours) != hours.end() ? storedHours : 24;
}

QString triggerIntervalLabel(int hours) {
    return hours == 1 ? QStringLiteral("Every hour") : QStringLiteral("Every %1 hours").arg(hours);
}

bool isOutsideLibrary(const QString& folder, const QStringList& rootPaths) {
    // Trimming only tests for a blank folder, which counts as not set.
    return !folder.trimmed().isEmpty() && !isFolderInLibrary(folder, rootPaths);
}

QString addTriggerLimitLine(const QString& noun) {
    return QStringLiteral("A %1 can have %2 triggers. Remove one to add another.").arg(noun).arg(kMaxTriggersPerPipeline);
}

}  // namespace vlx
