/*
 * Puts trigger reads and writes behind plain Result values, words the lines that name a trigger,
 * and turns schedules kept as settings into stored triggers. Each store method runs a table
 * function in a database session and passes on only the error's message. The migration reads a
 * schedule's keys, saves a trigger through saveTrigger, and only then removes the keys.
 */
#include "app/automation/triggers/pipeline_trigger_store.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {
namespace {

// Takes the value by copy or move so the payload, such as a whole trigger list, can be moved out.
template <typename T>
Result<T> asResult(DbResult<T> value) {
    if (!value) return tl::make_unexpected(value.error().message);
    return std::move(*value);
}

// Only a database error becomes a failure; which SaveOutcome came back is not passed on.
Result<void> asVoid(const DbResult<SaveOutcome>& value) {
    if (!value) return tl::make_unexpected(value.error().message);
    return {};
}

// Pads with a zero: 3 gives "03", 45 stays "45".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The keys removed once a schedule is handled. A suffix the migration reads must be listed here
// too, or its key stays in the settings.
const char* const kLegacySuffixes[] = {"mode", "interval_hours", "daily_minutes", "source_dir", "last_run_ms",
                                       "last_result"};

// The id is kept as the text found in the key, so a negative one works unchanged:
// "vlx_pipeline_sched_-3_mode".
QString legacyKey(const QString& templateId, const char* suffix) {
    return QStringLiteral("vlx_pipeline_sched_%1_%2").arg(templateId, QString::fromLatin1(suffix));
}

// A whole number of a legacy key: its default when absent, an error when it
// holds another type.
Result<qint64> legacyNumber(const SettingsStore& settings, const QString& key, qint64 fallback) {
    if (!settings.contains(key)) return fallback;
    if (const auto value = settings.getInt(key)) return *value;
    return tl::make_unexpected(QStringLiteral("The saved schedule setting %1 is not a whole number.").arg(key));
}

// An absent key gives an empty optional and a value of another type an error, so the caller can
// tell "not set" from "unreadable".
Result<std::optional<QString>> legacyText(const SettingsStore& settings, const QString& key) {
    if (!settings.contains(key)) return std::optional<QString>();
    if (const auto value = settings.getString(key)) return std::optional<QString>(*value);
    return tl::make_unexpected(QStringLiteral("The saved schedule setting %1 is not a text.").arg(key));
}

}  // namespace

QString triggerFolderName(const QString& folder) {
    // Both separators count on every platform, and empty parts are dropped: "C:\Photos\Inbox\"
    // gives "Inbox", while "/" has no parts and is returned as it is.
    const QStringList parts = folder.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    return parts.isEmpty() ? folder : parts.last();
}

QString triggerDescription(const PipelineTrigger& trigger) {
    switch (trigger.kind) {
        case PipelineTriggerKind::DriveAttached: {
            const QString name =
                trigger.label.isEmpty() ? QStringLiteral("drive ") + trigger.serial : trigger.label;
            if (trigger.folder.isEmpty()) return QStringLiteral("When %1 is attached").arg(name);
            // Both values go in with one call, so a "%2" inside a drive label is not replaced by
            // the folder name.
            return QStringLiteral("When %1 is attached (%2)").arg(name, triggerFolderName(trigger.folder));
        }
        case PipelineTriggerKind::Schedule: {
            QString cadence;
            // 180 minutes give 3 and 0, shown as "Daily at 03:00".
            if (trigger.cadence == ScheduleCadence::DailyAt) {
                cadence = QStringLiteral("Daily at ") + twoDigits(trigger.dailyAtMinutes / 60) + u':' +
                          twoDigits(trigger.dailyAtMinutes % 60);
            } else if (trigger.intervalHours == 1) {
                cadence = QStringLiteral("Every hour");
            } else {
                cadence = QStringLiteral("Every %1 hours").arg(trigger.intervalHours);
            }
            return QStringLiteral("Schedule (") + cadence + u')';
        }
        case PipelineTriggerKind::NewFiles:
            if (trigger.folder.isEmpty()) return QStringLiteral("New files in the library");
            return QStringLiteral("New files in ") + triggerFolderName(trigger.folder);
    }
    // Reached only by a kind outside the cases above.
    return {};
}

QString watchfolderDescription(const QString& sourcePath) {
    return QStringLiteral("Watch folder ") + triggerFolderName(sourcePath);
}

