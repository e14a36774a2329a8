#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

struct PipelineTriggerRow;

// What fires a trigger; stored as "schedule", "new_files" and "drive_attached".
enum class PipelineTriggerKind : quint8 { Schedule, NewFiles, DriveAttached };
// How a schedule trigger repeats; stored by these names ("intervalHours", "dailyAt").
enum class ScheduleCadence : quint8 { IntervalHours, DailyAt };

QString pipelineTriggerKindKey(PipelineTriggerKind kind);
// The kind of a stored key, compared exactly; nothing for any other text.
std::optional<PipelineTriggerKind> triggerKindFromWire(const QString& key);

// A trigger as the pipeline engine uses it: a `pipeline_triggers` row with
// its settings (`config_json`) read.
struct PipelineTrigger {
    qint64 id = 0;
    qint64 templateId = 0;
    PipelineTriggerKind kind = PipelineTriggerKind::Schedule;
    bool enabled = true;
    ScheduleCadence cadence = ScheduleCadence::DailyAt;
    int intervalHours = 24;    // 1 to 168
    int dailyAtMinutes = 180;  // minutes after local midnight, 0 to 1439
    QString folder;            // at most 1024 characters
    QString serial;            // drive triggers: 1 to 128 characters
    QString label;             // drive triggers: at most 128 characters
    int partition = 0;         // drive triggers: 0 (any) to 128
    QDateTime createdAt;
    std::optional<QDateTime> lastFiredAt;
    std::optional<QString> lastResult;

    bool operator==(const PipelineTrigger&) const = default;
};

// The settings a trigger editor may replace; each one given replaces the old
// value, each one left out is carried over.
struct PipelineTriggerChanges {
    std::optional<ScheduleCadence> cadence;
    std::optional<int> intervalHours;
    std::optional<int> dailyAtMinutes;
    std::optional<QString> folder;
    std::optional<QString> serial;
    std::optional<QString> label;
    std::optional<int> partition;
};

// A copy of the trigger with the given changes; every other field (id,
// template, kind, enabled, times, last result) is copied unchanged.
PipelineTrigger copyPipelineTrigger(const PipelineTrigger& trigger, const PipelineTriggerChanges& changes);

// The settings of a trigger as the compact JSON object text of `config_json`:
// schedule "cadence", then "intervalHours" or "dailyAtMinutes" by the
// cadence, then "folder"; new files "folder"; drive attached "serial",
// "label" (only when not empty), "partition" (only when above 0), "folder".
QString pipelineTriggerConfigJson(const PipelineTrigger& trigger);

// Reads a trigger from its kind key and settings; nothing when the kind is
// unknown or a setting breaks its rules. Settings text that is not a JSON
// object reads as an empty object. The other fields come from the caller.
std::optional<PipelineTrigger> pipelineTriggerFromConfig(const QString& configJson, const QString& kindKey, qint64 id,
                                                         qint64 templateId, bool enabled, const QDateTime& createdAt,
                                                         std::optional<QDateTime> lastFiredAt = {},
                                                         std::optional<QString> lastResult = {});
std::optional<PipelineTrigger> pipelineTriggerFromRow(const PipelineTriggerRow& row);

// Whether a drive trigger's folder is empty or a relative subfolder: no
// leading separator, no drive letter, no ".." part.
bool isSafeDriveSubfolder(const QString& folder);

}  // namespace vlx
