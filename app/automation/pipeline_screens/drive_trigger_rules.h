#pragma once

#include "app/catalog/storage/drive_facts.h"
#include "app/db/tables/pipeline_trigger_config.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace vlx {

// The rules of the drive-attached trigger dialog and of a drive trigger's
// status line: pure.

// A drive as a trigger knows it: the serial trimmed and lower-cased, "#", the
// partition number. Two listed drives are the same drive when these agree.
QString driveKey(const RemovableDrive& drive);

// "BACKUP on USB DISK (64 GB)", "7.5 GB", or the serial when the drive tells
// nothing else. Also stored as the trigger's label.
QString driveDisplayName(const RemovableDrive& drive);

// Whether other drives of the same model may report this serial too (too
// short, too few distinct characters, mostly zeros, or a plain count).
bool isGenericDriveSerial(const QString& serial);

// "At /media/you/BACKUP · partition 1 · serial 4C53000123".
QString driveRowDetail(const RemovableDrive& drive);

// The first listed drive a trigger names: the same serial (trimmed, any
// letter case) and, when the trigger names a partition above 0, that one.
std::optional<RemovableDrive> driveOfTrigger(const PipelineTrigger& trigger, const std::vector<RemovableDrive>& drives);

// "Attached now at <mount>." or "Not attached now. Attach it to change the folder."
QString driveAttachedLine(const PipelineTrigger& trigger, const std::vector<RemovableDrive>& drives);

// A folder picked on a drive: the path relative to its mount (empty for the
// whole drive), or the sentence that refuses a folder elsewhere.
struct DriveFolderRefused {
    QString message;
};
std::variant<QString, DriveFolderRefused> folderOnDrive(const QString& picked, const RemovableDrive& drive);

// What the dialog returns: the chosen drive and the folder on it.
struct DriveTriggerChoice {
    RemovableDrive drive;
    QString folder;
};
// The trigger's drive fields set from a choice.
PipelineTriggerChanges driveTriggerChanges(const DriveTriggerChoice& choice);
// A drive trigger of the template, switched on, made now for a choice.
PipelineTrigger newDriveTrigger(qint64 templateId, const DriveTriggerChoice& choice, const QDateTime& now);

}  // namespace vlx
