/*
 * Turns a check's result into the record to be saved for its row, and tells which results count as
 * flagged.
 */
#include "app/catalog/integrity/integrity_pass_services.h"

#include <QFileInfo>

namespace vlx {

std::optional<IntegrityStampRecord> stampFromResult(qint64 rowId, const IntegrityResult& result,
                                                    const std::optional<QDateTime>& storedModified) {
    std::optional<IntegrityStamp> stamp = integrityStampFor(result);
    if (!stamp) return std::nullopt;
    const QFileInfo onDisk(result.path);
    // A file that is gone has no modification time, so the stamp's time then rests on the check
    // and the stored time.
    const std::optional<QDateTime> modifiedOnDisk =
        onDisk.exists() ? std::optional<QDateTime>(onDisk.lastModified()) : std::nullopt;
    stamp->checkedAt = stampTimeCovering(stamp->checkedAt, modifiedOnDisk, storedModified);
    return IntegrityStampRecord{rowId, *stamp};
}

bool isFlaggedResult(const IntegrityResult& result) {
    return result.status != IntegrityStatus::ok && result.status != IntegrityStatus::unknown;
}

}  // namespace vlx
