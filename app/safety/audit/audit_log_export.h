#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

class AuditLog;

// The file name the export offers.
inline constexpr const char* kAuditExportFileName = "audit_log.json";

// The folders a typed export path is read against.
struct AuditExportFolders {
    QString home;       // what "~/" stands for
    QString documents;  // where a path that is not absolute lands

    // The user's home and documents folders.
    static AuditExportFolders standard();
};

// The absolute, clean path a typed export path names: "~" or "~/..." under
// the home folder, a relative path under the documents folder (never the
// program's working folder), an absolute path as it is. Text that is empty
// after trimming names nothing.
std::optional<QString> resolveAuditExportPath(const QString& typed, const AuditExportFolders& folders);

// Writes `data` to `path` through a temporary file in the same folder that
// replaces the file only once it is complete, so a failed export leaves an
// earlier file whole. The error is the plain reason.
Result<void> writeAuditExportFile(const QString& path, const QByteArray& data);

// Reads the whole log as the export and writes it to `path` (absolute) off
// the UI thread.
QFuture<Result<void>> exportAuditLogToFile(AuditLog& audit, const QString& path);

}  // namespace vlx
