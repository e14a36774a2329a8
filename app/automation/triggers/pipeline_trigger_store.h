#pragma once

#include "app/db/tables/pipeline_trigger_config.h"

#include <QDateTime>
#include <QString>

#include "app/base/result.h"

#include <memory>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

// The last non-empty part of a folder split at "\" and "/", or the text
// itself when it has none.
QString triggerFolderName(const QString& folder);

// The one line that names a trigger: "Schedule (Daily at 03:00)", "New files
// in Inbox", "When drive ABC123 is attached (DCIM)".
QString triggerDescription(const PipelineTrigger& trigger);
// The same for a watch folder's runs: "Watch folder Inbox".
QString watchfolderDescription(const QString& sourcePath);

// The only way to the `pipeline_triggers` table: loads triggers, saves them
// with the limit of eight per pipeline, writes each firing's outcome back and
// moves the schedules older versions kept in the settings. Blocking (it
// reads the database): call it from a worker.
class PipelineTriggerStore {
public:
    PipelineTriggerStore(std::shared_ptr<LibraryDatabase> database, const Clock& clock);

    // Every trigger whose row reads as one, in id order.
    [[nodiscard]] Result<std::vector<PipelineTrigger>> loadTriggers() const;
    // An existing trigger keeps its times and last result; a new one (id 0)
    // is refused with "A pipeline can have at most 8 triggers." as the ninth.
    [[nodiscard]] Result<qint64> saveTrigger(const PipelineTrigger& trigger) const;
    [[nodiscard]] Result<void> recordTriggerResult(qint64 id, const QDateTime& at, const QString& text) const;
    // Switching on also counts new files only from now.
    [[nodiscard]] Result<void> setTriggerEnabled(qint64 id, bool enabled) const;
    [[nodiscard]] Result<void> deleteTrigger(qint64 id) const;

    // Moves the "vlx_pipeline_sched_<template>_*" schedules into schedule
    // triggers and removes their keys; the number moved. A schedule handled
    // before an error stays moved.
    [[nodiscard]] Result<int> migrateLegacySchedules(SettingsStore& settings) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
};

}  // namespace vlx
