/*
 * Turns attached drives and a picked folder into the keys, texts and trigger fields that drive
 * triggers use. The functions keep no state and work only on the drives passed in. driveOfTrigger
 * finds the drive of a stored trigger and driveAttachedLine words the outcome. folderOnDrive gives
 * the relative path a DriveTriggerChoice can carry, which driveTriggerChanges and newDriveTrigger
 * turn into trigger fields.
 */
#include "app/automation/pipeline_screens/drive_trigger_rules.h"

#include <QDir>
#include <QSet>

#include <cmath>

namespace vlx {

// The partition keeps two partitions of one stick apart: " 4C53 " with partition 1 gives "4c53#1".
QString driveKey(const RemovableDrive& drive) {
    return drive.serial.trimmed().toLower() + u'#' + QString::number(drive.partition);
}

QString driveDisplayName(const RemovableDrive& drive) {
    QString text = drive.volume;
    // A volume and a name that are equal are shown once.
    if (!drive.volume.isEmpty() && !drive.name.isEmpty() && drive.volume != drive.name)
        text = drive.volume + QStringLiteral(" on ") + drive.name;
    else if (drive.volume.isEmpty())
        text = drive.name;
    if (drive.size && *drive.size > 0) {
        // Decimal gigabytes, as printed on drives: 64000000000 bytes give "64 GB" and 7500000000
        // give "7.5 GB".
        const double gigabytes = static_cast<double>(*drive.size) / 1e9;
        const QString size = (gigabytes >= 10 ? QString::number(std::llround(gigabytes))
                                              : QString::number(gigabytes, 'f', 1)) +
                             QStringLiteral(" GB");
        return text.isEmpty() ? size : text + QStringLiteral(" (") + size + u')';
    }
    return text.isEmpty() ? drive.serial : text;
}

// Only ASCII letters and digits count, so separators cannot make a weak serial look longer or more
// varied.
bool isGenericDriveSerial(const QString& serial) {
    QString kept;
    for (const QChar c : serial) {
        if (c.unicode() < 128 && c.isLetterOrNumber()) kept += c.toUpper();
    }
    if (kept.size() < 6) return true;
    if (QSet<QChar>(kept.begin(), kept.end()).size() <= 2) return true;
    // Sixty percent zeros or more, in whole numbers: 6 zeros of 10 give 60 >= 60, 5 give 50.
    if (kept.count(u'0') * 10 >= kept.size() * 6) return true;
    // Matches any unbroken stretch of the count, such as "345678".
    return QStringLiteral("0123456789ABCDEF").contains(kept) || QStringLiteral("123456789").contains(kept);
}

QString driveRowDetail(const RemovableDrive& drive) {
    QString text = QStringLiteral("At ") + drive.root;
    if (drive.partition >= 1) text += QStringLiteral(" · partition ") + QString::number(drive.partition);
    return text + QStringLiteral(" · serial ") + drive.serial;
}

// A trigger partition of 0 or less accepts any partition, so the list order then decides.
std::optional<RemovableDrive> driveOfTrigger(const PipelineTrigger& trigger, const std::vector<RemovableDrive>& drives) {
    const QString serial = trigger.serial.trimmed().toLower();
    for (const RemovableDrive& drive : drives) {
        if (drive.serial.trimmed().toLower() != serial) continue;
        if (trigger.partition > 0 && drive.partition != trigger.partition) continue;
        return drive;
    }
    return std::nullopt;
}

QString driveAttachedLine(const PipelineTrigger& trigger, const std::vector<RemovableDrive>& drives) {
    if (const auto drive = driveOfTrigger(trigger, drives))
        return QStringLiteral("Attached now at %1.").arg(drive->root);
    return QStringLiteral("Not attached now. Attach it to change the folder.");
}

std::variant<QString, DriveFolderRefused> folderOnDrive(const QString& picked, const RemovableDrive& drive) {
    const QString folder = QDir::cleanPath(picked);
    const QString mount = QDir::cleanPath(drive.root);
    if (folder == mount) return QString();
    // The closing slash keeps "/media/usb2" from passing as a folder inside "/media/usb". A mount
    // at "/" already has it.
    const QString inside = mount.endsWith(u'/') ? mount : mount + u'/';
    if (folder.startsWith(inside)) return folder.mid(inside.size());
    return DriveFolderRefused{QStringLiteral("That folder is not on %1. Pick a folder inside %2.")
                                  .arg(driveDisplayName(drive), drive.root)};
}

PipelineTriggerChanges driveTriggerChanges(const DriveTriggerChoice& choice) {
    PipelineTriggerChanges changes;
    changes.serial = choice.drive.serial;
    changes.partition = choice.drive.partition;
    changes.label = driveDisplayName(choice.drive);
    changes.folder = choice.folder;
    return changes;
}

// The drive fields come through driveTriggerChanges, so new and changed triggers store the same
// values.
PipelineTrigger newDriveTrigger(qint64 templateId, const DriveTriggerChoice& choice, const QDateTime& now) {
    PipelineTrigger trigger;
    trigger.templateId = templateId;
    trigger.kind = PipelineTriggerKind::DriveAttached;
    trigger.enabled = true;
    trigger.createdAt = now;
    return copyPipelineTrigger(trigger, driveTriggerChanges(choice));
}

}  // namespace vlx
