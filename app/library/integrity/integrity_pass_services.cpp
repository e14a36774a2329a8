#include "app/library/integrity/integrity_pass_services.h"

#include <QFileInfo>

namespace vlx {

IntegrityStampRecord stampFromResult(qint64 rowId, const IntegrityResult& result,
                                     const std::optional<QString>& storedHash,
                                     const std::optional<QDateTime>& storedModified) {
    const QFileInfo onDisk(result.path);
    const std::optional<QDateTime> modifiedOnDisk =
        onDisk.exists() ? std::optional<QDateTime>(onDisk.lastModified()) : std::nullopt;
    return {rowId, stampTimeCovering(result.checkedAt, modifiedOnDisk, storedModified), result.detail,
            preferredIntegrityHash(result.hash, storedHash), storedStatusText(result.status)};
}

bool isFlaggedResult(const IntegrityResult& result) {
    return result.status != IntegrityStatus::ok && result.status != IntegrityStatus::unknown;
}

}  // namespace vlx
