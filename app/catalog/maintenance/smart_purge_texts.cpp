/*
 * Builds the fixed English wording of the Smart Purge screens from counts and findings, without
 * keeping state or touching the database or disk.
 */
#include "app/catalog/maintenance/smart_purge_texts.h"

#include "app/catalog/scan/maintenance_row_ops.h"

namespace vlx {

QString smartPurgeMovedLine(const SmartPurgeFinding& finding) {
    // Both names go in through one arg call, so a "%2" inside an old file name stays as text. With
    // no new name, the old one stands on both sides.
    return QStringLiteral("%1  →  %2").arg(finding.oldFileName, finding.newFileName.value_or(finding.oldFileName));
}

QString smartPurgeMovedHeader(int count) {
    return QStringLiteral("Automatically updated (%1 moved):").arg(count);
}

QString smartPurgeMissingHeader(int count) {
    return QStringLiteral("Missing (%1 not found anywhere):").arg(count);
}

QString smartPurgeMissingNote() {
    return QStringLiteral(
        "These entries are kept but marked missing — they no longer appear in pickers or scans. Removing them below "
        "starts a grace period: entries are deleted only if the files still haven't returned, and restore "
        "automatically if they do.");
}

QString smartPurgeReviewHeader(int count) {
    return QStringLiteral("Needs your review (%1 possible renames):").arg(count);
}

QString smartPurgeRemoveMissingLabel(int count) {
    // The days come from kRemovalGraceDays, so the label follows that constant.
    return QStringLiteral("Remove %1 missing %2 in %3 days")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
        .arg(kRemovalGraceDays);
}

}  // namespace vlx
