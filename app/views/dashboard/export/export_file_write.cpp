#include "app/views/dashboard/export/export_file_write.h"

#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/path_access_check.h"

namespace vlx {

tl::expected<void, QString> writeExportFileAtomically(const QString& path, const QByteArray& bytes) {
    // The user named this path in the save dialog, which also asked before
    // an existing file is replaced.
    const UserChosenTarget chosen(path);
    const ContentReplacementResult written = writeFileContent(path, bytes);
    if (written.outcome == ContentReplacementOutcome::Replaced) return {};
    return tl::make_unexpected(QStringLiteral("Could not write the file: ") + written.message);
}

tl::expected<void, QString> writeTextFileAtomically(const QString& path, const QString& text) {
    return writeExportFileAtomically(path, text.toUtf8());
}

QString fileNameTimestamp(const QDate& today) {
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace vlx