// The clock is held by reference and must outlive the store; the database is shared.
PipelineTriggerStore::PipelineTriggerStore(std::shared_ptr<LibraryDatabase> database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

Result<std::vector<PipelineTrigger>> PipelineTriggerStore::loadTriggers() const {
    return asResult(database_->run([](DbSession& session) { return listPipelineTriggers(session); }));
}

Result<qint64> PipelineTriggerStore::saveTrigger(const PipelineTrigger& trigger) const {
    // Id 0 marks a trigger that has no row yet. The caller gets the insert's result for it, and
    // the unchanged id for an update.
    if (trigger.id == 0) {
        return asResult(database_->run([&](DbSession& session) { return insertPipelineTrigger(session, trigger); }));
    }
    auto saved = database_->run([&](DbSession& session) { return updatePipelineTrigger(session, trigger); });
    if (!saved) return tl::make_unexpected(saved.error().message);
    return trigger.id;
}

Result<void> PipelineTriggerStore::recordTriggerResult(qint64 id, const QDateTime& at, const QString& text) const {
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return asVoid(database_->run([&](DbSession& session) { return vlx::recordTriggerResult(session, id, at, text); }));
}

Result<void> PipelineTriggerStore::setTriggerEnabled(qint64 id, bool enabled) const {
    const QDateTime now = clock_.now();
    return asVoid(
        database_->run([&](DbSession& session) { return setPipelineTriggerEnabled(session, id, enabled, now); }));
}

Result<void> PipelineTriggerStore::deleteTrigger(qint64 id) const {
    auto deleted = database_->run([&](DbSession& session) { return deletePipelineTrigger(session, id); });
    if (!deleted) return tl::make_unexpected(deleted.error().message);
    return {};
}

Result<int> PipelineTriggerStore::migrateLegacySchedules(SettingsStore& settings) const {
    // The mode key stands for the whole schedule, so other keys without one are not looked at. The
    // sign is optional because built-in templates have negative ids.
    static const QRegularExpression modeKey(QStringLiteral("^vlx_pipeline_sched_(-?\\d+)_mode$"));
    int moved = 0;
    for (const QString& key : settings.keys()) {
        const QRegularExpressionMatch match = modeKey.match(key);
        if (!match.hasMatch()) continue;
        const QString id = match.captured(1);
        auto mode = legacyText(settings, key);
        if (!mode) return tl::make_unexpected(mode.error());
        // Any other mode makes no trigger, but its keys are still removed below.
        if (*mode == u"intervalHours" || *mode == u"dailyAt") {
            // Without their keys a schedule runs every 24 hours, or daily at minute 180, which is
            // 03:00.
            auto hours = legacyNumber(settings, legacyKey(id, "interval_hours"), 24);
            auto minutes = legacyNumber(settings, legacyKey(id, "daily_minutes"), 180);
            auto folder = legacyText(settings, legacyKey(id, "source_dir"));
            auto lastResult = legacyText(settings, legacyKey(id, "last_result"));
            const QString lastRunKey = legacyKey(id, "last_run_ms");
            auto lastRun = legacyNumber(settings, lastRunKey, 0);
            // Everything read is checked before anything is saved, so an unreadable value leaves
            // this schedule's settings as they were.
            for (const Result<qint64>* number : {&hours, &minutes, &lastRun}) {
                if (!*number) return tl::make_unexpected(number->error());
            }
            if (!folder) return tl::make_unexpected(folder.error());
            if (!lastResult) return tl::make_unexpected(lastResult.error());

            PipelineTrigger trigger;
            trigger.templateId = id.toLongLong();
            trigger.kind = PipelineTriggerKind::Schedule;
            trigger.enabled = true;
            trigger.cadence = *mode == u"dailyAt" ? ScheduleCadence::DailyAt : ScheduleCadence::IntervalHours;
            // Clamped in 64 bits before the cast, so a huge number becomes 168, a week, instead of
            // wrapping. Zero hours become 1, which matters as isScheduleDue never fires on zero.
            trigger.intervalHours = static_cast<int>(std::clamp<qint64>(*hours, 1, 168));
            trigger.dailyAtMinutes = static_cast<int>(std::clamp<qint64>(*minutes, 0, 1439));
            trigger.folder = folder->value_or(QString());
            trigger.createdAt = clock_.now();
            // Set only when the key exists. The fallback of 0 would mean 1970 and make the
            // schedule due at once; left unset, it counts from `createdAt`.
            if (settings.contains(lastRunKey)) trigger.lastFiredAt = QDateTime::fromMSecsSinceEpoch(*lastRun);
            trigger.lastResult = *lastResult;
            // Saved before the keys are removed, so a refused or failed save does not lose the
            // schedule.
            if (auto saved = saveTrigger(trigger); !saved) return tl::make_unexpected(saved.error());
            ++moved;
        }
        SettingsChanges removal;
        // All six keys go into one change set, absent ones included.
        for (const char* suffix : kLegacySuffixes) removal.remove(legacyKey(id, suffix));
        if (!settings.apply(removal)) {
            return tl::make_unexpected(QStringLiteral("The saved schedules of pipeline %1 could not be removed.").arg(id));
        }
    }
    return moved;
}

}  // namespace vlx
