#include "app/db/tables/pipeline_trigger_config.h"

#include "app/core/json.h"
#include "app/core/text_sanitizer.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QRegularExpression>

namespace vlx {

namespace {

// An integer member within [low, high]; nothing when it is missing, not a
// JSON integer or out of range.
std::optional<int> integerIn(const Json& config, const char* key, int low, int high) {
    const auto found = config.find(key);
    if (found == config.end() || !found->is_number_integer()) return std::nullopt;
    const qint64 value = found->get<qint64>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

// A text member cleaned of invisible characters, cut and trimmed: missing or
// null gives the empty text; another type gives nothing.
std::optional<QString> cleanedText(const Json& config, const char* key, int maxLength) {
    const auto found = config.find(key);
    if (found == config.end() || found->is_null()) return QString();
    if (!found->is_string()) return std::nullopt;
    return stripInvisibleCharacters(QString::fromStdString(found->get<std::string>()), maxLength);
}

bool readSchedule(const Json& config, PipelineTrigger& trigger) {
    const auto cadence = config.find("cadence");
    if (cadence == config.end() || !cadence->is_string()) return false;
    if (cadence->get<std::string>() == "intervalHours") {
        const auto hours = integerIn(config, "intervalHours", 1, 168);
        if (!hours) return false;
        trigger.cadence = ScheduleCadence::IntervalHours;
        trigger.intervalHours = *hours;
        return true;
    }
    if (cadence->get<std::string>() == "dailyAt") {
        const auto minutes = integerIn(config, "dailyAtMinutes", 0, 1439);
        if (!minutes) return false;
        trigger.cadence = ScheduleCadence::DailyAt;
        trigger.dailyAtMinutes = *minutes;
        return true;
    }
    return false;
}

bool readDrive(const Json& config, PipelineTrigger& trigger) {
    static const QRegularExpression serialCharacters(QStringLiteral("^[A-Za-z0-9 ._:\\-]+$"));
    const auto serial = config.find("serial");
    if (serial == config.end() || !serial->is_string()) return false;
    trigger.serial = QString::fromStdString(serial->get<std::string>()).trimmed();
    if (trigger.serial.isEmpty() || trigger.serial.size() > 128 || !serialCharacters.match(trigger.serial).hasMatch()) {
        return false;
    }
    const auto label = cleanedText(config, "label", 128);
    if (!label) return false;
    trigger.label = *label;
    const auto partition = config.find("partition");
    if (partition != config.end() && !partition->is_null()) {
        const auto number = integerIn(config, "partition", 0, 128);
        if (!number) return false;
        trigger.partition = *number;
    }
    return isSafeDriveSubfolder(trigger.folder);
}

}  // namespace

QString pipelineTriggerKindKey(PipelineTriggerKind kind) {
    switch (kind) {
        case PipelineTriggerKind::NewFiles:
            return QStringLiteral("new_files");
        case PipelineTriggerKind::DriveAttached:
            return QStringLiteral("drive_attached");
        case PipelineTriggerKind::Schedule:
            break;
    }
    return QStringLiteral("schedule");
}

std::optional<PipelineTriggerKind> triggerKindFromWire(const QString& key) {
    for (auto kind :
         {PipelineTriggerKind::Schedule, PipelineTriggerKind::NewFiles, PipelineTriggerKind::DriveAttached}) {
        if (pipelineTriggerKindKey(kind) == key) return kind;
    }
    return std::nullopt;
}

bool isSafeDriveSubfolder(const QString& folder) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (folder.isEmpty()) return true;
    if (folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('\\'))) return false;
    if (driveLetter.match(folder).hasMatch()) return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return !folder.split(separators).contains(QStringLiteral(".."));
}

QString pipelineTriggerConfigJson(const PipelineTrigger& trigger) {
    Json config = Json::object();
    switch (trigger.kind) {
        case PipelineTriggerKind::Schedule:
            if (trigger.cadence == ScheduleCadence::IntervalHours) {
                config["cadence"] = "intervalHours";
                config["intervalHours"] = trigger.intervalHours;
            } else {
                config["cadence"] = "dailyAt";
                config["dailyAtMinutes"] = trigger.dailyAtMinutes;
            }
            break;
        case PipelineTriggerKind::DriveAttached:
            config["serial"] = trigger.serial.toStdString();
            if (!trigger.label.isEmpty()) config["label"] = trigger.label.toStdString();
            if (trigger.partition > 0) config["partition"] = trigger.partition;
            break;
        case PipelineTriggerKind::NewFiles:
            break;
    }
    config["folder"] = trigger.folder.toStdString();
    return QString::fromStdString(config.dump());
}

std::optional<PipelineTrigger> pipelineTriggerFromConfig(const QString& configJson, const QString& kindKey, qint64 id,
                                                         qint64 templateId, bool enabled, const QDateTime& createdAt,
                                                         std::optional<QDateTime> lastFiredAt,
                                                         std::optional<QString> lastResult) {
    const std::optional<PipelineTriggerKind> kind = triggerKindFromWire(kindKey);
    if (!kind) return std::nullopt;
    Json config = Json::parse(configJson.toStdString(), nullptr, false);
    if (config.is_discarded() || !config.is_object()) config = Json::object();

    PipelineTrigger trigger;
    trigger.kind = *kind;
    const auto folder = cleanedText(config, "folder", 1024);
    if (!folder) return std::nullopt;
    trigger.folder = *folder;
    if (*kind == PipelineTriggerKind::Schedule && !readSchedule(config, trigger)) return std::nullopt;
    if (*kind == PipelineTriggerKind::DriveAttached && !readDrive(config, trigger)) return std::nullopt;

    trigger.id = id;
    trigger.templateId = templateId;
    trigger.enabled = enabled;
    trigger.createdAt = createdAt;
    trigger.lastFiredAt = std::move(lastFiredAt);
    trigger.lastResult = std::move(lastResult);
    return trigger;
}

std::optional<PipelineTrigger> pipelineTriggerFromRow(const PipelineTriggerRow& row) {
    return pipelineTriggerFromConfig(row.configJson, row.kind, row.id, row.templateId, row.enabled, row.createdAt,
                                     row.lastFiredAt, row.lastResult);
}

PipelineTrigger copyPipelineTrigger(const PipelineTrigger& trigger, const PipelineTriggerChanges& changes) {
    PipelineTrigger copy = trigger;
    copy.cadence = changes.cadence.value_or(trigger.cadence);
    copy.intervalHours = changes.intervalHours.value_or(trigger.intervalHours);
    copy.dailyAtMinutes = changes.dailyAtMinutes.value_or(trigger.dailyAtMinutes);
    copy.folder = changes.folder.value_or(trigger.folder);
    copy.serial = changes.serial.value_or(trigger.serial);
    copy.label = changes.label.value_or(trigger.label);
    copy.partition = changes.partition.value_or(trigger.partition);
    return copy;
}

}  // namespace vlx
