#pragma once

// A backup payload of a small document held whole, made through the gzip
// writer and the sealing the program's backups go through.
#include "app/backups/library/backup_payload.h"
#include "app/backups/library/gzip_stream.h"

#include <nlohmann/json.hpp>

namespace vlx::test {

inline Result<BackupPayload> encodeBackupPayload(const nlohmann::ordered_json& document,
                                                 const std::optional<QString>& recoveryKey) {
    GzipWriter writer;
    writer.append(document.dump());
    const qint64 original = writer.originalBytes();
    return sealBackupPayload(writer.finish(), original, recoveryKey);
}

}  // namespace vlx::test
