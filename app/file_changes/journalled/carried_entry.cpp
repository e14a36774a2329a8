/*
 * Packs a Track Record entry into the details of a journalled step and builds the entry again from
 * such a step. The writer puts type, source path, old name and details under the one key
 * "carriedEntry"; the reader takes the target, time, source and batch from the step's own fields.
 * Both sides must use the same key names.
 */
#include "app/file_changes/journalled/carried_entry.h"

#include "app/file_changes/journalled/left_file_stamp.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

std::optional<QString> textOf(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace

QString stepDetailsCarrying(const TrackRecordEntry& entry) {
    // Parsing here gives a discarded value instead of throwing, so absent or broken details end up
    // as an empty object.
    nlohmann::ordered_json details =
        nlohmann::ordered_json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object()) details = nlohmann::ordered_json::object();
    const nlohmann::ordered_json carried{{"changeType", entry.changeType.toStdString()},
                                         {"sourcePath", entry.sourcePath.toStdString()},
                                         {"originalFileName", entry.originalFileName.toStdString()},
                                         {"details", details}};
    return QString::fromStdString(nlohmann::ordered_json{{"carriedEntry", carried}}.dump());
}

std::optional<TrackRecordEntry> entryCarriedBy(const FileOpJournalEntry& step) {
    if (!step.details) return std::nullopt;
    const auto parsed = nlohmann::ordered_json::parse(step.details->toStdString(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto carried = parsed.find("carriedEntry");
    // The object check matters: value() further down throws on any other JSON type.
    if (carried == parsed.end() || !carried->is_object()) return std::nullopt;
    const std::optional<QString> changeType = textOf(*carried, "changeType");
    const std::optional<QString> sourcePath = textOf(*carried, "sourcePath");
    // Type and source path are required, while a missing old name is taken from the source path:
    // "/in/a.mkv" gives "a.mkv".
    if (!changeType || !sourcePath) return std::nullopt;
    nlohmann::ordered_json details = carried->value("details", nlohmann::ordered_json::object());
    if (!details.is_object()) details = nlohmann::ordered_json::object();
    // Set after the carried details are read, so it replaces a "recovered" they already hold.
    details["recovered"] = true;
    TrackRecordEntry entry;
    entry.sourcePath = *sourcePath;
    entry.targetPath = step.targetPath;
    entry.originalFileName = textOf(*carried, "originalFileName").value_or(QFileInfo(*sourcePath).fileName());
    entry.newFileName = QFileInfo(step.targetPath).fileName();
    entry.sourceDirectory = QFileInfo(*sourcePath).path();
    entry.changedAt = step.createdAt;
    entry.source = step.recordSource;
    entry.changeType = *changeType;
    entry.details = QString::fromStdString(details.dump());
    entry.batchId = step.batchId;
    stampLeftFile(entry);
    return entry;
}

}  // namespace vlx
