/*
 * Hands export bytes to `writeUserChosenFile` and passes its result on unchanged, encoding text as
 * UTF-8 first, and formats the date used in file names.
 */
#include "app/views/dashboard/export/export_file_write.h"

#include "app/platform/file_ops/content_replacement.h"

namespace vlx {

tl::expected<void, QString> writeExportFileAtomically(const QString& path, const QByteArray& bytes) {
    return writeUserChosenFile(path, bytes);
}

tl::expected<void, QString> writeTextFileAtomically(const QString& path, const QString& text) {
    return writeExportFileAtomically(path, text.toUtf8());
}

QString fileNameTimestamp(const QDate& today) {
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace vlx
